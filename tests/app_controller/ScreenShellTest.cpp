// The start sequence on the built shell screens: the loading layer's language list and messages,
// the menu's name prompt and season list, driven by taps and by the autoplay press, and what the
// console is shown of them.
#include <algorithm>

#include "ControllerTestSupport.h"
#include "shell/ScreenShell.h"
#include "host/text/Font.h"
#include "host/ui/Dropdown.h"
#include "host/ui/TestDriver.h"
#include "platform/CrashMetadata.h"
#include "ui/I18N.h"
#include "ui/ModalMessage.h"
#include "ui/menu/LoadingUI.h"
#include "ui/menu/MenuModalUI.h"
#include "ui/menu/MenuUI.h"
#include "ui/minigames/IMinigame.h"
#include "ui/minigames/MinigameRegistry.h"

namespace Quillora::Testing {
namespace {

namespace UI = Player::UI;
using Driver = Host::UI::UITestDriver;

// Runs the controller on the shell's real screens instead of the fixture's recorders. A test calls
// StartOnScreens, lets frames pass through Until, then reads the panels directly and the printed
// lines through Printed. Tests that need no controller leave StartOnScreens out and use the shell
// alone.
struct ScreenShellTest : ControllerFixture {
    // Declared before the shell, whose print callback appends here, so the list outlives the
    // shell.
    std::vector<std::string> console;
    std::unique_ptr<T::ScreenShell> shell;

