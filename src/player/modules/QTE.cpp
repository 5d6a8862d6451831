/*
 * Turns quick-time commands into timed timeline events and plays the games they start. Apply
 * schedules the event; when it fires, StartGame keeps the game with its two jump targets, and
 * UpdateModule then steps it with the frame's input until it finishes and jumps to the target of
 * the outcome. One game at most is held at a time, and OnTimelineStart drops it together with its
 * targets.
 */
#include "player/modules/QTE.h"

#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/core/Log.h"
#include "player/engine/Engine.h"
#include "player/story/StoryCommands.h"
#include "player/engine/Timeline.h"
#include "resources/AssetCache.h"
#include "resources/TextureLoader.h"

namespace Quillora::Player {

namespace {
// An empty id becomes no target, and UpdateModule then ends the game without a jump.
std::optional<std::string> Target(const std::string& id) {
    if (id.empty()) return std::nullopt;
    return id;
}
} // namespace

// The game is asked for its end only after the step, so a press in the last frame still counts:
// with 2 of 3 presses made, 0.01 left and a step of 0.02, the game ends in success.
void CountGame::Step(float deltaTime, bool pressed) {
    if (pressed) ++presses;
    timeLeft -= deltaTime;
}

void QTE::OnEnable() { Engine::RegisterModule(Weak<QTE>().lock(), false, -100); }
void QTE::OnDisable() { Engine::UnregisterModule(this); }

void QTE::SetActive(bool active) {
    if (auto* object = GetGameObject()) object->SetActive(active);
}

void QTE::CollectResources(const CommandList& commands, ResourceCollector& collector) {
    for (const auto& command : commands) {
        auto rythm = std::dynamic_pointer_cast<Commands::QTE::Rythm>(command);
        if (!rythm) continue;
        for (const auto& frame : rythm->frames) collector.Add<TextureLoader>(frame, {});
    }
}

bool QTE::Apply(Timeline& timeline, const CommandPtr& command, AssetSource&) {
    // The events hold the module weakly, so one that fires after the module is gone does nothing;
    // the shared command keeps its ids alive until then.
    auto self = Weak<QTE>();
    if (auto rythm = std::dynamic_pointer_cast<Commands::QTE::Rythm>(command)) {
        timeline.AddEvent(rythm->id, rythm->startTime, [self, rythm](float) {
            if (auto module = self.lock()) module->StartGame(std::make_unique<RythmGame>(), rythm->nextID, rythm->failID);
        });
        timeline.AddSegment();
        return true;
    }
    if (auto count = std::dynamic_pointer_cast<Commands::QTE::Count>(command)) {
        timeline.AddEvent(count->id, count->startTime, [self, count](float) {
            if (auto module = self.lock())
                module->StartGame(std::make_unique<CountGame>(count->count, count->time), count->nextID, count->failID);
        });
        timeline.AddSegment();
        return true;
    }
    return false;
}

void QTE::StartGame(std::unique_ptr<QTEGame> newGame, const std::string& success, const std::string& fail) {
    // A replay up to a later command has passed the game: playing it again would jump away.
    if (Engine::IsReplaying()) return;
    game = std::move(newGame);
    successId = Target(success);
    failId = Target(fail);
}

void QTE::OnTimelineStart(Timeline&, const CommandList&, AssetSource&) {
    game.reset();
    successId.reset();
    failId.reset();
}

void QTE::UpdateModule(Timeline&, float dt) {
    if (!game) return;
    game->Step(dt, WasPressed());
    if (!game->IsFinished()) return;
    bool success = game->IsSuccess();
    std::string message = FinishedMessage;
    // FinishedMessage must contain {0}: without it find gives npos and replace throws.
    message.replace(message.find("{0}"), 3, success ? "True" : "False");
    Host::Log::Debug(message); // a developer's trace, not a line for the reader
    // A copy, so the jump keeps its string even if OnTimelineStart clears the members meanwhile.
    std::optional<std::string> target = success ? successId : failId;
    game.reset(); // the outcome is acted on once
    if (target) Engine::Jump(*target, true, nullptr);
}

bool QTE::WasPressed() {
    if (Host::Input::GetKeyDown(Host::Key::Space)) return true;
    if (!Host::Input::GetPointerDown()) return false;
    Host::Vec2 p = Host::Input::PointerPosition();
    // The far edges are exclusive: on a screen 800 wide, x = 799.5 counts and 800 does not.
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(Host::Screen::Width()) &&
           p.y < static_cast<float>(Host::Screen::Height());
}

} // namespace Quillora::Player
