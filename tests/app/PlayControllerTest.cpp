// The play controller with fake menus, bridge and tracker, over the real session against the
// development server.
#include "SessionTestSupport.h"

#include "app/PlayController.h"
#include "host/core/GameObject.h"
#include "player/engine/Engine.h"
#include "player/modules/Content.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace Quillora::Testing {
namespace {

using namespace Player::Tellcore;
using Player::Engine;
using Action = std::function<void()>;

// Stands in for the menu: setters are stored, requests are recorded or counted, and callbacks are
// kept so that a test can press the buttons itself. The handlers are empty until the controller
// has installed them.
struct FakeMenu : MenuController {
    // assetsSuffice is the answer CheckRequiredAssets gives; a test sets it to false to play a
    // user with too few rubies.
    bool rubyHeader = false, ticketHeader = false, buttons = false, menuVisible = true, assetsSuffice = true;
    Action onRestartGame;
    std::function<bool()> backHandler;
    // One entry per asset check in argument order: a choice for 20 rubies gives (20, 0, 0, key),
    // continuing for one ticket gives (0, 1, 0, no key).
    std::vector<std::tuple<int, int, int, std::optional<std::string>>> checks;
    std::vector<std::pair<int, int>> bonuses;
    int reviews = 0, dramaLists = 0, seasons = 0;
    std::optional<std::string> confirmCaption;
    std::string confirmText;
    // The pending answer of the last dialog. The question stays open until a test calls this with
    // true or false, and a further dialog replaces it.
    std::function<void(bool)> confirm;

    void SetRubyHeaderVisible(bool v) override { rubyHeader = v; }
    void SetTicketHeaderVisible(bool v) override { ticketHeader = v; }
    void SetOnRestartGame(Action a) override { onRestartGame = std::move(a); }
    void SetButtonsVisible(bool v) override { buttons = v; }
    void SetMenuVisible(bool v) override { menuVisible = v; }
    void SetBackHandler(std::function<bool()> h) override { backHandler = std::move(h); }
    // Finishes the bonus at once, so the step chained behind it runs inside this call, with no
    // user to close it. An empty callback is skipped, since calling an empty std::function throws.
    void ShowEpisodeBonus(int tickets, int rubies, Action onDone) override {
        bonuses.emplace_back(tickets, rubies);
        if (onDone) onDone();
    }
    // Counts the call and drops the callback, so whatever was chained to the review does not run
    // here.
    void ShowReview(Action) override { ++reviews; }
    bool CheckRequiredAssets(int r, int t, int p, const std::optional<std::string>& key) override {
        checks.emplace_back(r, t, p, key);
        return assetsSuffice;
    }
    void ShowConfirm(const std::optional<std::string>& caption, const std::string& text, std::function<void(bool)> answer) override {
        confirmCaption = caption, confirmText = text, confirm = std::move(answer);
    }
    void OpenDramaList() override { ++dramaLists; }
    void ShowSeasonSelection(bool) override { ++seasons; }
};

struct FakeBridge : GameUIBridge {
    // One shape for both end menus. The meaning of first and second depends on gameEnd, so a test
    // has to know which menu it looks at before it presses one.
    struct End {
        bool gameEnd = false, isFree = false;
        Action first, second, seasons, dramaList;
    };
    std::vector<End> ends;
    bool japanese = false, modalOpen = false;
    int closeModals = 0, backlogClosed = 0;
    std::shared_ptr<IPremiumChoiceHost> host;

