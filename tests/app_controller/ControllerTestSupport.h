/*
 * Runs a real controller against a development server in the same process and lets a test play the
 * user. The fixture owns the server, the loop and the fakes, and Services() bundles them for the
 * controller. The controller calls the fakes, which record what was shown and keep the callbacks;
 * the test or the Answer helpers then fire those callbacks. A test normally calls Start(), then
 * PlayThrough() or Until(), which step the loop while requests and frames advance. The fakes
 * belong to the fixture, so their records carry over when the controller is replaced by a second
 * Start().
 */
#pragma once

// The app controller on the headless loop against the development server in-process, with
// recording fakes of the shell's screens.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "StorySession.h"
#include "app/AppSession.h"
#include "app/controller/AppController.h"
#include "download/RemoteDataProvider.h"
#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "host/core/Time.h"
#include "host/net/WebRequest.h"
#include "host/storage/Prefs.h"
#include "player/engine/Engine.h"
#include "resources/LocalDataStore.h"
#include "resources/ResourceProvider.h"
#include "server/ApiHttpClient.h"
#include "support/TempDir.h"
#include "tools/devserver/DevServer.h"

namespace Quillora::Testing {

namespace T = Player::Tellcore;

// One recorded message with the action behind its OK button; the action may be empty.
struct Shown {
    std::optional<std::string> caption;
    std::string text;
    std::function<void()> onOk;
};

struct FakeLoading : T::ShellLoading {
    std::vector<Shown> messages;
    struct List {
        std::string caption;
        std::vector<std::string> items;
        std::function<void(std::optional<std::string>)> onChosen;
    };
    std::vector<List> lists;
    // These two hold just the latest state, so a test can check that a spinner was taken down but
    // not how often it showed.
    bool screen = false, spinner = false;
    int progressReports = 0;
    void ShowSpinner(bool on) override { spinner = on; }
    void ShowLoadingScreen(bool on) override { screen = on; }
    void ShowMessage(const std::optional<std::string>& c, const std::string& t, Action ok) override {
        messages.push_back({c, t, std::move(ok)});
    }
    void ShowList(const std::string& c, const std::vector<std::string>& items,
                  std::function<void(std::optional<std::string>)> cb) override {
        lists.push_back({c, items, std::move(cb)});
    }
    void SetDataSize(int, int) override {}
    void SetProgress(float) override { ++progressReports; }
    // Presses OK on the latest message.
    void Ok() {
        ASSERT_FALSE(messages.empty());
        // The action is copied out before it runs because it may show another message; the vector
        // could then grow and destroy the function while it is running. The message itself stays
        // recorded, so a second press runs the same action again.
        auto ok = messages.back().onOk;
        if (ok) ok();
    }
};

struct FakeTexts : T::ShellTexts {
    std::map<std::string, std::string> table;
    std::string GetText(const std::string& key) override {
        auto it = table.find(key);
        // A missing key comes back as its own text, so a caller needs HasKey to tell a translated
        // text from an untranslated one.
        return it == table.end() ? key : it->second;
    }
    bool HasKey(const std::string& key) override { return table.contains(key); }
    // The whole table is replaced, so entries a test added before the controller delivers its
    // texts are lost. Tests add theirs after PlayThrough().
    void SetI18N(const std::map<std::string, std::string>& t) override { table = t; }
};

// Bonus, review, status and ad screens finish inside the call, so a run does not wait for them.
// Dialogs and inputs that need a decision are kept for the test to answer.
struct FakeMenu : T::ShellMenu {
    T::PlayerStatus status;
    std::vector<Shown> messages;
    std::vector<T::AdPlacement> ads;
    std::optional<std::vector<T::SeasonInfo>> seasons;
    bool seasonListShown = false;
    int nameInputs = 0;
    int closeAll = 0;
    std::string playerName;
    std::function<void(std::optional<std::string>)> onName;
    std::function<void(std::optional<std::string>)> onLanguage;
    std::function<void(T::LocalUserSettings&)> onSettings;
    std::function<void(bool)> onClosed;
    std::function<void()> videoButton, minigameButton, earnPoints;
    std::optional<std::vector<T::ShopItem>> shop;
    ShopRetry shopRetry;
    std::function<void(bool)> confirm;
    std::string confirmText;

