/*
 * Checks the season selection and the loading layer through MenuFixture. The season tests pass a
 * list to the menu and look at where the items land, which one is selected and what a tap reports
 * in f.calls. The loading tests go through the static LoadingUI functions and then read the
 * layer's widgets; some pass the fixture a callback so that they control the requests made before
 * the layer starts. What a call does there depends on whether the loading screen is up, so their
 * order matters.
 */
#include <gtest/gtest.h>

#include "host/core/Log.h"
#include "ui/ModalMessage.h"
#include "ui/NoBreakText.h"
#include "ui/menu/MenuParts.h"
#include "ui_menu/MenuFixture.h"

using namespace Quillora::Player::UI;
using namespace Quillora::Testing;

namespace {

// Builds n seasons with ids s1 to sn. Choosing one appends "select " and its id to f.calls, so a
// test can tell which season was reported and how often.
std::vector<SeasonInfo> Seasons(MenuFixture& f, int n) {
    std::vector<SeasonInfo> seasons;
    for (int i = 0; i < n; ++i) {
        auto id = "s" + std::to_string(i + 1);
        seasons.push_back({id, "Season " + std::to_string(i + 1), Host::Texture::Create(64, 32, Host::TextureFormat::RGBA32, false),
                           f.Call("select " + id)});
    }
    return seasons;
}

} // namespace

TEST(SeasonSelection, FewSeasonsGoInTheFixedListMoreInTheScrollViewFromTheTop) {
    // Three and four are the two sides of the limit: three items still go in the fixed list, the
    // fourth moves all of them to the scroll view and leaves the fixed list empty.
    for (int n : {3, 4}) {
        MenuFixture f;
        SeasonSelectionUI* screen = f.menu->_seasonSelection;
        f.menu->SetSeasons(Seasons(f, n));
        f.menu->ShowSeasonSelection(true);
        // Moved to the bottom on purpose, since position 1 is the top and the later check would
        // otherwise pass without any reset.
        screen->_scroll->SetVerticalNormalizedPosition(0);
        f.loop.Step(2);
        const bool scrolls = n > 3;
        EXPECT_EQ(screen->_scroll->GetGameObject()->ActiveSelf(), scrolls) << n;
        EXPECT_EQ(MenuParts::ActiveChildCount(screen->_content), scrolls ? 0 : n) << n;
        EXPECT_EQ(MenuParts::ActiveChildCount(screen->_scroll->GetContent()->GetGameObject()), scrolls ? n : 0) << n;
        if (scrolls) {
            EXPECT_FLOAT_EQ(screen->_scroll->GetVerticalNormalizedPosition(), 1) << "enabled: back at the top";
        }
        EXPECT_EQ(screen->Entries().size(), static_cast<std::size_t>(n));
        // The template is kept unseen under its holder.
        EXPECT_NE(f.layer.object->FindChild("Canvas/Menu/MenuRoot/prototype root"), nullptr);
    }
}

