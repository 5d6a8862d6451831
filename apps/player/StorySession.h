#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ConsoleTextBoxView.h"
#include "DecisionScript.h"
#include "LocalChoiceHost.h"
#include "ui/GameUILayer.h"
#include "host/core/Component.h"
#include "player/modules/ContentListener.h"
#include "player/story/DramaData.h"
#include "player/engine/Engine.h"

namespace Quillora::Player {
class BacklogRecorder;
} // namespace Quillora::Player

namespace Quillora::Player::UI {
class GameUIBridge;
} // namespace Quillora::Player::UI

namespace Quillora::PlayerApp {

// Plays one episode of a story folder built by storykit: reads the drama manifest through the
// current resource provider, then plays the episode's chapters one after another on the engine.
// The lines type out in the in-game text box over the stage (and are printed in the terminal);
// choices show in the in-game choice list, premium ones paid for with local rubies (LocalChoiceHost);
// popups, yes/no questions and the chapter-end and episode-end panels show on the in-game modal
// stack; the backlog button opens the lines read so far. The back key closes the backlog, else
// cancels the top modal, else turns auto mode off. With `autoplay` it taps and chooses by itself;
// otherwise the player taps, clicks and presses keys on screen or answers on standard input (Enter
// continues or closes a message, a number picks a choice or a panel's button).
class StorySession : public Host::Component, public Player::ContentListener {
public:
    struct Options {
        std::string episodeId; // empty: the first episode
        std::string playerName;
        bool autoplay = true;
        float autoDelay = 0.6f; // seconds the autoplay waits before each tap or choice
        // Only shows the dialogue and taps or answers: the app controller loads and plays the
        // chapters and listens to the engine.
        bool driveOnly = false;
        std::shared_ptr<ConsoleTextBoxView> view; // none: a view of its own
        // Autoplay's answers at decision points; none: its defaults.
        std::shared_ptr<DecisionScript> script;
        // Shapes the window before the episode plays (true: landscape): landscape when the screen
        // stands in landscape, else the drama's orientation. Not for driveOnly.
        std::function<void(bool landscape)> setOrientation;
        // True while the shell's screens (menus, loading layer) ask something over the story:
        // autoplay answers those first and leaves the in-game layer alone meanwhile.
        std::function<bool()> screensAsking;
    };

    explicit StorySession(Options options) : options(std::move(options)) {}

    // Builds the play scene: a scene object with the engine, its story modules and a session,
    // whose in-game layer and bridge exist once this returns.
    static StorySession* CreatePlayScene(Options options);

    bool Finished() const { return finished; }
    // The view the dialogue goes to (after Start).
    std::shared_ptr<ConsoleTextBoxView> View() const { return view; }
    const Player::UI::GameUILayer& Layer() const { return layer; }
    const std::shared_ptr<LocalChoiceHost>& ChoiceHost() const { return host; }
    const std::shared_ptr<Player::UI::GameUIBridge>& Bridge() const { return bridge; }
    // The back key: closes the backlog, else cancels the top modal, else turns auto mode off.
    void OnBack();
    bool Failed() const { return failed; }

    // ContentListener
    void OnInput(const std::string& nextId) override;
    bool OnChoice(const std::string& choiceId, const std::string& nextId, const std::string& purchaseId) override;
    void OnChapterEnd(const std::string& commandId) override;
    void OnJumpToChapter(const std::string& commandId, const std::string& chapterId) override;
    void OnEpisodeEnd(const std::string& commandId) override;
    void OnTextBoxHidden(bool hidden) override;

    // A line typed on standard input (from the main thread).
    void OnConsoleLine(const std::string& line);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void PlayChapter(std::size_t index);
    void LoadChapter(const std::string& path);
    void Fail(const std::string& message);
    void Tap();
    // Announces a quick-time game when it starts and its outcome when it ends; true while one runs.
    bool FollowQuickTimeGame();

    Options options;
    // Prints a modal once the in-game stack shows it; true while one is open.
    bool FollowMessage();
    void TapOn(Host::Component& element);
    // A line typed while an in-game modal is open.
    void AnswerModal(const std::string& line);
    // Autoplay's answer to what the in-game layer asks (a modal, a panel, the choices): true when
    // the layer asks something, answered now or waiting for an earlier answer to take effect.
    bool AutoPress();
    // Autoplay's answer to a list only the terminal shows (a season list, a language list).
    void AutoPickListed();
    // A press on a layer button: a tap on it when there is a screen, else its action.
    void Press(Host::Component& element, const std::function<void()>& action);
    bool BacklogShown() const;
    DecisionScript::Answer Decide(DecisionScript::Kind kind);
    // The choice list or panel autoplay answered last, while it still shows (no second answer).
    const void* answered = nullptr;
    // Autoplay ticks since the episode-end panel was answered "list" while it still shows.
    int listPressTicks = 0;
    bool qteFail = false;
    void LoadLocalLists();
    void CloseModalsLater();
    // Keys pick choices from the first one down.
    void FollowChoices();
    std::weak_ptr<Host::GameObject> firstChoice;

    std::shared_ptr<ConsoleTextBoxView> view;
    Player::UI::GameUILayer layer;
    std::shared_ptr<Player::UI::GameUIBridge> bridge;
    std::shared_ptr<Player::BacklogRecorder> backlog;
    std::shared_ptr<LocalChoiceHost> host;
    bool messagePrinted = false;
    std::shared_ptr<Player::Drama::DramaData> drama;
    std::shared_ptr<Player::Drama::DramaData::Episode> episode;
    std::size_t chapterIndex = 0;
    Player::Engine::VariableMap carried; // the variables a chapter starts from
    float idle = 0;
    bool inGame = false;
    bool gameWon = false;
    bool finished = false;
    bool failed = false;
};

} // namespace Quillora::PlayerApp
