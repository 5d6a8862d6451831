/*
 * Checks the text a BacklogRecorder collects while small chapters play, what it stores under its
 * key and loads back, and how keys and player names are cleaned. The fixture registers a recorder
 * as an engine module, so the tests never hand it lines: they load a block, step the loop, tap
 * past waits and compare the whole text. Text belonging to the current block is treated apart from
 * that of earlier blocks, which is why replaying a block does not double its lines and why a save
 * leaves the current block out.
 */
#include <gtest/gtest.h>

#include "StoryFixture.h"
#include "player/modules/BacklogRecorder.h"
#include "resources/LocalDataStore.h"

using namespace ModuleTest;

namespace {

// With disableTyping set, a repeat of the same speaker and text gives one backlog entry; without
// it the repeat is kept. The first test relies on this difference.
std::shared_ptr<Commands::UI::Text> Line(std::string id, float t, std::string speaker, std::string text,
                                         bool disableTyping = false) {
    return Quillora::Testing::Make<Commands::UI::Text>(std::move(id), t, [&](auto& c) {
        c.speaker = speaker;
        c.text = text;
        c.disableTyping = disableTyping;
    });
}

struct Backlog : StoryFixture {
    std::shared_ptr<BacklogRecorder> recorder = std::make_shared<BacklogRecorder>();
    void SetUp() override {
        StoryFixture::SetUp();
        // With typing off a line is complete at once, so one Tap is enough to continue past its
        // wait.
        view->typing = false;
        Engine::RegisterModule(recorder, true, 0);
    }
};

} // namespace

TEST_F(Backlog, RecordsEachShownLineOncePerBlock) {
    Engine::SetChapter(Story("c")
                           .Block("A")
                           .Content("l1", 0, "Ann", "Hi <variable player/>")
                           .Content("l2", 0, "", "Hello")
                           .Add(Line("same1", 0.5f, "Bo", "again", true))
                           .Add(Line("same2", 0.6f, "Bo", "again", true))
                           .Add(Line("typed1", 0.7f, "Bo", "twice"))
                           .Add(Line("typed2", 0.8f, "Bo", "twice"))
                           .Marker("end", 1.0f)
                           .Block("B")
                           .Content("l3", 0, "Cy", "<b>Bye</b>"));
    // SafePlayerName drops the angle brackets, so the name arrives as "iZed/i" and cannot act as
    // markup. Tags written in the story itself, as in l3, are kept.
    Engine::Variables()["player"] = Content::SafePlayerName("<i>Zed</i>");
    Engine::Load("A");
    loop.Step(3);
    EXPECT_EQ(recorder->GetText(), "Ann: Hi iZed/i\n");
    Tap(); // continue past the first line's wait
    loop.Step(3);
    Tap(); // and the second's
    loop.Step(12);
    EXPECT_EQ(recorder->GetText(), "Ann: Hi iZed/i\nHello\nBo: again\nBo: twice\nBo: twice\n");

    // A jump back to the block's first segment replays its lines without doubling them.
    Engine::Jump("l1", true);
    loop.Step(3);
    EXPECT_EQ(recorder->GetText(), "Ann: Hi iZed/i\n");

    // The replay of A had only reached l1 again, so that is all of A that stays in front of B's
    // line.
    Engine::Jump("B", true);
    loop.Step(3);
    EXPECT_EQ(recorder->GetText(), "Ann: Hi iZed/i\nCy: <b>Bye</b>\n");
}

TEST_F(Backlog, SaveWritesTheBlocksBeforeTheCurrentOne) {
    recorder->SetStorageKey("backlog_en_ep1");
    Engine::SetChapter(Story("c").Block("A").Content("a", 0, "Ann", "one").Block("B").Content("b", 0, "Bo", "two"));
    Engine::Load("A");
    loop.Step(3);
    EXPECT_TRUE(recorder->Save()); // in the middle of A: nothing before it
    EXPECT_EQ(LocalDataStore::ReadText("backlog_en_ep1"), std::optional<std::string>(""));
    Tap();
    loop.Step(3);
    EXPECT_TRUE(recorder->Save()); // right after the jump to B: A's line is written
    EXPECT_EQ(LocalDataStore::ReadText("backlog_en_ep1"), std::optional<std::string>("Ann: one\n"));

    // The next play loads it back in front of its own lines.
    auto next = std::make_shared<BacklogRecorder>();
    // Setting the key loads the stored text at once, before the recorder is registered or anything
    // plays.
    next->SetStorageKey("backlog_en_ep1");
    EXPECT_EQ(next->GetText(), "Ann: one\n");
    Engine::RegisterModule(next, true, 0);
    Engine::Load("A");
    loop.Step(3);
    // Loaded text counts as earlier play, so the same line played again is added and not merged
    // with it.
    EXPECT_EQ(next->GetText(), "Ann: one\nAnn: one\n");

    // Clear and Save start the backlog over.
    next->Clear();
    EXPECT_TRUE(next->Save());
    auto fresh = std::make_shared<BacklogRecorder>();
    fresh->SetStorageKey("backlog_en_ep1");
    EXPECT_EQ(fresh->GetText(), "");
}

TEST_F(Backlog, WrapsCjkLinesAsPlainText) {
    recorder->wrapCjk = true;
    std::string forty;
    for (int i = 0; i < 40; ++i) forty += "漢";
    Engine::SetChapter(Story("c").Block("A").Text("t", 0, "", "<b>" + forty + "</b>").Marker("m", 1));
    Engine::Load("A");
    loop.Step(3);
    // Each of these characters takes three bytes in UTF-8, so the offsets are multiplied by 3.
    // Forty characters wrap as 18, 18 and 4, and the bold tags are gone.
    std::string expected = forty.substr(0, 18 * 3) + "\n" + forty.substr(18 * 3, 18 * 3) + "\n" + forty.substr(36 * 3) + "\n";
    EXPECT_EQ(recorder->GetText(), expected);
}

TEST(BacklogKey, LanguageNamesBecomeSafeFileNames) {
    struct Case {
        const char* key;
        const char* safe;
    };
    // Separators, reserved characters and the tab each become an underscore, while Japanese
    // letters stay. Of the dots only a leading one is replaced, so ".." gives "_.", and an empty
    // key still gives a usable name.
    for (const Case& c : std::vector<Case>{{"backlog_English_1", "backlog_English_1"},
                                           {"backlog_日本語_1", "backlog_日本語_1"},
                                           {"../../etc/passwd", "_._.._etc_passwd"},
                                           {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
                                           {"..", "_."},
                                           {"", "_"},
                                           {"tab\there", "tab_here"}}) {
        EXPECT_EQ(BacklogRecorder::SafeKey(c.key), c.safe) << c.key;
    }
    EXPECT_EQ(Content::SafePlayerName("<b>Ann</b>"), "bAnn/b");
}
