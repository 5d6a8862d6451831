/*
 * Takes one story episode from its manifest to the episode-end panel. Start loads the manifest,
 * PlayChapter installs the stage data, and LoadChapter hands the chapter to the engine, whose
 * listener calls (chapter end, jump, episode end) lead back to PlayChapter. Callbacks that need
 * the session hold it weakly and do nothing once it is gone. Update mirrors what the screen asks
 * to the terminal and, under autoplay, makes at most one move per delay; console lines reach the
 * same panel handlers. Restarts rely on `carried` and `chapterIndex`, and `finished` stops
 * updates, console input and the back key.
 */
#include "StorySession.h"

#include <cstdio>
#include <cstdlib>

#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/core/Log.h"
#include "host/core/Loop.h"
#include "host/core/Time.h"
#include "player/modules/Audio.h"
#include "player/modules/Content.h"
#include "player/stage/Scene2D.h"
#include "player/stage/StageRecords.h"
#include "player/stage/StageScene.h"
#include "player/engine/Engine.h"
#include "player/modules/Experimental.h"
#include "player/modules/General.h"
#include "player/modules/QTE.h"
#include "player/story/StoryDataLoader.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Selectable.h"
#include "player/modules/BacklogRecorder.h"
#include "resources/ResourceProvider.h"
#include "ui/BacklogUI.h"
#include "ui/GameModalUI.h"
#include "ui/GameTextUI.h"
#include "ui/GameUIBridge.h"
#include "ui/I18N.h"
#include "ui/ModalMessage.h"
#include "ui/ModalUI.h"
#include "ui/QuestionUI.h"
#include "ui/UiElements.h"

