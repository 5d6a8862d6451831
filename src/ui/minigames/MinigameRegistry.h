#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/minigames/IMinigame.h"

namespace Quillora::Player::UI {

// The process-wide table of the app's mini-games by name. Games register themselves when they wake
// and stay registered for the run; the registry does not own them.
class MinigameRegistry {
public:
    static constexpr const char* DuplicateError = "Error: minigame {0} is already registered at Minigames";

    // A taken name keeps the first game and logs DuplicateError. The flag is not used.
    static void Register(IMinigame* game, bool flag = false);
    static std::vector<std::string> GetNames();
    // Nothing for an empty or unknown name. Otherwise the game becomes current, is started (its
    // onExit first clears current) and is given the last known points balance.
    static void StartGame(const std::string& name, IMinigame::RequestResult requestResult,
                          std::function<void()> onResult, std::function<void()> onExit);
    // True from StartGame until the game reports that it has closed.
    static bool IsPlaying();
    // Asks the current game to close. current stays set until the game's onExit arrives, since a
    // game may refuse (an animation runs) and is then still on screen.
    static void Exit();
    static void SetAvailable(bool flag);
    static void SetPoints(int points);
    static int Points();

    // Drops a game that is being destroyed (and clears current when it is that game), so the
    // table never points at a dead game.
    static void Forget(IMinigame* game);
    // Empties the table (tests only; the app never does).
    static void ResetForTests();
};

} // namespace Quillora::Player::UI