TEST(SeasonSelection, SelectionByIdSurvivesRebuildsAndTheSelectedSeasonIgnoresTaps) {
    MenuFixture f;
    // The id is remembered although nothing matches it yet, and is applied when the list is built.
    f.menu->SelectSeason("s2"); // before the list exists
    f.menu->SetSeasons(Seasons(f, 3));
    const auto& entries = f.menu->_seasonSelection->Entries();
    std::vector<bool> selected;
    for (const auto& e : entries) selected.push_back(e.item->IsSelected());
    EXPECT_EQ(selected, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(entries[1].item->_selectionRect->IsActive());
    // No season matches this id, so the earlier selection of s2 is cleared, not kept.
    f.menu->SelectSeason("S1"); // ordinal: case matters
    for (const auto& e : f.menu->_seasonSelection->Entries()) EXPECT_FALSE(e.item->IsSelected());
    f.menu->SelectSeason("s1");
    // The rebuild makes a new list; the selection carries over because it is held as an id, not as
    // an item.
    f.menu->SetSeasons(Seasons(f, 2));
    EXPECT_TRUE(f.menu->_seasonSelection->Entries()[0].item->IsSelected());
    // Season s1 is selected, so its click reports nothing. Both clicks on s2 are reported: a click
    // does not select the season by itself, that takes a SelectSeason call.
    f.menu->_seasonSelection->Entries()[0].item->OnClick();
    f.menu->_seasonSelection->Entries()[1].item->OnClick();
    f.menu->_seasonSelection->Entries()[1].item->OnClick();
    EXPECT_EQ(f.calls, (std::vector<std::string>{"select s2", "select s2"}));
    f.menu->_seasonSelection->SetSeasons(nullptr);
    EXPECT_TRUE(f.menu->_seasonSelection->Entries().empty());
}

TEST(SeasonSelection, UntitledAndThumbnailLessSeasons) {
    MenuFixture f;
    auto thumb = Host::Texture::Create(64, 32, Host::TextureFormat::RGBA32, false);
    // Season "a" has no thumbnail and gets the shared black texture, stretched over the frame.
    // Season "b" keeps the proportions of its 64 by 32 image.
    f.menu->SetSeasons({{"a", "", nullptr, nullptr}, {"b", "The long way", thumb, nullptr}});
    SeasonItemUI* untitled = f.menu->_seasonSelection->Entries()[0].item;
    SeasonItemUI* titled = f.menu->_seasonSelection->Entries()[1].item;
    EXPECT_FALSE(untitled->_titleRect->IsActive());
    EXPECT_EQ(untitled->_image->GetSprite()->GetTexture(), Host::Texture::Black());
    EXPECT_FALSE(untitled->_image->GetPreserveAspect()) << "black fills the frame";
    EXPECT_TRUE(titled->_titleRect->IsActive());
    EXPECT_EQ(titled->_title->GetText(), NoBreakText::Apply("The long way"));
    EXPECT_TRUE(titled->_image->GetPreserveAspect());
    EXPECT_FLOAT_EQ(titled->_image->GetSprite()->GetRect().width, 64);
}

TEST(LoadingLayer, RequestsBeforeStartAreStoredAndTheSpinnerNeverShowsOverTheScreen) {
    // The callback runs before the layer has started. The spinner request is stored and takes
    // effect once the screen is gone, while the request to hide the screen is overruled by the
    // start.
    MenuFixture f([] {
        LoadingUI::ShowSpinner(true);
        LoadingUI::ShowLoadingScreen(false); // start turns the screen on regardless
    });
    LoadingUI* loading = f.layer.loading;
    EXPECT_TRUE(loading->_loadingScreen->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(loading->_loadingHUD->ActiveSelf()) << "never over the screen";
    EXPECT_TRUE(loading->_blocker->ActiveSelf());
    LoadingUI::ShowLoadingScreen(false);
    EXPECT_TRUE(loading->_loadingHUD->ActiveSelf());
    EXPECT_TRUE(loading->_blocker->ActiveSelf()) << "the spinner blocks presses under it";
    LoadingUI::ShowSpinner(false);
    EXPECT_FALSE(loading->_loadingHUD->ActiveSelf());
    EXPECT_FALSE(loading->_blocker->ActiveSelf());
}

TEST(LoadingLayer, ShowingTheScreenAgainKeepsTheBarHidingAndShowingClearsIt) {
    // This callback requests nothing, so the test begins with the loading screen that the start
    // turned on.
    MenuFixture f([] {});
    LoadingScreenUI* screen = f.layer.loading->_loadingScreen;
    EXPECT_FALSE(screen->_progressBar->GetGameObject()->ActiveSelf());
    LoadingUI::SetProgress(0.25f);
    LoadingUI::SetDataSize(1536, 10240);
    // The screen is already up, so this must leave the bar and the sizes alone. Only the hide and
    // show further down starts them afresh.
    LoadingUI::ShowLoadingScreen(true);
    EXPECT_TRUE(screen->_progressBar->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(screen->_dataSize->IsActive());
    EXPECT_EQ(screen->_dataSize->GetText(), "1.5MB / 10MB");
    LoadingUI::ShowLoadingScreen(false);
    LoadingUI::ShowLoadingScreen(true);
    EXPECT_FALSE(screen->_progressBar->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(screen->_dataSize->IsActive());
    LoadingUI::SetVersion("");
    EXPECT_FALSE(screen->_version->IsActive());
    LoadingUI::SetVersion("2.4.1 (77)");
    EXPECT_EQ(screen->_version->GetText(), "2.4.1 (77)");
}

TEST(LoadingLayer, SizesPrintAsMegabytesInTheInvariantCulture) {
    struct Case {
        int kib;
        const char* text;
    } cases[] = {{0, "0"}, {1023, "1"}, {1536, "1.5"}, {10240, "10"}, {1500, "1.46"}, {-512, "-0.5"}, {2147483647, "2097152"}};
    // The count is divided by 1024 and rounded to at most two decimals, with no trailing zeros:
    // 1500 / 1024 = 1.4648 gives "1.46", 1023 / 1024 = 0.999 gives "1". The largest int rounds up
    // to 2097152 without overflowing.
    for (const auto& c : cases) EXPECT_EQ(LoadingScreenUI::FormatMegabytes(c.kib), c.text) << c.kib;
}

TEST(LoadingLayer, TheLanguageListCannotBeCancelledAndAnswersOnce) {
    MenuFixture f;
    std::vector<std::string> answers;
    LoadingUI::ShowList("Language", {"English", "日本語"}, [&](std::optional<std::string> item) {
        answers.push_back(item.value_or("<none>"));
    });
    LoadingModalUI* modals = f.layer.loading->_modal;
    ModalList* list = modals->_list;
    EXPECT_TRUE(list->IsShown());
    EXPECT_FALSE(list->_closeBtn->IsActive());
    EXPECT_FALSE(list->_backBtn->IsActive());
    EXPECT_FALSE(modals->CancelTopmost());
    // Called directly, since its button is hidden: even then the list stays open and gives no
    // answer. Index 1 is the second entry, and the second OnOK finds the list already answered.
    list->OnClose();
    list->_dropDown->SetValue(1);
    list->OnOK();
    list->OnOK();
    EXPECT_EQ(answers, (std::vector<std::string>{"日本語"}));
    EXPECT_FALSE(modals->HasModals());
    bool ok = false;
    LoadingUI::ShowMessage("Download failed", "Try again?", [&] { ok = true; });
    modals->messageView->OnOK();
    EXPECT_TRUE(ok);
}