    void SetJapaneseText(bool j) override { japanese = j; }
    bool IsJapaneseText() override { return japanese; }
    // After a chapter, first restarts and second continues. This menu has no season button, so
    // seasons stays empty.
    void ShowChapterEnd(bool isFree, Action r, Action c, Action d) override { ends.push_back({false, isFree, r, c, nullptr, d}); }
    // At an episode's end, second is the episode restart, unlike in the chapter menu. The season
    // action is stored as given, so an empty one means that the button is absent.
    void ShowGameEnd(Action rc, Action re, Action s, Action d) override { ends.push_back({true, false, rc, re, s, d}); }
    void CloseModals() override { ++closeModals; }
    // Reports an open modal once and marks it closed in the same step; a second call returns
    // false.
    bool CancelTopModal() override { return std::exchange(modalOpen, false); }
    void CloseBacklog() override { ++backlogClosed; }
    void SetPremiumChoiceHost(std::shared_ptr<IPremiumChoiceHost> h) override { host = std::move(h); }
};

struct FakeLoading : LoadingUI {
    bool spinner = false;
    void ShowSpinner(bool v) override { spinner = v; }
};
// Puts "T:" before the key, so an expected "T:RESTART_EPISODE" proves that the caption went
// through the text table and was not the bare key.
struct FakeTexts : TextTable {
    std::string GetText(const std::string& key) override { return "T:" + key; }
};
struct FakeMinigames : MinigameRegistry {
    bool playing = false;
    int exits = 0;
    bool IsPlaying() override { return playing; }
    void Exit() override { ++exits, playing = false; }
};
// Flattens the reports into "kind:value" strings in call order, so that tests can look for one or
// count a kind.
struct FakeTracker : SessionAnalytics {
    std::vector<std::string> events; // "kind:value"
    // There is no queue behind this tracker; a caller gets null.
    std::shared_ptr<AnalyticsQueue> Queue() override { return nullptr; }
    void SetContext(int e, int c, const std::optional<Metrics>&) override {
        events.push_back("context:" + std::to_string(e) + "." + std::to_string(c));
    }
    void TrackMetric(const std::string& key, const std::vector<std::string>& values) override {
        // Keeps the first value alone: key "choice" with values starting with "q1" becomes
        // "choice:q1", and an empty list leaves "choice:".
        events.push_back(key + ":" + (values.empty() ? "" : values[0]));
    }
    void TrackEpisodeCompleted(const std::string& n) override { events.push_back("episode:" + n); }
    void TrackChapterCompleted(const std::string& n) override { events.push_back("chapter:" + n); }
    void TrackChapterMilestone(int n) override { events.push_back("milestone:" + std::to_string(n)); }
    // Needs the whole string to match, unlike Count: "chapter:1" is not found when there is just
    // "chapter:10".
    bool Has(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
    int Count(const std::string& prefix) const {
        // rfind with position 0 tests the start of the string alone. As this is a prefix match,
        // counting "chapter:1" would also take in "chapter:10" and "chapter:11".
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.rfind(prefix, 0) == 0; }));
    }
};

// Sets up a logged-in session with a loaded save and a controller initialised on both. Members are
// built in the order written, so the tracker has to stand above the session and the fakes above
// the controller.
struct PlayControllerTest : SessionFixture {
    std::shared_ptr<Host::GameObject> root = Host::GameObject::Create("play");
    Engine* engine = root->AddComponent<Engine>();
    std::shared_ptr<FakeTracker> tracker = std::make_shared<FakeTracker>();
    // Needs the running server for its addresses. The base fixture's constructor has started it
    // before this initializer runs.
    std::unique_ptr<AppSession> session = NewSession(tracker);
    std::shared_ptr<FakeMenu> menu = std::make_shared<FakeMenu>();
    std::shared_ptr<FakeBridge> bridge = std::make_shared<FakeBridge>();
    std::shared_ptr<FakeLoading> loading = std::make_shared<FakeLoading>();
    std::shared_ptr<FakeMinigames> minigames = std::make_shared<FakeMinigames>();
    std::shared_ptr<Player::BacklogRecorder> backlog = std::make_shared<Player::BacklogRecorder>();
    LocalSaveStore store;
    PlayController controller{tracker, PlayUI{loading, std::make_shared<FakeTexts>(), bridge, minigames}};
    int uploads = 0, plays = 0;
    std::vector<PlayerStatus> statuses;
    std::vector<std::pair<std::string, bool>> errors; // message, with retry
    Action retry;

