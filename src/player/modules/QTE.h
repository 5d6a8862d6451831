#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/core/Component.h"
#include "player/engine/EngineModule.h"

namespace Quillora::Player {

// A running quick-time game, stepped once per frame.
class QTEGame {
public:
    virtual ~QTEGame() = default;
    virtual void Step(float deltaTime, bool pressed) = 0;
    virtual bool IsFinished() = 0;
    virtual bool IsSuccess() = 0;
};

// Press often enough before the time runs out; always runs its whole time.
class CountGame : public QTEGame {
public:
    CountGame(int count, float time) : count(count), timeLeft(time) {}
    void Step(float deltaTime, bool pressed) override;
    bool IsFinished() override { return timeLeft <= 0; }
    bool IsSuccess() override { return presses >= count; }

    int count = 0;
    float timeLeft = 0;
    int presses = 0;
};

// Takes no input and never ends by itself.
class RythmGame : public QTEGame {
public:
    void Step(float, bool) override {}
    bool IsFinished() override { return false; }
    bool IsSuccess() override { return true; }
};

// Quick-time events: the block waits while the player presses (pointer or space key) and goes on
// at the success or the failure target.
class QTE : public Host::Component, public EngineModule {
public:
    static constexpr const char* FinishedMessage = "finished! {0}";

    void SetActive(bool active) override;
    void CollectResources(const CommandList& commands, ResourceCollector& collector) override;
    bool Apply(Timeline& timeline, const CommandPtr& command, AssetSource& assets) override;
    void OnTimelineStart(Timeline& timeline, const CommandList& commands, AssetSource& assets) override;
    void UpdateModule(Timeline& timeline, float dt) override;

    // The primary pointer went down inside the screen this frame, or the space key did.
    static bool WasPressed();

    QTEGame* Game() const { return game.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void StartGame(std::unique_ptr<QTEGame> newGame, const std::string& success, const std::string& fail);

    std::unique_ptr<QTEGame> game;
    std::optional<std::string> successId;
    std::optional<std::string> failId;
};

} // namespace Quillora::Player