namespace Quillora::PlayerApp {

using Player::Drama::DramaData;

namespace {

// The story folder's text table: "<KEY> <text>" lines.
constexpr const char* TextTableFile = "texts.txt";

// A null view counts as not shown, so the if-chains below can test panel pointers without checking
// them first.
bool Shown(const Player::UI::ModalView* view) { return view && view->IsShown(); }

// The episode-end panel shows its season button only when the episode is not the drama's last.
bool SeasonButtonShown(const Player::UI::ModalGameEnd& panel) {
    // Button, active state and handler are all required. When one is missing, the terminal lists
    // no fourth option and a scripted "seasons" answer fails the run.
    return panel._selectSeason && panel._selectSeason->IsActive() && panel.onSelectSeason;
}

} // namespace

// The session goes on the same object as the engine modules because FollowQuickTimeGame finds the
// QTE component through its own game object.
StorySession* StorySession::CreatePlayScene(Options options) {
    auto scene = Host::GameObject::Create("Play");
    scene->AddComponent<Player::Engine>();
    scene->AddComponent<Player::Content>();
    scene->AddComponent<Player::QTE>();
    scene->AddComponent<Player::General>();
    scene->AddComponent<Player::Experimental>();
    scene->AddComponent<Player::Audio>();
    Player::RegisterStageRecords();
    Player::StageScene::Create();
    return scene->AddComponent<StorySession>(std::move(options));
}

// Runs for driveOnly too, so view, script, layer and bridge are set even when Start returns early.
// Decide uses options.script without a null check and depends on the default made here.
void StorySession::Awake() {
    view = options.view ? options.view : std::make_shared<ConsoleTextBoxView>();
    if (!options.script) options.script = std::make_shared<DecisionScript>();
    // Designed for the stage canvas: the size of the chapter's scene, once one is installed.
    layer = Player::UI::GameUILayer::Create({1280, 720});
    bridge = Player::UI::GameUIBridge::Create(view);
}

// The driveOnly return leaves `host`, `backlog` and `episode` null and sets no content listener,
// which is why Update, OnBack and BacklogShown test `host` before using it.
void StorySession::Start() {
    if (options.driveOnly) return;
    backlog = std::make_shared<Player::BacklogRecorder>();
    Player::Engine::RegisterModule(backlog, true, 0);
    host = std::make_shared<LocalChoiceHost>(LocalChoiceHost::Prices{}, backlog);
    host->bridge = bridge;
    bridge->host = host;
    // Must follow the creation of `host`: the price callback calls SetPrices on it without a null
    // check.
    LoadLocalLists();
    if (auto* events = Host::UI::EventSystem::Current())
        events->onBack.AddListener([weak = Weak<StorySession>()] {
            if (auto s = weak.lock()) s->OnBack();
        });
    // Registered ahead of the manifest load, so the listener is in place before the first chapter
    // can play.
    Player::Content::SetListener(std::static_pointer_cast<StorySession>(shared_from_this()));
    auto self = Weak<StorySession>();
    Player::StoryDataLoader::ReadBin<DramaData>(DramaData::FileName, [self](std::shared_ptr<DramaData> loaded) {
        auto session = self.lock();
        if (!session) return;
        if (!loaded || loaded->episodes.empty()) return session->Fail("The story has no readable drama manifest");
        session->drama = loaded;
        // An empty id accepts the first episode at once. Otherwise the first episode with that id
        // wins, and no match leaves `episode` null, which fails the run below.
        for (const auto& e : loaded->episodes)
            if (session->options.episodeId.empty() || e->id == session->options.episodeId) {
                session->episode = e;
                break;
            }
        if (!session->episode) return session->Fail("The story has no episode \"" + session->options.episodeId + "\"");
        if (session->options.playerName.empty()) session->options.playerName = loaded->defaultPlayerName;
        // A 1920x1080 screen gives landscape whatever the drama says. A 1080x1920 or square one
        // gives landscape only when the drama asks for it.
        if (session->options.setOrientation)
            session->options.setOrientation(Host::Screen::Width() > Host::Screen::Height() ||
                                            loaded->orientation == DramaData::Orientation::Landscape);
        std::printf("\n== %s ==\n\n", session->episode->name.c_str());
        session->PlayChapter(0);
    });
}

// Both files are optional. Without prices the host keeps the empty list it was built with; without
// texts the table holds just the built-in OK entry.
void StorySession::LoadLocalLists() {
    Player::ResourceProvider::LoadText(LocalChoiceHost::PricesFile, [self = Weak<StorySession>()](std::optional<std::string> text) {
        if (auto s = self.lock(); s && text) s->host->SetPrices(LocalChoiceHost::ParsePrices(*text));
    });
    Player::ResourceProvider::LoadText(TextTableFile, [](std::optional<std::string> text) {
        // File lines are assigned over this entry, so the story can supply its own OK text.
        Player::UI::I18N::Table table{{Player::UI::GameUILayer::OkKey, "OK"}};
        std::string_view rest = text ? std::string_view(*text) : std::string_view();
        while (!rest.empty()) {
            std::size_t eol = rest.find('\n');
            std::string_view line = rest.substr(0, eol);
            // A last line without a newline has eol == npos: the substr above took all that was
            // left, and removing the full size empties `rest`, which ends the loop.
            rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            // Splits at the first space only: "GREETING Hello my friend" gives the key "GREETING"
            // and the text "Hello my friend". Lines without a space, or starting with one, are
            // skipped, and a repeated key keeps its last text.
            std::size_t space = line.find(' ');
            if (space == std::string_view::npos || space == 0) continue;
            table[std::string(line.substr(0, space))] = std::string(line.substr(space + 1));
        }
        Player::UI::I18N::SetI18N(table);
    });
}

// Called from inside a panel's own handler, right after PlayChapter. Posting lets that handler
// return before its panel closes, and the weak reference keeps a pending call from holding the
// bridge alive.
void StorySession::CloseModalsLater() {
    // Once the chapter the panel's button chose has started.
    Host::Loop::Post([weak = std::weak_ptr<Player::UI::GameUIBridge>(bridge)] {
        if (auto b = weak.lock()) b->CloseModals();
    });
}

void StorySession::FollowChoices() {
    auto items = layer.panels.questions ? layer.panels.questions->Items() : std::vector<Player::UI::QuestionChoiceUI*>{};
    Host::GameObject* first = items.empty() ? nullptr : items.front()->GetGameObject();
    // This runs every Update, so an unchanged first choice has to leave early; resetting the
    // selection each tick would undo the player's arrow-key moves. A destroyed choice locks to
    // null, so a new object reusing its address is not mistaken for it.
    if (first == firstChoice.lock().get()) return;
    firstChoice = first ? first->Weak() : std::weak_ptr<Host::GameObject>();
    // The arrow keys start at the first choice.
    if (auto* events = Host::UI::EventSystem::Current()) {
        events->SetSelectedGameObject(nullptr);
        events->SetFirstSelectedGameObject(first);
    }
}

void StorySession::OnBack() {
    if (!bridge || finished) return;
    if (host && host->BacklogVisible()) return bridge->CloseBacklog();
    if (!bridge->CancelTopModal()) Player::Engine::SetContentOptions(false, true, true);
}

// An index past the end returns before `chapterIndex` changes, so a chapter restart from the
// episode-end panel replays the last chapter played. Callers that restart must put the engine's
// variables back first, because this takes whatever they hold as the chapter's starting state.
void StorySession::PlayChapter(std::size_t index) {
    if (!episode || index >= episode->chapters.size()) {
        // Past the last chapter: the episode-end panel, whose answer replays or stops.
        if (episode && layer.modals) return OnEpisodeEnd(episode->id);
        // With no episode or no modal stack to show the end panel on, the run ends here without
        // counting as failed.
        finished = true;
        return;
    }
    chapterIndex = index;
    // The variables as the chapter change saves them; the next chapter starts from them, as a
    // resume from a checkpoint does.
    carried = Player::Engine::Variables();
    auto self = Weak<StorySession>();
    const auto& entry = *episode->chapters[index];
    auto sceneFile = entry.modules.find(DramaData::Scene2DModuleKey);
    if (sceneFile == entry.modules.end()) {
        Player::Scene2D::Install(Player::Drama::Scene2DData{}); // a chapter without a stage
        return LoadChapter(entry.path);
    }
    // The chapter's scene data is installed before the chapter plays.
    Player::StoryDataLoader::LoadScene2DData(sceneFile->second, [self, path = entry.path](
                                                                     std::shared_ptr<Player::Drama::Scene2DData> scene) {
        auto session = self.lock();
        if (!session) return;
        if (!scene) return session->Fail("The scene data of a chapter cannot be read");
        Player::Scene2D::Install(*scene);
        // Replaces the 1280x720 set in Awake: a 1080x1920 scene makes the layer's design size
        // 1080x1920. A chapter without a stage skips this and keeps the size in force.
        session->layer.SetReferenceResolution({static_cast<float>(scene->width), static_cast<float>(scene->height)});
        session->LoadChapter(path);
    });
}

// Two callbacks deep: first the chapter is read, then the engine reports it set. The session is
// locked again in each, since it may be gone by either time.
void StorySession::LoadChapter(const std::string& path) {
    auto self = Weak<StorySession>();
    Player::StoryDataLoader::LoadChapter(path, [self](std::shared_ptr<Player::Chapter> chapter) {
        auto session = self.lock();
        if (!session) return;
        if (!chapter) return session->Fail("A chapter of the story cannot be read");
        Player::Engine::SetChapter(chapter, [self] {
            auto s = self.lock();
            if (!s) return;
            // Set before Load, so the chapter starts from the carried values. The player name is
            // written after them, which also restores it when an episode restart has cleared the
            // map.
            Player::Engine::Variables() = s->carried;
            Player::Engine::Variables()[std::string(Player::Content::PlayerVariable)] =
                Player::Content::SafePlayerName(s->options.playerName);
            Player::Engine::Load("");
        });
    });
}

// Only logs and sets flags, so the caller has to return by itself. `finished` stops the session,
// while `failed` tells this end from a normal one.
void StorySession::Fail(const std::string& message) {
    Host::Log::Error(message);
    failed = finished = true;
}

// Queues a full press and release at the middle of the screen, at (640, 360) for 1280x720.
void StorySession::Tap() {
    Host::Input::QueuePointer(true, {Host::Screen::Width() * 0.5f, Host::Screen::Height() * 0.5f});
    Host::Input::QueuePointer(false, {Host::Screen::Width() * 0.5f, Host::Screen::Height() * 0.5f});
}

// Compares this tick's game with `inGame` from the last one, so the start and the outcome are each
// printed once.
bool StorySession::FollowQuickTimeGame() {
    auto* qte = GetGameObject()->GetComponent<Player::QTE>();
    // Only a CountGame counts as running. Any other quick-time game casts to null and is treated
    // as none.
    auto* game = qte ? dynamic_cast<Player::CountGame*>(qte->Game()) : nullptr;
    if (game && !inGame) {
        std::printf("    [ Tap %d times within %.0f seconds! ]\n", game->count, static_cast<double>(game->timeLeft));
        std::fflush(stdout);
        // Decided once as the game starts and kept for its whole length, so one game uses one
        // scripted answer.
        if (options.autoplay) qteFail = Decide(DecisionScript::Kind::Qte).word == "fail";
    }
    if (!game && inGame) {
        std::printf("    [ %s ]\n", gameWon ? "Made it!" : "Too slow...");
        std::fflush(stdout);
    }
    inGame = game != nullptr;
    // Remembered on each tick the game exists, because by the time the outcome is printed the game
    // pointer is already null.
    if (game) gameWon = game->IsSuccess();
    return inGame;
}

bool StorySession::FollowMessage() {
    const bool open = layer.modals && layer.modals->HasModals();
    if (open && !messagePrinted) {
        const auto& panels = layer.panels;
        if (layer.message && layer.message->IsShown())
            std::printf("\n  [ %s ]\n  %s\n", layer.message->_caption->GetText().c_str(),
                        layer.message->_message->GetText().c_str());
        else if (Shown(panels.confirm))
            std::printf("\n  [ %s ]\n  %s\n    1) yes\n    2) no\n", panels.confirm->_caption->GetText().c_str(),
                        panels.confirm->_message->GetText().c_str());
        else if (Shown(panels.chapterEnd))
            std::printf("\n  [ %s ]\n    1) restart the chapter\n    2) continue\n    3) stop\n",
                        Player::UI::I18N::GetText(Player::UI::I18N(panels.chapterEnd->_message->GetText())).c_str());
        else if (Shown(panels.gameEnd))
            std::printf("\n  [ %s ]\n    1) restart the chapter\n    2) restart the episode\n    3) stop\n%s",
                        Player::UI::I18N::GetText(Player::UI::I18N(panels.gameEnd->_message->GetText())).c_str(),
                        SeasonButtonShown(*panels.gameEnd) ? "    4) choose a season\n" : "");
        std::fflush(stdout);
    }
    // Follows `open`, so text is printed on the tick the stack goes from empty to non-empty and
    // not again until it has emptied.
    messagePrinted = open;
    return open;
}

// Call once per decision: each call takes the script's next answer of that kind, so a repeat could
// use up the one meant for a later question.
DecisionScript::Answer StorySession::Decide(DecisionScript::Kind kind) { return options.script->Next(kind); }

// Without a local host, as in driveOnly, the panel's own active state stands in for the host's
// answer.
bool StorySession::BacklogShown() const {
    if (host) return host->BacklogVisible();
    const auto* backlogPanel = layer.panels.backlog;
    return backlogPanel && backlogPanel->GetGameObject() && backlogPanel->GetGameObject()->ActiveSelf();
}

// With a screen the press goes through the pointer queue, so it takes effect later and something
// lying on top may receive it. Without one the action runs at once.
void StorySession::Press(Host::Component& element, const std::function<void()>& action) {
    if (Host::Screen::Width() > 0 && Host::Screen::Height() > 0) TapOn(element);
    else if (action) action();
}

// Handles one thing per call, from the top down: message, confirm, chapter end, episode end,
// choices. A false result lets Update go on to terminal lists and plain taps.
bool StorySession::AutoPress() {
    using Kind = DecisionScript::Kind;
    const auto& panels = layer.panels;
    // A panel or list answered once is not answered again while it still shows: its answer may
    // wait for the server.
    auto firstAnswer = [this](const void* what) {
        // The address is only an identity mark and is not dereferenced. It is cleared when nothing
        // asks, so the same panel object gets a fresh answer when it shows again later.
        if (answered == what) return false;
        answered = what;
        return true;
    };
    if (layer.message && layer.message->IsShown()) {
        // A message or confirm standing over an answered panel clears the mark, so that panel is
        // answered anew once the popup is gone.
        answered = nullptr;
        auto* message = layer.message;
        Press(*layer.okButton, [message] { message->OnOK(); });
    } else if (Shown(panels.confirm)) {
        answered = nullptr;
        auto* confirm = panels.confirm;
        if (Decide(Kind::Confirm).word == "yes") Press(*panels.yesButton, [confirm] { confirm->OnOK(); });
        else Press(*panels.noButton, [confirm] { confirm->OnCancel(); });
    } else if (Shown(panels.chapterEnd)) {
        auto* panel = panels.chapterEnd;
        if (!firstAnswer(panel)) return true;
        const std::string answer = Decide(Kind::ChapterEnd).word;
        if (answer == "restart") {
            // The free restart button is pressed when it exists and is active, otherwise the
            // ticket one. Without a screen both lead to the same OnRestart.
            auto* restart = panel->_restartFree && panel->_restartFree->IsActive() ? panel->_restartFree : panel->_restartTicket;
            Press(*restart, [panel] { panel->OnRestart(); });
        } else if (answer == "list") {
            Press(*panel->_dramaList, [panel] { panel->OnDramaList(); });
        } else {
            Press(*panel->_continue, [panel] { panel->OnContinue(); });
        }
    } else if (Shown(panels.gameEnd)) {
        auto* panel = panels.gameEnd;
        if (!firstAnswer(panel)) {
            // "list" only ends the run and asks the server nothing: a press that something on top
            // took is pressed again once the panel has stood a few ticks more.
            if (listPressTicks > 0 && ++listPressTicks > 6) {
                // The first press leaves the counter at 1. Five more ticks bring it to 6 and the
                // next to 7, which presses again and starts over at 1. With the default 0.6 second
                // delay, presses come about 3.6 seconds apart.
                listPressTicks = 1;
                Press(*panel->_dramaList, [panel] { panel->OnDramaList(); });
            }
            return true;
        }
        // Zero keeps the repeat above switched off, so restart and season presses, which may be
        // waiting for the server, are not sent twice.
        listPressTicks = 0;
        const std::string answer = Decide(Kind::GameEnd).word;
        if (answer == "restart-chapter") Press(*panel->_restartChapter, [panel] { panel->OnRestartChapter(); });
        else if (answer == "restart-episode") Press(*panel->_restartEpisode, [panel] { panel->OnRestartEpisode(); });
        else if (answer == "seasons") {
            // The season list it opens is the shell's, answered by the next `season` line.
            if (!SeasonButtonShown(*panel))
                Fail("The script presses the season button of an episode end that has none (the drama's last episode)");
            else Press(*panel->_selectSeason, [panel] { panel->OnSelectSeason(); });
        } else {
            listPressTicks = 1;
            Press(*panel->_dramaList, [panel] { panel->OnDramaList(); });
        }
    } else if (auto items = panels.questions ? panels.questions->Items() : std::vector<Player::UI::QuestionChoiceUI*>{};
               !items.empty()) {
        // One answer per list; a priced choice's purchase runs before the list goes.
        if (!bridge->QuestionsAnswerable()) return true;
        // Counts from 1: with three choices, 2 takes items[1] and 4 fails the run.
        const std::size_t n = Decide(Kind::Choice).number;
        if (n > items.size()) {
            Fail("The script picks choice " + std::to_string(n) + " of " + std::to_string(items.size()));
            return true;
        }
        auto* item = items[n - 1];
        // Only a choice with a price text uses up a Premium answer; a free one is pressed straight
        // away.
        const bool priced = item->_priceText != nullptr;
        // Refused: the list stays, and the next answer picks again.
        if (priced && Decide(Kind::Premium).word == "no") return true;
        Press(*item, [item] { item->OnClick(); });
    } else {
        answered = nullptr;
        return false;
    }
    return true;
}

// Only a season list consults the script; other lists take their first entry. Season numbers count
// from 1 and Pick from 0, so season 3 becomes Pick(2).
void StorySession::AutoPickListed() {
    std::size_t pick = 0;
    if (view->ListKind() == ConsoleTextBoxView::SeasonList) {
        const std::size_t n = Decide(DecisionScript::Kind::Season).number;
        if (n > view->Questions().size())
            return Fail("The script picks season " + std::to_string(n) + " of " + std::to_string(view->Questions().size()));
        pick = n - 1;
    }
    view->Pick(pick);
}

// The numbers accepted here must match the lists FollowMessage prints. An empty line takes a
// default: no for a confirm, continue at a chapter end, stop at an episode end. Anything
// unrecognised prints a hint and leaves the panel open.
void StorySession::AnswerModal(const std::string& line) {
    const auto& panels = layer.panels;
    const bool yes = line == "1" || line == "y" || line == "yes";
    if (Shown(panels.confirm)) {
        if (yes) panels.confirm->OnOK();
        else if (line.empty() || line == "2" || line == "n" || line == "no") panels.confirm->OnCancel();
        else std::printf("    (1 or 2)\n");
    } else if (Shown(panels.chapterEnd)) {
        if (line == "1") panels.chapterEnd->OnRestart();
        else if (line.empty() || line == "2") panels.chapterEnd->OnContinue();
        else if (line == "3") panels.chapterEnd->OnDramaList();
        else std::printf("    (1, 2 or 3)\n");
    } else if (Shown(panels.gameEnd)) {
        if (line == "1") panels.gameEnd->OnRestartChapter();
        else if (line == "2") panels.gameEnd->OnRestartEpisode();
        else if (line.empty() || line == "3") panels.gameEnd->OnDramaList();
        else if (line == "4" && SeasonButtonShown(*panels.gameEnd)) panels.gameEnd->OnSelectSeason();
        else std::fputs(SeasonButtonShown(*panels.gameEnd) ? "    (1, 2, 3 or 4)\n" : "    (1, 2 or 3)\n", stdout);
    } else if (line.empty()) {
        bridge->CancelTopModal(); // Enter presses OK
    } else {
        std::printf("    (press Enter)\n");
    }
}

void StorySession::TapOn(Host::Component& element) {
    Host::Vec2 at = layer.ScreenCenter(*element.GetGameObject());
    Host::Input::QueuePointer(true, at);
    Host::Input::QueuePointer(false, at);
}

// The follow calls come before the autoplay check, so a human player also gets the terminal prints
// and arrow-key selection.
void StorySession::Update() {
    if (!view || finished) return;
    view->Update(Host::Time::DeltaTime());
    if (host) host->Update();
    FollowChoices();
    bool playingGame = FollowQuickTimeGame();
    FollowMessage();
    if (!options.autoplay) return;
    idle += Host::Time::DeltaTime();
    // During a quick-time game the wait is a third: 0.6 seconds becomes 0.2, so that taps come
    // fast enough to count. Setting `idle` to zero afterwards, rather than subtracting the delay,
    // means a long frame causes one move and not a burst.
    if (idle < (playingGame ? options.autoDelay / 3 : options.autoDelay)) return;
    idle = 0;
    // The backlog closes; a message of the loading layer or the menus comes first (it stands over
    // the story), then what the in-game layer asks, then a list only the terminal shows.
    if (BacklogShown()) return bridge->CloseBacklog();
    if (!view->Modal().empty()) {
        view->Pick(0);
        return;
    }
    // `idle` is already reset here, so autoplay looks again only after another full delay.
    if (options.screensAsking && options.screensAsking()) return;
    if (AutoPress()) return;
    // Reached only when the in-game layer asks nothing, so these questions are ones that just the
    // terminal shows.
    if (!view->Questions().empty()) return AutoPickListed();
    // Otherwise tap: it completes the typing, continues a line, or counts in a quick-time game
    // (unless the script lets that game fail).
    if (playingGame && qteFail) return;
    if (Player::Engine::IsRunning()) Tap();
}

// Each line is used by the first thing that wants it: the backlog, an in-game modal, a terminal
// message or list, and last the story itself. While the backlog is open, any line only closes it.
void StorySession::OnConsoleLine(const std::string& line) {
    if (!view || finished) return;
    if (host && host->BacklogVisible()) {
        bridge->CloseBacklog();
        return;
    }
    if (layer.modals && layer.modals->HasModals()) return AnswerModal(line);
    // A single entry is a plain message. With more entries an empty line is no answer, and a
    // number is required.
    if (view->Modal().size() == 1 && line.empty()) {
        view->Pick(0); // Enter closes a message
        return;
    }
    if (!view->Modal().empty() || !view->Questions().empty()) {
        char* end = nullptr;
        long n = std::strtol(line.c_str(), &end, 10);
        // `end` still at the start means no digits were read, as for "abc". Testing n >= 1 before
        // the cast keeps 0 and negative numbers from wrapping to huge indexes; "2" becomes
        // Pick(1).
        if (end != line.c_str() && n >= 1 && view->Pick(static_cast<std::size_t>(n - 1))) return;
        std::printf("    (type the number of a choice)\n");
        return;
    }
    // With nothing open, any text counts as a tap, not just Enter.
    Tap();
}

void StorySession::OnInput(const std::string&) {}

// The question is matched by purchaseId alone and the first match is printed. The result is true
// whether or not one was found.
bool StorySession::OnChoice(const std::string&, const std::string&, const std::string& purchaseId) {
    // Taken on screen or in the terminal: the terminal shows which.
    if (view)
        for (const auto& q : view->Questions())
            if (q.purchaseId == purchaseId) {
                std::printf("  > %s\n\n", q.text.c_str());
                break;
            }
    return true;
}

void StorySession::OnChapterEnd(const std::string& commandId) {
    // The end of the episode's last chapter ends the episode, as against a server.
    if (episode && chapterIndex + 1 >= episode->chapters.size()) return OnEpisodeEnd(commandId);
    std::printf("\n-- end of chapter --\n\n");
    auto self = Weak<StorySession>();
    auto restart = [self] {
        if (auto s = self.lock()) {
            // Has to come before PlayChapter, which copies the engine's variables into `carried`;
            // otherwise changes made during the chapter would become its new starting state.
            Player::Engine::Variables() = s->carried; // as the chapter began
            s->PlayChapter(s->chapterIndex);
            s->CloseModalsLater();
        }
    };
    auto next = [self] {
        if (auto s = self.lock()) {
            // No restore here, unlike the restart: the variables as they stand now carry over into
            // the next chapter.
            s->PlayChapter(s->chapterIndex + 1);
            s->CloseModalsLater();
        }
    };
    auto stop = [self] {
        if (auto s = self.lock()) s->finished = true;
    };
    bridge->ShowChapterEnd(true, restart, next, stop);
}

void StorySession::OnJumpToChapter(const std::string&, const std::string& chapterId) {
    std::printf("\n-- end of chapter --\n\n");
    // Posted so that the chapter changes after this listener call has returned to the engine. The
    // jump asks nothing, and the current variables go along to the target chapter.
    Host::Loop::Post([self = Weak<StorySession>(), chapterId] {
        auto s = self.lock();
        if (!s || !s->episode) return;
        for (std::size_t i = 0; i < s->episode->chapters.size(); ++i)
            if (s->episode->chapters[i]->id == chapterId) {
                s->PlayChapter(i);
                s->CloseModalsLater();
                return;
            }
        s->Fail("The story names a chapter it does not have: " + chapterId);
    });
}

// Reached from the engine, from the end of the last chapter, and from PlayChapter when the index
// runs past the end. The id is not used.
void StorySession::OnEpisodeEnd(const std::string&) {
    std::printf("\n== The End ==\n");
    std::fflush(stdout);
    auto self = Weak<StorySession>();
    auto restartChapter = [self] {
        if (auto s = self.lock()) {
            Player::Engine::Variables() = s->carried;
            s->PlayChapter(s->chapterIndex);
            s->CloseModalsLater();
        }
    };
    auto restartEpisode = [self] {
        if (auto s = self.lock()) {
            // Cleared before PlayChapter(0) so that `carried` starts out empty; the player name is
            // written back when the chapter loads. The backlog goes too, so lines from the
            // previous run are not kept.
            Player::Engine::Variables().clear();
            if (s->backlog) s->backlog->Clear();
            s->PlayChapter(0);
            s->CloseModalsLater();
        }
    };
    auto stop = [self] {
        if (auto s = self.lock()) s->finished = true;
    };
    // One episode is played: no season to select.
    bridge->ShowGameEnd(restartChapter, restartEpisode, nullptr, stop);
}

void StorySession::OnTextBoxHidden(bool) {}

} // namespace Quillora::PlayerApp