    // The text table, the loading layer's statics and the crash metadata are shared by the whole
    // process, so they are cleared before the shell is built; otherwise a test could see what the
    // one before it left.
    ScreenShellTest() {
        Host::Fonts::EnsureLoaded();
        UI::I18N::Reset();
        UI::LoadingUI::ResetStatics();
        T::CrashMetadata::Clear();
        shell = std::make_unique<T::ScreenShell>([this](const std::string& line) { console.push_back(line); });
        loop.Step(); // the layers wake
    }
    // The controller holds services handed out by the shell, so it goes first. As a member of the
    // base it would otherwise outlive the shell, because derived members are destroyed before base
    // members.
    ~ScreenShellTest() override {
        app.reset();
        shell.reset();
        UI::LoadingUI::ResetStatics();
        UI::I18N::Reset();
    }
    // Swaps the loading screen, texts, menu and mini-games for the shell's and keeps the fixture's
    // other services. The menu is a factory: it is made, and counted in menusMade, only when the
    // controller asks for it. No frame runs here, so callers wait with Until.
    void StartOnScreens() {
        auto s = Services();
        s.loading = shell->Loading();
        s.texts = shell->Texts();
        s.createMenu = [this](std::shared_ptr<T::AnalyticsTracker> tracker) {
            ++menusMade;
            return shell->Menu(std::move(tracker));
        };
        s.minigames = shell->Minigames();
        app = std::make_unique<T::AppController>(std::move(s));
    }
    UI::LoadingModalUI* LoadingModals() const { return UI::LoadingUI::Instance()->_modal; }
    UI::MenuModalUI* MenuModals() const { return shell->Layer().menu->_modal; }
    // Looks for the text inside any line printed since the shell was built. The list is not
    // emptied between steps, so a line from an earlier step satisfies a later check too.
    bool Printed(const std::string& text) const {
        return std::any_of(console.begin(), console.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    // Taps what the path names once it is on screen (the tap is seen by the next frame).
    void Tap(const char* path) {
        // A failed assertion returns from this helper only: the frame is skipped and the calling
        // test carries on with the failure recorded.
        ASSERT_TRUE(Driver::Click(path)) << path;
        loop.Step();
    }
};

TEST_F(ScreenShellTest, AFirstStartRunsOnTheScreensThroughTaps) {
    StartOnScreens();
    ASSERT_TRUE(Until([&] { return LoadingModals()->_list->IsShown(); }));
    EXPECT_EQ(LoadingModals()->_list->items, (std::vector<std::string>{"English", "Deutsch"}));
    EXPECT_TRUE(Printed("[ Choose your language. ]"));
    EXPECT_TRUE(Printed("2) Deutsch"));
    // Entry 0 is English. Setting the value only selects it; the tap on OK sends it, and the
    // settings file read at the end of the test must name it.
    LoadingModals()->_list->_dropDown->SetValue(0);
    Tap("LoadingModals/List/Ok");
    // The sample's two episodes bring the season list: the first season's entry is tapped. The
    // name prompt comes on the menu's modal stack once the loading screen is off; bonuses before
    // it are confirmed by their own OK.
    bool seasonTapped = false;
    ASSERT_TRUE(Until([&] {
        if (MenuModals()->_prizeRuby->IsShown() && !UI::LoadingUI::ScreenRequested()) Tap("MenuModals/PrizeRuby/Ok");
        auto* seasons = shell->Layer().menu->_seasonSelection;
        // The condition runs again and again while waiting, so the flag limits this to one tap. A
        // visible list may still be without entries, and front() needs at least one.
        if (!seasonTapped && seasons->IsVisible() && !seasons->Entries().empty()) {
            seasons->Entries().front().item->OnClick();
            seasonTapped = true;
        }
        // Also stops once a chapter plays, so a start that skipped the name prompt fails at the
        // check for the prompt below instead of waiting for the time limit.
        return MenuModals()->_input->IsShown() || app->Playing();
    }));
    EXPECT_TRUE(seasonTapped);
    EXPECT_TRUE(Printed("[ Choose a season ]"));
    ASSERT_TRUE(MenuModals()->_input->IsShown());
    EXPECT_EQ(MenuModals()->_input->_inputField->GetText(), "Robin");
    EXPECT_FALSE(Driver::IsActive("MenuModals/Input/Close")) << "a story cannot start without a name";
    EXPECT_TRUE(Printed(": Robin ]"));
    Tap("MenuModals/Input/Ok");
    ASSERT_TRUE(Until([&] { return app->Playing(); }));
    EXPECT_EQ(app->SaveStore()->GetSaveData()->nickName, "Robin");
    EXPECT_EQ(T::LocalUserSettings::Read(T::AppController::SettingsFile)->language, "English");
    EXPECT_FALSE(UI::LoadingUI::ScreenRequested());
    EXPECT_FALSE(MenuModals()->HasModals());
    // The server's table is the one the screens read.
    EXPECT_EQ(UI::I18N::GetText(UI::I18N(std::string("menu.start"))), "Start");
}

// The login fails until the fault is cleared, which brings up a message whose OK must run the
// failed step again. Autoplay then answers the remaining prompts.
TEST_F(ScreenShellTest, AMessageWithOkRetriesTheFailedStepAndAutoplayAnswersTheRest) {
    DevServer::Fault fault;
    fault.code = "010001"; // the login
    fault.httpStatus = 500;
    fault.times = 0;
    dev->AddFault(fault);
    StartOnScreens();
    ASSERT_TRUE(Until([&] {
        // Presses for the language list only. Pressing on every pass could also answer the error
        // message, which has to stay up for the checks.
        if (LoadingModals()->_list->IsShown()) shell->AutoPress();
        return LoadingModals()->messageView->IsShown();
    }));
    EXPECT_TRUE(Printed("  > English"));
    const std::string error = shell->Texts()->GetText("NETWORK_DEFAULT_ERROR");
    EXPECT_EQ(LoadingModals()->messageView->_message->GetText(), error);
    EXPECT_TRUE(Printed(error));
    EXPECT_FALSE(app->Playing());
    // Counted before the retry, so that a higher count at the end proves OK sent a new login. The
    // fault is cleared before the tap to let that login succeed.
    const auto logins = dev->CallsOf("010001");
    dev->ClearFaults();
    Tap("LoadingModals/Message/Ok");
    // From here the autoplay press answers everything: bonuses, the name kept as it is.
    ASSERT_TRUE(Until([&] {
        shell->Autoplay(0.1f);
        return app->Playing();
    }));
    EXPECT_GT(dev->CallsOf("010001"), logins);
    EXPECT_EQ(app->SaveStore()->GetSaveData()->nickName, "Robin");
    EXPECT_FALSE(LoadingModals()->HasModals());
}

// Uses the shell's menu without a controller, so the choices arrive in a plain list of ids.
TEST_F(ScreenShellTest, TheSeasonListTakesTheChosenSeasonOnceAndTagsTheCrashReport) {
    auto menu = shell->Menu(nullptr);
    shell->Loading()->ShowLoadingScreen(false); // as the controller does before a season list
    std::vector<std::string> chosen;
    std::vector<T::SeasonInfo> seasons;
    // Each callback copies the id pointer, which refers to a string literal and so stays valid
    // after the loop.
    for (const char* id : {"ep1", "ep2", "ep3"})
        seasons.push_back({id, std::string("Season of ") + id, nullptr, [&chosen, id] { chosen.push_back(id); }});
    menu->SetSeasons(seasons);
    menu->ShowSeasonSelection(false);
    loop.Step();
    EXPECT_EQ(T::CrashMetadata::Get(T::CrashMetadata::UiKey), "ss");
    EXPECT_TRUE(Printed("[ Choose a season ]"));
    EXPECT_TRUE(Printed("3) Season of ep3"));
    int asked = 0;
    // The choice is a number counted from one: 2 picks "ep2", the second entry. The counter shows
    // that the second press does not ask again.
    shell->seasonChoice = [&] {
        ++asked;
        return 2;
    };
    EXPECT_TRUE(shell->AutoPress());
    EXPECT_FALSE(shell->AutoPress()) << "the list stays up while the choice is on its way";
    EXPECT_EQ(chosen, (std::vector<std::string>{"ep2"}));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Printed("  > Season of ep2"));
    // Shown again (the next season list): asked again; a number past the list takes the first.
    menu->CloseAll();
    // Pressed once while the list is closed, between its two showings; the result is not checked.
    shell->AutoPress();
    menu->ShowSeasonSelection(false);
    shell->seasonChoice = [] { return 9; };
    EXPECT_TRUE(shell->AutoPress());
    EXPECT_EQ(chosen, (std::vector<std::string>{"ep2", "ep1"}));
}

} // namespace
} // namespace Quillora::Testing

namespace Quillora::Testing {
namespace {

// A game that records what the registry hands it.
struct RecordingGame : Player::UI::IMinigame {
    // Calls in the order they came, with their values, such as "points 120". The test compares the
    // whole list, so a repeated or missing call fails it.
    std::vector<std::string> calls;
    // Kept so that the test can play the game's part later: ask for a result, then leave.
    RequestResult request;
    std::function<void()> exit;
    std::string Name() const override { return "test-game"; }
    void StartGame(RequestResult r, std::function<void()>, std::function<void()> onExit) override {
        calls.push_back("start");
        request = std::move(r);
        exit = std::move(onExit);
    }
    void Exit() override { calls.push_back("exit"); }
    void SetAvailable(bool on) override { calls.push_back(on ? "available" : "unavailable"); }
    void SetPoints(int n) override { calls.push_back("points " + std::to_string(n)); }
};

// The registry is static, so it is emptied before the test and again after it, to keep the
// recording game out of other tests.
TEST_F(ScreenShellTest, AnAddedGameIsStartedThroughTheRegistryAndGetsTheServersPrize) {
    Player::UI::MinigameRegistry::ResetForTests();
    shell->RegisterAppMinigames();
    shell->RegisterAppMinigames(); // once
    auto game = std::make_shared<RecordingGame>();
    shell->AddMinigame(game);
    auto games = shell->Minigames();
    auto names = games->GetNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"slot", "test-game"}));
    games->SetPoints(120);
    // A name the registry does not know starts nothing, so the empty callbacks are never needed.
    games->StartGame("unknown", nullptr, nullptr, nullptr);
    EXPECT_FALSE(games->IsPlaying());
    std::vector<std::string> prizes;
    int exits = 0;
    games->StartGame(
        "test-game",
        [&](T::ShellMinigames::ResultSink sink) { sink(30, std::nullopt); },
        nullptr, [&] { ++exits; });
    EXPECT_TRUE(games->IsPlaying());
    // The game gets the points twice: when they are set, and again after its start.
    EXPECT_EQ(game->calls, (std::vector<std::string>{"points 120", "start", "points 120"}));
    // The sink was given 30 and no symbol; the game receives the missing symbol as an empty
    // string, hence "30 ''".
    game->request([&](int points, std::string symbol) { prizes.push_back(std::to_string(points) + " '" + symbol + "'"); });
    EXPECT_EQ(prizes, (std::vector<std::string>{"30 ''"}));
    game->exit();
    EXPECT_FALSE(games->IsPlaying());
    EXPECT_EQ(exits, 1);
    Player::UI::MinigameRegistry::ResetForTests();
}

} // namespace
} // namespace Quillora::Testing