    PlayControllerTest() {
        // Clears the preferences, among them the controller's last reported chapter, which would
        // otherwise carry over from an earlier test and suppress a report.
        Host::Prefs::DeleteAll();
        LogIn(*session);
        // The local store is keyed by user and language, so it is loaded after the login, when the
        // session knows its user id.
        store.Load(session->UserId().value_or(""), "English");
        store.SetSaveData(Load(*session));
        Init();
    }
    ~PlayControllerTest() override {
        // The listener is global and refers to this controller's callbacks, so it is taken out
        // before the members are destroyed.
        Player::Content::SetListener(nullptr);
        root->DestroyImmediate();
    }

    // May be called again in a test to swap the story or the session. Without an argument it uses
    // the session's current story, which requires a finished login.
    void Init(std::shared_ptr<Player::Drama::DramaData> drama = nullptr) {
        PlayController::Context c;
        c.drama = drama ? drama : session->CurrentDramaData()->drama;
        // Uploads are counted and not carried out; a test that needs the server to get the save
        // calls SaveGameProgress itself.
        c.uploadSave = [this] { ++uploads; };
        c.playFromSave = [this] { ++plays; };
        c.client = session.get();
        c.ui = menu;
        c.save = &store;
        c.backlog = backlog;
        c.updateUserStatus = [this](PlayerStatus s) { statuses.push_back(s); };
        c.showNetworkError = [this](std::string m, Action r) {
            // The flag tells whether the controller offered a retry; the callback itself is kept
            // in retry, where the latest error replaces the earlier one.
            errors.emplace_back(m, static_cast<bool>(r));
            retry = r;
        };
        controller.Init(std::move(c));
    }
    // Shares its name with the Host namespace. In front of "::" C++ looks for namespaces and
    // types, not functions, so Host::Prefs still works inside the tests.
    PlayerHostCallbacks& Host() { return *controller.Callbacks(); }
    // Steps until the spinner went off again (a request of the controller ended).
    void AwaitSpinner() {
        // Gives up after 20000 frames, which is at least two seconds. With the spinner already off
        // the loop is skipped, so call this after the request has started.
        for (int i = 0; i < 20000 && loading->spinner; ++i) {
            loop.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        // Five more frames give late callbacks the chance to run before the test checks its
        // counters.
        for (int i = 0; i < 5; ++i) loop.Step();
        ASSERT_FALSE(loading->spinner);
    }
};

// Follows one product through its states: priced, vetoed, refused for lack of rubies, refused by
// the server, bought, owned, and still owned in a new session.
TEST_F(PlayControllerTest, PremiumChoicesArePaidBeforeTheyAreTaken) {
    // Init has registered the callbacks in two places, as the global content listener and as the
    // premium choice host of the bridge.
    ASSERT_EQ(Player::Content::GetListener(), static_cast<Player::ContentListener*>(controller.Callbacks().get()));
    ASSERT_EQ(bridge->host, controller.Callbacks());
    ASSERT_TRUE(controller.LocalProducts());
    // Unknown and empty ids are free; a priced product shows its price and the ruby header.
    EXPECT_EQ(Host().GetChoicePrice(""), 0);
    EXPECT_EQ(Host().GetChoicePrice("premium.none"), 0);
    EXPECT_FALSE(menu->rubyHeader);
    EXPECT_EQ(Host().GetChoicePrice("premium.dress"), 20);
    EXPECT_TRUE(menu->rubyHeader);
    // An unpaid priced choice is vetoed, with nothing written or sent.
    EXPECT_FALSE(Host().OnChoice("q1", "after", "premium.dress"));
    EXPECT_EQ(uploads, 0);
    EXPECT_FALSE(store.GetSaveData()->commandId);
    // Too few rubies: the menu's modal, no request.
    menu->assetsSuffice = false;
    int notBought = 0; // the interface is told, so the choice can be pressed again
    Host().PurchaseChoice("premium.dress", [] { ADD_FAILURE(); }, [&] { ++notBought; });
    // No frame was stepped since the call, so the refusal comes back synchronously, before any
    // request.
    EXPECT_EQ(notBought, 1);
    EXPECT_FALSE(loading->spinner);
    EXPECT_EQ(menu->checks.back(), std::make_tuple(20, 0, 0, std::optional<std::string>("NOT_ENOUGH_RUBY_TO_CHOICE")));
    menu->assetsSuffice = true;
    // A refused purchase: the message, nothing moved, still vetoed.
    auto before = Balances();
    // The fault is used up by one request: the same purchase goes through further down without the
    // fault being removed.
    dev->AddFault({.code = "080002", .xStatus = 2});
    Host().PurchaseChoice("premium.dress", [] { ADD_FAILURE(); }, [&] { ++notBought; });
    AwaitSpinner();
    EXPECT_EQ(notBought, 2);
    ASSERT_EQ(errors.size(), 1u);
    // A refusal by the server is shown without a retry, unlike the failed chapter end in a later
    // test.
    EXPECT_FALSE(errors[0].second);
    // Read from the server's own store, so this shows that no rubies were taken there, whatever
    // the controller reports.
    EXPECT_EQ(Balances().ruby, before.ruby);
    EXPECT_FALSE(Host().OnChoice("q1", "after", "premium.dress"));

    int paid = 0;
    Host().PurchaseChoice("premium.dress", [&] { ++paid; });
    AwaitSpinner();
    EXPECT_EQ(paid, 1);
    // Ownership lives in the engine's constants: the value "1" under the product id is what turns
    // the price to 0 below.
    EXPECT_EQ(Engine::Constants()["premium.dress"], "1");
    EXPECT_EQ(statuses.back().rubies, before.ruby - 20);
    EXPECT_EQ(Host().GetChoicePrice("premium.dress"), 0);
    // An owned product is bought no more.
    Host().PurchaseChoice("premium.dress", [&] { ++paid; });
    // Still 1: for an owned product the paid callback does not run, and no spinner means that no
    // request was started.
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(loading->spinner);
    // The choice now goes ahead: written at once, uploaded, reported.
    EXPECT_TRUE(Host().OnChoice("q1", "after", "premium.dress"));
    // Taking the choice puts the ruby header away again, which asking for the price had brought
    // up.
    EXPECT_FALSE(menu->rubyHeader);
    EXPECT_EQ(store.GetSaveData()->commandId, "after");
    EXPECT_EQ(uploads, 1);
    EXPECT_TRUE(tracker->Has("choice:q1"));

    // Killed right after paying: the next start shows the choice owned at price 0.
    session.reset();
    Player::Content::SetListener(nullptr);
    // The constants belong to the process, so they are emptied by hand to imitate a new start.
    // What comes back after this can come from the server alone.
    Engine::Constants().clear();
    session = NewSession(tracker);
    LogIn(*session);
    Load(*session);
    // The context holds a plain pointer to the session, so Init has to run again once the session
    // was replaced.
    Init();
    EXPECT_EQ(Host().GetChoicePrice("premium.dress"), 0);
    EXPECT_EQ(Engine::Constants()["premium.dress"], "1");
    // The other product keeps its price of 35: ownership came back for the bought one and not for
    // the whole story.
    EXPECT_EQ(Host().GetChoicePrice("premium.route"), 35);
}

// The home button shows while the text box or the choices are visible and the backlog is closed.
// The steps switch these three one at a time and keep the earlier states.
TEST_F(PlayControllerTest, HomeButtonBackKeyAndPause) {
    struct Step {
        std::function<void()> act;
        bool buttons;
    };
    std::vector<Step> steps = {
        {[&] { Host().OnTextBoxVisible(true); }, true},
        {[&] { Host().OnBacklogVisible(true); }, false},
        {[&] { Host().OnChoicesVisible(true); }, false},
        {[&] { Host().OnBacklogVisible(false); }, true},
        {[&] { Host().OnTextBoxVisible(false); }, true},
        {[&] { Host().OnChoicesVisible(false); }, false},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i].act();
        // The step's index is printed on failure, as the same expectation serves all six steps.
        EXPECT_EQ(menu->buttons, steps[i].buttons) << i;
    }
    Host().OnTextBoxHidden(true);
    EXPECT_FALSE(menu->menuVisible);
    Host().OnTextBoxHidden(false);
    EXPECT_TRUE(menu->menuVisible);

