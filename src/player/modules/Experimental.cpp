/*
 * Carries out the TextBoxLeftMargin command. Apply schedules an event that moves the layout node
 * given to SetTextBoxRect, and returns false for other commands. The module registers with the
 * engine while enabled and does no work per frame.
 */
#include "player/modules/Experimental.h"

#include "host/core/GameObject.h"
#include "player/engine/Engine.h"
#include "player/story/StoryCommands.h"
#include "player/engine/Timeline.h"

namespace Quillora::Player {

void Experimental::OnEnable() { Engine::RegisterModule(Weak<Experimental>().lock(), false, 0); }
void Experimental::OnDisable() { Engine::UnregisterModule(this); }

void Experimental::SetActive(bool active) {
    if (auto* object = GetGameObject()) object->SetActive(active);
}

void Experimental::CollectResources(const CommandList&, ResourceCollector&) {}

bool Experimental::Apply(Timeline& timeline, const CommandPtr& command, AssetSource&) {
    auto margin = std::dynamic_pointer_cast<Commands::Experimental::TextBoxLeftMargin>(command);
    if (!margin) return false;
    // Also applied when a jump replays the block, so the last margin before the target holds.
    timeline.AddEvent(margin->id, margin->startTime, [self = Weak<Experimental>(), margin](float) {
        auto module = self.lock();
        if (!module) return;
        if (auto node = module->_textBoxRect.lock()) {
            Host::Vec3 position = node->GetLocalPosition();
            // The value replaces x instead of being added, so replaying the event gives the same
            // position. With a value of 40, (10, 5, 0) becomes (40, 5, 0).
            position.x = margin->value;
            node->SetLocalPosition(position);
        }
    });
    return true;
}

void Experimental::OnTimelineStart(Timeline&, const CommandList&, AssetSource&) {}
void Experimental::UpdateModule(Timeline&, float) {}

} // namespace Quillora::Player