namespace Quillora::Testing {
namespace {

// Answer returns true when the shell has taken the line, even if the line fits nothing on screen.
// What really got through is therefore read from the recorded answers.
TEST_F(ScreenShellTest, TheReadersTypedLinesAnswerWhatTheScreensShow) {
    EXPECT_FALSE(shell->Answer("")) << "nothing of the shell's shown: the line is the story's";
    std::vector<std::string> answers;
    auto record = [&](std::optional<std::string> s) { answers.push_back(s.value_or("<none>")); };
    shell->Loading()->ShowList("Pick one", {"a", "b"}, record);
    loop.Step();
    // There are two entries, so 3 is out of range, and "b" is a label where a number is wanted.
    // Both lines are taken and neither chooses; 2 then gives "b".
    EXPECT_TRUE(shell->Answer("3"));
    EXPECT_TRUE(shell->Answer("b"));
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(Printed("(type the number of an entry)"));
    EXPECT_TRUE(shell->Answer("2"));
    shell->Loading()->ShowMessage(std::nullopt, "Hello", [&] { answers.push_back("ok"); });
    loop.Step();
    // The message takes both lines, yet the final list holds a single "ok".
    EXPECT_TRUE(shell->Answer("x"));
    EXPECT_TRUE(shell->Answer(""));

    auto menu = shell->Menu(nullptr);
    menu->SetPlayerName("Ann");
    menu->SetOnNameEntered(record);
    menu->ShowNameInput(false);
    loop.Step();
    EXPECT_TRUE(shell->Answer("Zo\u00EB 1!")); // through the field's filter: letters and digits
    menu->ShowNameInput(false);
    loop.Step();
    EXPECT_TRUE(shell->Answer("")); // Enter keeps the name shown
    menu->ShowConfirm(std::nullopt, "Sure?", [&](bool yes) { answers.push_back(yes ? "yes" : "no"); });
    loop.Step();
    // Neither yes nor no: the line is taken, the question stays open and "n" answers it.
    EXPECT_TRUE(shell->Answer("maybe"));
    EXPECT_TRUE(shell->Answer("n"));
    EXPECT_EQ(answers, (std::vector<std::string>{"b", "ok", "Zo\u00EB1", "Ann", "no"}));
}

} // namespace
} // namespace Quillora::Testing