    // The back key: the mini-game, then the backlog, then a modal; with nothing open it is not handled.
    minigames->playing = true;
    EXPECT_TRUE(menu->backHandler());
    EXPECT_EQ(minigames->exits, 1);
    Host().OnBacklogVisible(true);
    EXPECT_TRUE(Engine::IsPaused());
    EXPECT_TRUE(menu->backHandler());
    EXPECT_EQ(bridge->backlogClosed, 1);
    // The fake bridge counts the close request but sends no event, so the test reports the closed
    // backlog itself; that also ends the pause.
    Host().OnBacklogVisible(false);
    EXPECT_FALSE(Engine::IsPaused());
    bridge->modalOpen = true;
    EXPECT_TRUE(menu->backHandler());
    // The press before used up the modal, so now nothing is open and the key is left to the
    // caller.
    EXPECT_FALSE(menu->backHandler());
}

TEST_F(PlayControllerTest, ChapterEndShowsTheBonusAndMenusAndMovesOn) {
    Host().OnChapterEnd("end1");
    EXPECT_TRUE(menu->buttons);
    // The checkpoint is in the save before the server has answered, since no frame has run yet.
    EXPECT_EQ(store.GetSaveData()->commandId, "end1");
    AwaitSpinner();
    ASSERT_EQ(menu->bonuses.size(), 1u);
    // One ticket and no rubies. The fake ends the bonus at once, which lets the end menu follow.
    EXPECT_EQ(menu->bonuses[0], std::make_pair(1, 0));
    EXPECT_TRUE(menu->ticketHeader);
    ASSERT_EQ(bridge->ends.size(), 1u);
    EXPECT_FALSE(bridge->ends[0].gameEnd);
    EXPECT_TRUE(bridge->ends[0].isFree); // the first chapter of an episode restarts for free
    EXPECT_TRUE(tracker->Has("chapter:1"));
    // The default of -1 differs from any chapter number used here, so a missing key would fail the
    // check.
    EXPECT_EQ(Host::Prefs::GetInt(PlayController::LastChapterKey, -1), 1);

    // The drama-list button reports the click first.
    bridge->ends[0].dramaList();
    EXPECT_TRUE(tracker->Has("click:ch_end_url"));
    EXPECT_EQ(menu->dramaLists, 1);
    // Continue: one ticket, no confirmation, the next chapter saved and played.
    bridge->ends[0].second();
    EXPECT_EQ(menu->checks.back(), std::make_tuple(0, 1, 0, std::optional<std::string>()));
    // Continuing hides the buttons at once, while the request is still under way.
    EXPECT_FALSE(menu->buttons);
    AwaitSpinner();
    EXPECT_EQ(store.GetSaveData()->chapterId, "c2");
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(bridge->closeModals, 1);
    EXPECT_FALSE(statuses.empty());

    // Restart asks first, with the texts of the keys.
    bridge->ends[0].first();
    EXPECT_EQ(menu->confirmCaption, "T:RESTART_EPISODE");
    EXPECT_EQ(menu->confirmText, "T:RESTART_CONFIRM_MESSAGE");
    menu->confirm(false);
    // A declined confirmation starts no request, so the spinner stays off.
    EXPECT_FALSE(loading->spinner);
}

