#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/controller/ShellServices.h"
#include "ui/menu/MenuLayer.h"

namespace Quillora::Player::UI {
class IMinigame;
class MenuController;
} // namespace Quillora::Player::UI

namespace Quillora::Player::Tellcore {

class AnalyticsTracker;

// The shell's screens as the app controller sees them: the loading layer, the text table, the
// menus (the menu controller over the built menu screens) and the mini-game registry, on the menu
// and loading layers this shell builds. Every message, list and prompt shown on a screen is also
// written to the console, so a reader in the terminal and the logs of a headless run see it.
// For runs without a reader, AutoPress answers what is shown as a reader going straight ahead
// would. Main thread only; one per run.
class ScreenShell {
public:
    // Where the mirrored texts go (default: standard output).
    using Console = std::function<void(const std::string& text)>;

    // Builds the layers (the default font must be loaded) and sends the menu's screen tags to the
    // crash report's "ui" value.
    explicit ScreenShell(Console console = nullptr);
    ~ScreenShell();
    ScreenShell(const ScreenShell&) = delete;
    ScreenShell& operator=(const ScreenShell&) = delete;

    std::shared_ptr<ShellLoading> Loading();
    std::shared_ptr<ShellTexts> Texts();
    // The menu, made on the first call; its metrics and review scores go to the tracker (may be null).
    std::shared_ptr<ShellMenu> Menu(std::shared_ptr<AnalyticsTracker> tracker);
    std::shared_ptr<ShellMinigames> Minigames();
    // The registration point of the app's mini-games: the shell keeps the game and registers it
    // under its name until the shell goes.
    void AddMinigame(std::shared_ptr<UI::IMinigame> game);
    // Builds the app's own mini-games (the slot machine, under "slot"), hidden until started; once.
    void RegisterAppMinigames();

    // ---- autoplay ----
    // One press on what is shown, topmost first: OK on messages and bonuses, the first entry of a
    // list, the name as it stands, yes on questions, no on offers (not enough rubies, review, house
    // ad), the season `seasonChoice` names. Nothing while the loading screen or the spinner keeps the
    // reader from the menus. False when there was nothing to press.
    bool AutoPress();
    // A line the reader typed in the terminal, for what is shown: Enter presses OK (and keeps a
    // name), a number picks a list entry or season, 1/y or 2/n answer a question, other text is a
    // new name. False when nothing of the shell's is shown (the line is the story's).
    bool Answer(const std::string& line);
    // True when AutoPress has something to press.
    bool Asking() { return Press(true); }
    // Presses once what is shown has waited `autoDelay` seconds.
    void Autoplay(float deltaSeconds);
    // The season to take from a season list, 1-based (out of range: the first); asked once per list.
    std::function<int()> seasonChoice;
    float autoDelay = 0.3f;

    const UI::MenuLayer& Layer() const { return layer; }
    // The menu controller, once Menu made it.
    UI::MenuController* Controller() const;

private:
    struct Parts;
    // A press, or with dryRun only whether there is something to press.
    bool Press(bool dryRun);
    UI::MenuLayer layer;
    std::shared_ptr<Parts> parts;
    float idle = 0;
    bool seasonAnswered = false;
};

} // namespace Quillora::Player::Tellcore