    void SetRubyHeaderVisible(bool) override {}
    void SetTicketHeaderVisible(bool) override {}
    void SetOnRestartGame(Action) override {}
    void SetButtonsVisible(bool) override {}
    void SetMenuVisible(bool) override {}
    void SetBackHandler(std::function<bool()>) override {}
    void ShowEpisodeBonus(int, int, Action onDone) override {
        if (onDone) onDone();
    }
    void ShowReview(Action onDone) override {
        if (onDone) onDone();
    }
    bool CheckRequiredAssets(int r, int t, int p, const std::optional<std::string>&) override {
        // All three amounts must be covered at once by the last status received. With 3 tickets
        // and no rubies or points, a price of 3 tickets passes, while 4 tickets or 1 ruby fails.
        return status.rubies >= r && status.tickets >= t && status.points >= p;
    }
    void ShowConfirm(const std::optional<std::string>&, const std::string& text, std::function<void(bool)> cb) override {
        // One question is held at a time; a new one replaces an unanswered one.
        confirmText = text;
        confirm = std::move(cb);
    }
    void OpenDramaList() override {}
    void ShowSeasonSelection(bool) override { seasonListShown = true; }
    void SetLanguages(std::vector<std::string>) override {}
    std::shared_ptr<T::LocalUserSettings> settings;
    void SetSettings(std::shared_ptr<T::LocalUserSettings> s) override { settings = std::move(s); }
    void SetAdBanners(std::optional<std::vector<T::AdBanner>>) override {}
    void SetPlayerName(std::string name) override { playerName = std::move(name); }
    void SetAppLinkDelay(float) override {}
    void SetIsAppPaused(bool) override {}
    void SetOnSettingsChanged(std::function<void(T::LocalUserSettings&)> h) override { onSettings = std::move(h); }
    void SetOnLanguageChanged(std::function<void(std::optional<std::string>)> h) override { onLanguage = std::move(h); }
    void SetOnNameEntered(std::function<void(std::optional<std::string>)> h) override { onName = std::move(h); }
    void SetOnEarnPoints(Action a) override { earnPoints = std::move(a); }
    void SetOnMenuClosed(std::function<void(bool)> h) override { onClosed = std::move(h); }
    void SetOnMenuOpened(Action) override {}
    void SetOnExit(Action) override {}
    void SetUserStatus(const T::PlayerStatus& s, Action onDone) override {
        // The status is stored before the callback, so an asset check made from within it already
        // sees the new amounts.
        status = s;
        if (onDone) onDone();
    }
    void SetSocialLinks(const T::SocialLinks&) override {}
    void ShowLoginBonus(int, int, Action onDone) override {
        if (onDone) onDone();
    }
    void ShowVideoAdButton(Action a) override { videoButton = std::move(a); }
    void SetMinigames(int, Action a) override { minigameButton = std::move(a); }
    void HideMenu() override {}
    void CloseAll() override { ++closeAll; }
    void ShowAd(T::AdPlacement p, std::function<void(bool)> onDone) override {
        // The placement is recorded before the callback, which may go on to request another ad, so
        // the list keeps the order of requests. The callback is called without a check and must
        // not be empty.
        ads.push_back(p);
        onDone(false);
    }
    void ShowMessage(const std::optional<std::string>& c, const std::string& t, Action ok) override {
        messages.push_back({c, t, std::move(ok)});
    }
    void SetShopItems(std::optional<std::vector<T::ShopItem>> items, ShopRetry retry) override {
        shop = std::move(items);
        shopRetry = std::move(retry);
    }
    void SetSeasons(std::optional<std::vector<T::SeasonInfo>> s) override { seasons = std::move(s); }
    void SelectSeason(const std::optional<std::string>&) override {}
    void ShowNameInput(bool) override { ++nameInputs; }
};

// A wall clock the test moves; the monotonic one follows the loop's game time plus a jump.
struct TestClock : T::ControllerClock {
    // The start is the real time, and game time is added in whole seconds: 2.9 seconds of play
    // move it by 2. Changing this field shifts the wall clock and leaves the monotonic one alone,
    // and the other way round.
    std::int64_t unix = static_cast<std::int64_t>(std::time(nullptr));
    double monotonic = 1000;
    std::int64_t UnixSeconds() override { return unix + static_cast<std::int64_t>(Host::Time::GameTime()); }
    double MonotonicSeconds() override { return monotonic + Host::Time::GameTime(); }
};

struct ControllerFixture : testing::Test {
    // Declared first and so destroyed last: the server's store file lies in this folder.
    TempDir dir{"controller"};
    std::unique_ptr<DevServer::DevServer> dev;
    Host::TestLoop loop;
    PlayerApp::StorySession* scene = nullptr;
    std::shared_ptr<FakeLoading> loading = std::make_shared<FakeLoading>();
    std::shared_ptr<FakeTexts> texts = std::make_shared<FakeTexts>();
    std::shared_ptr<FakeMenu> menu = std::make_shared<FakeMenu>();
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    std::vector<std::vector<std::string>> spawned;
    int menusMade = 0;
    bool landscape = false;          // how the screen stands
    std::vector<bool> orientations;  // what play asked the window for (true: landscape)
    std::unique_ptr<T::AppController> app;