TEST_F(PlayControllerTest, ChapterEndFailureOffersARetryWithTheSpinnerOn) {
    dev->AddFault({.code = "050017", .xStatus = 2});
    Host().OnChapterEnd("end1");
    // AwaitSpinner cannot be used here: the spinner stays on while the error is shown, so the loop
    // waits for the error itself.
    for (int i = 0; i < 20000 && errors.empty(); ++i) {
        loop.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].second);
    EXPECT_TRUE(loading->spinner);
    EXPECT_TRUE(bridge->ends.empty());
    // The fault was spent on the first request, so the repeated one succeeds and the end menu
    // appears once.
    retry();
    AwaitSpinner();
    EXPECT_EQ(bridge->ends.size(), 1u);
}

// The attribution reports by chapter and episode numbers, with "lrcid" holding the chapter alone.
TEST_F(PlayControllerTest, CompletionReportsAndMilestones) {
    auto drama = std::make_shared<Player::Drama::DramaData>();
    // Eleven chapters reach the milestones at 5 and 10 with one left over as the last; the second
    // episode has the same low numbers, for the repeat checks.
    for (auto [episode, count] : {std::pair{"k", 11}, std::pair{"m", 4}}) {
        auto e = std::make_shared<Player::Drama::DramaData::Episode>();
        e->id = episode;
        for (int i = 1; i <= count; ++i) {
            auto ch = std::make_shared<Player::Drama::DramaData::Chapter>();
            ch->id = std::string(episode) + std::to_string(i);
            e->chapters.push_back(ch);
        }
        drama->episodes.push_back(e);
    }
    Init(drama);
    auto finish = [&](const std::string& episode, const std::string& chapter) {
        // Places the player in the given chapter without a command, as if it had just begun, and
        // then ends it.
        store.SetSaveData(MakeSave(episode, chapter, std::nullopt));
        std::size_t ends = bridge->ends.size();
        Host().OnChapterEnd("end");
        AwaitSpinner();
        EXPECT_EQ(bridge->ends.size(), ends + 1);
    };
    finish("k", "k3");
    finish("m", "m3"); // chapter 3 again: already reported
    EXPECT_EQ(tracker->Count("chapter:3"), 1);
    // Just the last reported number is remembered. After 3, 3, 5, 3 the second 3 is dropped, but
    // the one after 5 counts again, which makes two reports.
    finish("k", "k5");
    finish("m", "m3");
    EXPECT_EQ(tracker->Count("chapter:3"), 2);
    finish("m", "m2");
    EXPECT_FALSE(bridge->ends.back().isFree);
    finish("k", "k10");
    EXPECT_TRUE(tracker->Has("milestone:5"));
    EXPECT_TRUE(tracker->Has("milestone:10"));
    // Chapters 2 and 3 were finished too, but gave no milestone; 5 and 10 make the two.
    EXPECT_EQ(tracker->Count("milestone:"), 2);
    // The last chapter of an episode: the review, the episode-end menu with seasons, the episode report.
    finish("k", "k11");
    EXPECT_EQ(menu->reviews, 1);
    EXPECT_TRUE(bridge->ends.back().gameEnd);
    EXPECT_TRUE(bridge->ends.back().seasons);
    // Episodes are reported by their position in the story, counted from 1: "k" is 1 and "m" is 2.
    EXPECT_TRUE(tracker->Has("episode:1"));
    // The last chapter of the last episode: no season button. An unknown chapter counts as last.
    finish("m", "m4");
    EXPECT_FALSE(bridge->ends.back().seasons);
    EXPECT_TRUE(tracker->Has("episode:2"));
    finish("gone", "nowhere");
    EXPECT_TRUE(bridge->ends.back().gameEnd);
    // An episode that is not in the story is reported as number 0.
    EXPECT_TRUE(tracker->Has("episode:0"));
}

