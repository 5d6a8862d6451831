#include "player/modules/General.h"

#include "host/core/GameObject.h"
#include "player/engine/Engine.h"
#include "player/story/StoryCommands.h"
#include "player/engine/Timeline.h"

namespace Quillora::Player {

namespace {

// Statements and jumps act only while the engine plays, and not while a jump replays earlier
// events of the block to rebuild its state (they ran when the block was first played).
bool MayAct() { return Engine::IsRunning() && !Engine::IsReplaying(); }

} // namespace

void General::OnEnable() { Engine::RegisterModule(Weak<General>().lock(), false, 0); }
void General::OnDisable() { Engine::UnregisterModule(this); }

void General::SetActive(bool active) {
    if (auto* object = GetGameObject()) object->SetActive(active);
}

void General::CollectResources(const CommandList&, ResourceCollector&) {}

bool General::Apply(Timeline& timeline, const CommandPtr& command, AssetSource&) {
    if (auto jump = std::dynamic_pointer_cast<Commands::Jump>(command)) {
        timeline.AddEvent(jump->id, jump->startTime, [jump](float) {
            if (MayAct()) Engine::Jump(jump->nextID, true, nullptr);
        });
        // What follows a jump is reached only by jumping to it.
        timeline.AddSegment();
        return true;
    }
    if (auto expression = std::dynamic_pointer_cast<Commands::Expression>(command)) {
        timeline.AddEvent(expression->id, expression->startTime, [expression](float) {
            if (MayAct()) Engine::ExecuteOnce(*expression, expression->expression);
        });
        return true;
    }
    if (auto condition = std::dynamic_pointer_cast<Commands::Condition>(command)) {
        timeline.AddEvent(condition->id, condition->startTime, [condition](float) {
            if (!MayAct()) return;
            bool holds = Engine::EvalCondition(condition->condition);
            Engine::Jump(holds ? condition->nextID : condition->elseID, true, nullptr);
        });
        timeline.AddSegment();
        return true;
    }
    return false;
}

void General::OnTimelineStart(Timeline&, const CommandList&, AssetSource&) {}
void General::UpdateModule(Timeline&, float) {}

} // namespace Quillora::Player
