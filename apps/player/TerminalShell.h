#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ConsoleTextBoxView.h"
#include "app/controller/ShellServices.h"

namespace Quillora::PlayerApp {

// Terminal stand-ins for the shell's screens until they exist: the loading layer, the text table,
// the menus, the in-game bridge and an empty mini-game registry. Messages, lists and questions
// go to the console view, where the autoplay or the reader answers them like story choices.
struct TerminalShell {
    std::shared_ptr<ConsoleTextBoxView> view;
    std::function<void()> onEpisodeEnd; // the in-game episode end: the player stops

    std::shared_ptr<Player::Tellcore::ShellLoading> Loading();
    std::shared_ptr<Player::Tellcore::ShellTexts> Texts();
    std::shared_ptr<Player::Tellcore::ShellMenu> Menu();
    std::shared_ptr<Player::Tellcore::GameUIBridge> Bridge();
    std::shared_ptr<Player::Tellcore::ShellMinigames> Minigames();

private:
    std::shared_ptr<Player::Tellcore::ShellLoading> loading;
    std::shared_ptr<Player::Tellcore::ShellTexts> texts;
    std::shared_ptr<Player::Tellcore::ShellMenu> menu;
    std::shared_ptr<Player::Tellcore::GameUIBridge> bridge;
    std::shared_ptr<Player::Tellcore::ShellMinigames> minigames;
};

} // namespace Quillora::PlayerApp
