#pragma once

#include <functional>
#include <string>

namespace Quillora::Player::UI {

// A mini-game the app contains, started and fed only through the registry.
class IMinigame {
public:
    // Receives a turn's prize: points (0 or less is a loss) and the prize symbol's name.
    using PrizeCallback = std::function<void(int points, std::string symbol)>;
    using RequestResult = std::function<void(PrizeCallback)>;

    virtual ~IMinigame() = default;
    virtual std::string Name() const = 0;
    // requestResult asks the caller for a turn's prize; onResult reports a finished turn; onExit
    // reports that the game has closed.
    virtual void StartGame(RequestResult requestResult, std::function<void()> onResult,
                           std::function<void()> onExit) = 0;
    virtual void Exit() = 0;
    virtual void SetAvailable(bool flag) = 0;
    virtual void SetPoints(int points) = 0;
};

} // namespace Quillora::Player::UI
