/*
 * Checks the global text table: lookups by key, and bound widgets that are rewritten whenever a
 * new table is set. A binding takes the widget's current text as its key, so that text must be in
 * place before Bind is called. The tests follow the binding count and the fake widgets' text
 * through table changes, destruction and unregistering.
 */
#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "ui/I18N.h"
#include "ui/UiFakes.h"

using namespace Quillora::Player::UI;
using namespace Quillora::Testing;

namespace {

// Resets on both sides: SetUp clears what earlier tests left, and TearDown drops bindings to
// widgets that went away with the test body.
struct TextTable : ::testing::Test {
    void SetUp() override { I18N::Reset(); }
    void TearDown() override { I18N::Reset(); }
    Host::TestLoop loop;
};

} // namespace

TEST_F(TextTable, LookupsShowTheTextTheKeyOrNothing) {
    EXPECT_EQ(I18N::GetText(I18N("BUTTON_OK")), "BUTTON_OK"); // no table yet
    EXPECT_FALSE(I18N::HasKey("BUTTON_OK"));
    // TWO_LINES holds a backslash and an n, which a lookup turns into a line feed; a real line
    // feed passes unchanged, and a lone backslash at the end is kept. A null text counts as a
    // present key but shows the key itself. Keys are case-sensitive.
    I18N::SetI18N({{"TWO_LINES", "first\\nsecond"},
                   {"REAL_FEED", "a\nb"},
                   {"NULL_TEXT", std::nullopt},
                   {"TRAILING", "end\\"},
                   {"CASE", "upper"}});
    struct Case {
        std::optional<std::string> key;
        std::string shown;
    };
    const Case cases[] = {
        {"TWO_LINES", "first\nsecond"}, {"REAL_FEED", "a\nb"}, {"NULL_TEXT", "NULL_TEXT"},
        {"TRAILING", "end\\"},          {"case", "case"},     {"MISSING", "MISSING"},
        {std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.value_or("(null)"));
        EXPECT_EQ(I18N::GetText(I18N(c.key)), c.shown);
    }
    EXPECT_EQ(I18N::GetText(nullptr), "");
    EXPECT_TRUE(I18N::HasKey("NULL_TEXT"));
    EXPECT_FALSE(I18N::HasKey("case"));
    EXPECT_FALSE(I18N::HasKey(std::nullopt));
}

TEST_F(TextTable, BoundWidgetsSwitchLanguageAndKeepTheirKey) {
    auto root = Host::GameObject::Create("Root");
    auto* ok = MakeElement<FakeText>(root.get(), "Ok");
    ok->text = "BUTTON_OK";
    I18N::Bind(ok);
    EXPECT_EQ(ok->text, "BUTTON_OK");
    I18N::SetI18N({{"BUTTON_OK", "OK"}});
    EXPECT_EQ(ok->text, "OK");
    I18N::Bind(ok); // its text is "OK" now: a second binding, to the key "OK"
    EXPECT_EQ(I18N::BindingCount(), 2u);
    I18N::SetI18N({{"OTHER", "x"}, {"OK", "Okay"}});
    // The new table lacks BUTTON_OK, so the first binding writes its key; the second then writes
    // "Okay", which is what remains.
    EXPECT_EQ(ok->history.back(), "Okay"); // both refreshed, in the order bound
    EXPECT_EQ(ok->history[ok->history.size() - 2], "BUTTON_OK");
    I18N::Bind(static_cast<UiText*>(nullptr)); // nothing
    EXPECT_EQ(I18N::BindingCount(), 2u);
}

TEST_F(TextTable, BindingsOfDestroyedOrUnregisteredWidgetsAreDropped) {
    auto root = Host::GameObject::Create("Root");
    auto* kept = MakeElement<FakeText>(root.get(), "Kept");
    kept->text = "KEPT";
    auto panel = Host::GameObject::Create("Panel", root.get());
    auto* inPanel = MakeElement<FakeText>(panel.get(), "Deep");
    inPanel->text = "DEEP";
    auto* gone = MakeElement<FakeText>(root.get(), "Gone");
    gone->text = "GONE";
    for (auto* t : {kept, inPanel, gone}) I18N::Bind(t);
    // Leaves the binding behind without unregistering it. The next table change has to drop it,
    // taking the count from 3 to 2.
    gone->GetGameObject()->DestroyImmediate();
    I18N::SetI18N({{"KEPT", "kept"}, {"GONE", "gone"}}); // writes no destroyed widget
    EXPECT_EQ(I18N::BindingCount(), 2u);
    // Takes the panel and not the widget, so bindings of widgets underneath the given object go
    // too.
    I18N::Unregister(panel.get());
    EXPECT_EQ(I18N::BindingCount(), 1u);
    I18N::SetI18N({{"DEEP", "deep"}});
    EXPECT_EQ(inPanel->text, "DEEP");
    // Still bound, so it falls back from "kept" to its key, which the latest table lacks. The
    // unbound widget above ignores the new text for DEEP.
    EXPECT_EQ(kept->text, "KEPT");
    I18N::Unregister(nullptr);
}
