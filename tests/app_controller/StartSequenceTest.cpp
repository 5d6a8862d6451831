// The start sequence on the headless loop against the development server: a first start through
// language choice, login, menus, provider, save, download and play; one server fault per step,
// whose OK repeats only that step; a language change that runs the chain again.
#include <algorithm>
#include <filesystem>

#include "ControllerTestSupport.h"
#include "app/LocalUserSettings.h"
#include "host/storage/Storage.h"
#include "player/engine/Engine.h"
#include "resources/LocalDataStore.h"

namespace Quillora::Testing {
namespace {

using StartSequenceTest = ControllerFixture;

TEST_F(StartSequenceTest, AFirstStartChoosesTheLanguageLogsInDownloadsAndPlays) {
    Start();
    ASSERT_TRUE(Until([&] { return !loading->lists.empty(); }));
    // No cached table yet: the built-in texts; the server offers more than one language.
    EXPECT_EQ(loading->lists.back().caption, "Choose your language.");
    EXPECT_EQ(loading->lists.back().items, (std::vector<std::string>{"English", "Deutsch"}));
    // Closing the list without a choice shows it again.
    auto list = loading->lists.back();
    loading->lists.clear();
    list.onChosen(std::nullopt);
    ASSERT_EQ(loading->lists.size(), 1u);
    ASSERT_TRUE(PlayThrough());
    EXPECT_TRUE(loading->messages.empty());
    EXPECT_EQ(menusMade, 1);
    EXPECT_TRUE(app->GameStarted());
    EXPECT_FALSE(loading->screen);
    EXPECT_GT(loading->progressReports, 0);
    // The choice is stored, the name is the story's default, the chapter runs.
    EXPECT_EQ(T::LocalUserSettings::Read(T::AppController::SettingsFile)->language, "English");
    auto save = app->SaveStore()->GetSaveData();
    ASSERT_TRUE(save);
    EXPECT_EQ(save->nickName, "Robin");
    EXPECT_EQ(Player::Engine::Variables()["player"], "Robin");
    EXPECT_TRUE(Player::Engine::IsRunning());
    EXPECT_EQ(app->Backlog()->GetStorageKey(), Player::BacklogRecorder::SafeKey("English/backlog"));
    EXPECT_EQ(menu->ads, (std::vector<T::AdPlacement>{T::AdPlacement::Launch}));
    // The second start asks nothing: the stored language is still offered.
    app.reset();
    loading->lists.clear();
    Start();
    ASSERT_TRUE(Until([&] { return app->Playing(); }));
    EXPECT_TRUE(loading->lists.empty());
    EXPECT_EQ(menu->nameInputs, 0);
}

// One fault per server step: the user sees the default error, and OK repeats only that step.
TEST_F(StartSequenceTest, AFailedStepShowsTheErrorAndOkRepeatsOnlyThatStep) {
    const std::vector<std::string> codes = {"070001", "050007", "010001", "020002", "050008"};
    auto counts = [&] {
        std::map<std::string, std::int64_t> c;
        for (const auto& code : codes) c[code] = dev->CallsOf(code);
        return c;
    };
    // A run without "cfg.dat" but with the session's caches, as every case below starts.
    auto restart = [&] {
        app.reset();
        loading->messages.clear();
        std::filesystem::remove(Player::LocalDataStore::GetPath(T::AppController::SettingsFile));
        std::filesystem::remove(Player::LocalDataStore::GetPath(std::string(T::AppController::SettingsFile) + ".backup"));
        Start();
    };
    restart();
    ASSERT_TRUE(PlayThrough());
    auto start = counts();
    restart();
    ASSERT_TRUE(PlayThrough());
    std::map<std::string, std::int64_t> clean;
    for (const auto& [code, n] : counts()) clean[code] = n - start[code];
    for (const auto& failing : codes) {
        SCOPED_TRACE(failing);
        // Failing until OK is pressed (the transport's own retries see it too).
        DevServer::Fault fault;
        fault.code = failing;
        fault.httpStatus = 500;
        fault.times = 0;
        dev->AddFault(fault);
        auto before = counts();
        restart();
        ASSERT_TRUE(UntilMessage());
        EXPECT_EQ(loading->messages.back().text, texts->GetText("NETWORK_DEFAULT_ERROR"));
        EXPECT_FALSE(app->Playing());
        auto atError = counts();
        dev->ClearFaults();
        loading->Ok();
        ASSERT_TRUE(PlayThrough());
        EXPECT_EQ(loading->messages.size(), 1u);
        auto after = counts();
        // After OK the failed request went out again, and the steps before it did not: no
        // request is sent more often than a clean run sends it, and the earlier steps' own
        // requests not at all.
        for (std::size_t i = 0; i < codes.size(); ++i) {
            std::int64_t afterOk = after[codes[i]] - atError[codes[i]];
            if (codes[i] == failing) {
                EXPECT_GE(afterOk, 1);
            }
            EXPECT_LE(afterOk, clean[codes[i]]) << codes[i];
        }
        std::size_t failedAt = std::find(codes.begin(), codes.end(), failing) - codes.begin();
        if (failedAt >= 2) {
            EXPECT_EQ(after["050007"], atError["050007"]); // the language was not set again
        }
    }
}

TEST_F(StartSequenceTest, ALanguageChangeRunsTheChainAgainWithTheSameMenuAndSaveStore) {
    Start();
    ASSERT_TRUE(PlayThrough());
    auto* store = app->SaveStore();
    auto provider = app->Provider();
    ASSERT_TRUE(menu->onLanguage);
    // The current language does nothing.
    menu->onLanguage(std::string("English"));
    EXPECT_TRUE(app->Playing());
    menu->onLanguage(std::string("Deutsch"));
    EXPECT_EQ(T::LocalUserSettings::Read(T::AppController::SettingsFile)->language, "Deutsch");
    EXPECT_FALSE(app->Playing());
    EXPECT_GE(menu->closeAll, 1);
    ASSERT_TRUE(PlayThrough("Deutsch"));
    EXPECT_EQ(menusMade, 1);
    EXPECT_EQ(app->SaveStore(), store);
    EXPECT_NE(app->Provider(), provider);
    EXPECT_EQ(app->Session().Language(), "Deutsch");
    EXPECT_EQ(app->Backlog()->GetStorageKey(), Player::BacklogRecorder::SafeKey("Deutsch/backlog"));
}

TEST_F(StartSequenceTest, AScreenInLandscapePlaysInLandscapeWhateverTheDrama) {
    landscape = true;
    Start();
    ASSERT_TRUE(PlayThrough());
    EXPECT_EQ(orientations, (std::vector<bool>{true}));
    // Held upright, the portrait sample plays in portrait.
    landscape = false;
    app.reset();
    Start();
    ASSERT_TRUE(PlayThrough());
    EXPECT_EQ(orientations, (std::vector<bool>{true, false}));
}

TEST_F(StartSequenceTest, ShortOfSpaceTheDownloadSaysSoAndOkTriesAgain) {
    Player::RemoteDataProvider::SetFreeSpaceProbe([](const std::string&) { return 0; });
    texts->table["NOT_ENOUGH_AVAILABLE_SPACE"] = "Not enough space";
    dev->RemoveText("NOT_ENOUGH_AVAILABLE_SPACE");
    Start();
    ASSERT_TRUE(UntilMessage());
    // The server's table replaced ours: the key shows as itself.
    EXPECT_EQ(loading->messages.back().text, "NOT_ENOUGH_AVAILABLE_SPACE");
    Player::RemoteDataProvider::SetFreeSpaceProbe([](const std::string&) { return 100000; });
    loading->Ok();
    ASSERT_TRUE(PlayThrough());
}

TEST_F(StartSequenceTest, MaintenanceBlocksWithTheLocalTimeAndOpensTheLinkOnOk) {
    DevServer::Fault fault;
    fault.code = "070001";
    fault.times = 0;
    fault.xStatus = 100; // maintenance
    const std::int64_t until = clock->unix + 3600;
    fault.headers = {{"X-MaintenanceTill", std::to_string(until)}, {"X-MaintenanceFb", "https://status.example/"}};
    dev->AddFault(fault);
    Start();
    ASSERT_TRUE(Until([&] { return !loading->messages.empty(); }));
    const Shown shown = loading->messages.back();
    EXPECT_EQ(shown.caption, "Maintenance Underway!");
    EXPECT_NE(shown.text.find("back online by "), std::string::npos);
    EXPECT_EQ(shown.text.find("{0}"), std::string::npos);
    EXPECT_TRUE(loading->screen);
    loading->Ok();
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", "https://status.example/"}));
    // The message comes back: the app stays blocked.
    EXPECT_EQ(loading->messages.size(), 2u);
    EXPECT_EQ(loading->messages.back().text, shown.text);
}

} // namespace
} // namespace Quillora::Testing