TEST_F(PlayControllerTest, ResetJumpAndEpisodeRestart) {
    // Starts in the second chapter with a variable set, so that the reset has both a position and
    // a value to undo.
    store.SetSaveData(MakeSave("ep1", "c2", "x", {{"v", "1"}}));
    menu->onRestartGame();
    AwaitSpinner();
    EXPECT_EQ(store.GetSaveData()->chapterId, "c1");
    EXPECT_FALSE(store.GetSaveData()->variables);
    EXPECT_EQ(plays, 1);

    Host().OnJumpToChapter("cmd", "c3");
    AwaitSpinner();
    EXPECT_EQ(store.GetSaveData()->chapterId, "c3");
    EXPECT_EQ(plays, 2);
    Host().OnJumpToChapter("cmd", "c9");
    AwaitSpinner();
    // The story ends at c5, so c9 cannot be found: the message names it and the save stays at c3.
    EXPECT_EQ(errors.back().first, "Chapter c9 not found");
    EXPECT_EQ(store.GetSaveData()->chapterId, "c3");

    // The last chapter of the first episode ends: restart the episode from the episode-end menu.
    Host().OnChapterEnd("end3");
    AwaitSpinner();
    ASSERT_TRUE(bridge->ends.back().gameEnd);
    bridge->ends.back().second();
    EXPECT_EQ(menu->confirmText, "T:RESTART_FROM_FIRST");
    menu->confirm(true);
    AwaitSpinner();
    EXPECT_EQ(store.GetSaveData()->chapterId, "c1");
    // Three plays: the reset, the jump to c3 and this restart. The failed jump to c9 added none.
    EXPECT_EQ(plays, 3);
}