    // Data folders and preferences are shared by the tests of a process, so leftovers are removed
    // before anything reads them. The preferences file goes before Reload(), which would otherwise
    // bring the old values back.
    ControllerFixture() {
        std::filesystem::remove_all(Player::LocalDataStore::GetDataFolder());
        std::filesystem::remove_all(Host::Storage::PersistentDataPath());
        std::filesystem::remove(Host::Prefs::FilePath());
        Host::Prefs::Reload();
        Server::ApiHttpClient::ResetSharedQueue();
        dev = MakeDevServer("store.sqlite", QUILLORA_SAMPLE_STORY);
        PlayerApp::StorySession::Options options;
        options.driveOnly = true;
        options.autoplay = false;
        scene = PlayerApp::StorySession::CreatePlayScene(options);
    }
    ~ControllerFixture() override {
        // The controller goes first, while the server is still up, so that requests under way can
        // finish in the loop below. That wait is capped at 2000 steps, so a stuck request cannot
        // hang the test run. The scene, the process-wide hooks and the idle connections follow,
        // and the server goes after them.
        app.reset();
        for (int i = 0; i < 2000 && Host::WebRequest::ActiveCount() > 0; ++i) {
            loop.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        if (scene) scene->GetGameObject()->DestroyImmediate();
        Player::ResourceProvider::SetProvider(nullptr);
        Player::RemoteDataProvider::SetFreeSpaceProbe({});
        Host::WebRequest::CloseIdleConnections();
        dev.reset();
        Server::ApiHttpClient::ResetSharedQueue();
    }

    // A development server with its store in the test's folder, serving a story folder.
    std::unique_ptr<DevServer::DevServer> MakeDevServer(const std::string& storeName, const std::string& storyFolder) {
        DevServer::DevServer::Settings s;
        s.database = (dir.Path() / storeName).string();
        s.contentFolder = storyFolder;
        s.passwordIterations = 1000;
        // The client id and secret must agree with those the controller's session uses; Services()
        // sets the matching secret.
        s.clientId = T::SessionSettings::ClientId;
        s.clientSecret = "dev-secret";
        return std::make_unique<DevServer::DevServer>(s);
    }

    // Restarts the devserver over another built story; its store and accounts stay.
    void Serve(const std::string& story) {
        // Idle connections still lead to the old server, so they are closed first. The explicit
        // reset then matters: a plain assignment would build the new server while the old one
        // still had the same store open.
        Host::WebRequest::CloseIdleConnections();
        dev.reset();
        dev = MakeDevServer("store.sqlite", story);
    }

    // The server's address is read at the time of the call, so a controller started before Serve()
    // keeps the earlier one. The lambdas capture the fixture, which is why the controller must be
    // gone before the fixture's members are.
    T::AppControllerServices Services() {
        T::AppControllerServices s;
        s.packageName = "com.quillora.sample";
        s.session.apiUrl = dev->BaseUrl() + "/api";
        s.session.tokenUrl = dev->BaseUrl() + "/token";
        s.session.clientSecret = "dev-secret";
        s.session.storePageUrl = "https://store.example/app?id=";
        s.loading = loading;
        s.texts = texts;
        s.createMenu = [this](std::shared_ptr<T::AnalyticsTracker>) {
            ++menusMade;
            return std::static_pointer_cast<T::ShellMenu>(menu);
        };
        s.clock = clock;
        s.links = T::LinkOpener([this](const std::vector<std::string>& argv) {
            spawned.push_back(argv);
            return true;
        });
        // Read at the time of each call, so a test can turn the screen in the middle of a run.
        s.isLandscape = [this] { return landscape; };
        s.setOrientation = [this](bool l) { orientations.push_back(l); };
        s.quit = [] {};
        s.legacyCacheRoot = (dir.Path() / "legacy").string();
        return s;
    }

    // The new controller is built before the assignment drops an old one. For a second run, reset
    // app first so that two controllers never share the fakes.
    void Start() { app = std::make_unique<T::AppController>(Services()); }

    // Steps frames until the condition holds.
    bool Until(const std::function<bool()>& done, int maxFrames = 30000) {
        // The condition is checked before each step, so one that already holds costs no frame. The
        // short sleep leaves time for work outside the loop; 30000 frames come to at least 1.5
        // seconds of real waiting. The check after the loop covers the last step.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            loop.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return done();
    }

    // Picks a season when the season list shows (the sample has two episodes: the first).
    void AnswerSeasons(std::size_t index = 0) {
        if (!menu->seasonListShown || !menu->seasons || index >= menu->seasons->size()) return;
        // The flag drops before the callback, so a season list shown again from within it is not
        // missed.
        menu->seasonListShown = false;
        (*menu->seasons)[index].onChosen();
    }

    // Picks the language when the list shows, and the first season when that list shows.
    void AnswerList(const std::string& language) {
        AnswerSeasons();
        if (loading->lists.empty()) return;
        // The latest list is copied and the record cleared before the choice is made; a list
        // opened by the callback then stays for the next call.
        auto list = loading->lists.back();
        loading->lists.clear();
        list.onChosen(language);
    }

    // Answers the language list until a message shows in the loading layer.
    bool UntilMessage() {
        // A message left from an earlier step ends the wait at once, so clear the record before
        // waiting for a new one.
        return Until([&] {
            AnswerList("English");
            return !loading->messages.empty();
        });
    }

    // Answers the language list and the name input until the chapter plays.
    bool PlayThrough(const std::string& language = "English") {
        return Until([&] {
            AnswerList(language);
            if (menu->nameInputs > 0 && menu->onName) {
                // The counter is zeroed before the answer, so a name input requested again by the
                // callback is answered on the next pass.
                menu->nameInputs = 0;
                menu->onName(std::string());
            }
            return app->Playing();
        });
    }
};

} // namespace Quillora::Testing
