#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ConsoleTextBoxView.h"

namespace Quillora::Player::Tellcore {
class AppController;
class ScreenShell;
} // namespace Quillora::Player::Tellcore

namespace Quillora::Player::UI {
class GameUIBridge;
}

namespace Quillora::PlayerApp {

class DecisionScript;
class TraceModule;
struct TerminalShell;

// The player against a content server: the app controller with the terminal's shell stand-ins.
// The server's addresses, the client secret and the links come from the settings file (see
// Host::ServiceSettings; the environment fills what it leaves empty), a --server URL overrides
// the addresses.
class ServerMode {
public:
    static constexpr const char* ApiUrlKey = "server.api_url";
    static constexpr const char* TokenUrlKey = "server.token_url";
    static constexpr const char* ClientIdKey = "server.client_id";
    static constexpr const char* ClientSecretKey = "server.client_secret";
    static constexpr const char* StorePageKey = "links.store_page";

    // True when the settings or the environment name a content server.
    static bool Configured();

    // The trace, when given, gets the checkpoints. With the session's on-screen bridge the in-game
    // panels, modals and choices show on screen (premium ones priced and bought through the
    // server); without one (no window) the terminal stand-in shows the chapter and episode end.
    ServerMode(std::string serverUrl, std::shared_ptr<ConsoleTextBoxView> view, std::shared_ptr<TraceModule> trace,
               std::shared_ptr<Player::UI::GameUIBridge> screen = nullptr);
    ~ServerMode();
    // With a window: the loading layer, texts, menus and mini-games on the shell's screens (the
    // terminal stand-ins otherwise); with a script, autoplay answers them. Before Start.
    void UseScreens(std::shared_ptr<DecisionScript> autoplay);
    // Shapes the window for the chapter about to play (true: landscape); set before Start.
    std::function<void(bool landscape)> setOrientation;
    // Creates the app controller (the start sequence begins); false when it cannot start.
    bool Start();
    // A line typed in the terminal: true when the shell's screens took it.
    bool ConsoleLine(const std::string& line);
    // True while autoplay has something of the shell's screens to answer.
    bool ScreensAsking() const;
    // Once a frame, before rendering.
    void Frame();
    bool Finished() const { return finished; }
    // A chapter reached its resume point.
    bool Played() const { return played; }

private:
    std::string serverUrl;
    std::unique_ptr<TerminalShell> shell;
    std::unique_ptr<Player::Tellcore::ScreenShell> screens;
    std::shared_ptr<TraceModule> trace;
    std::shared_ptr<Player::UI::GameUIBridge> screen;
    std::unique_ptr<Player::Tellcore::AppController> controller;
    bool finished = false;
    bool played = false;
    bool autoplayScreens = false;
};

} // namespace Quillora::PlayerApp