// The server goes away mid-chapter: checkpoints keep landing in the local save, the upload fails
// and changes nothing; once the server is back the next upload lands and loads back.
TEST_F(PlayControllerTest, OfflineCheckpointsLandLocally) {
    std::string user = session->UserId().value_or("");
    dev->Suspend();
    Host().OnInput("l1");
    Host().OnInput("l2");
    // Twenty ticks of 0.2 make 4 seconds of store time, enough for a delayed write to reach the
    // file before it is read.
    for (int i = 0; i < 20; ++i) store.Tick(0.2f);
    // A second store reads the file afresh, so the check does not see the first store's memory.
    LocalSaveStore reader;
    reader.Load(user, "English");
    EXPECT_EQ(reader.GetSaveData()->commandId, "l2");
    std::string error;
    bool done = false;
    session->SaveGameProgress(store.GetSaveData(), [&](auto) { done = true; }, [&](std::string e) { error = e, done = true; });
    Await(done);
    EXPECT_FALSE(error.empty());
    // The error text may end up on screen, so it must not carry the password.
    EXPECT_EQ(error.find(Password), std::string::npos);
    reader.Load(user, "English");
    EXPECT_EQ(reader.GetSaveData()->commandId, "l2");
    // Taken after the failed upload, so the difference below covers the successful one alone.
    std::int32_t counter = session->UploadCounter();

    dev->Resume();
    Host().OnInput("l3");
    for (int i = 0; i < 20; ++i) store.Tick(0.2f);
    done = false;
    error.clear();
    session->SaveGameProgress(store.GetSaveData(), [&](auto) { done = true; }, [&](std::string e) { error = e, done = true; });
    Await(done);
    EXPECT_EQ(error, "");
    EXPECT_EQ(session->UploadCounter(), counter + 1);
    // The server now has the newest checkpoint. The upload sends the current save, so l1 and l2
    // need not be sent one by one.
    EXPECT_EQ(Load(*session)->commandId, "l3");
}

TEST_F(PlayControllerTest, JapaneseTextFollowsTheLanguage) {
    // Languages go by the name they have in themselves, so Japanese is recognised by 日本語.
    controller.SetLanguage("日本語");
    EXPECT_TRUE(controller.IsJapaneseText());
    controller.SetLanguage("English");
    EXPECT_FALSE(controller.IsJapaneseText());
}

} // namespace
} // namespace Quillora::Testing
