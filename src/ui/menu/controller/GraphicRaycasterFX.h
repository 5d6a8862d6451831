#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "host/core/GameObject.h"
#include "host/ui/EventSystem.h"

namespace Quillora::Player::UI {

// The pointer raycaster of a canvas that also leaves a mark where a press lands: one copy of the
// effect per press, under the raycaster's own object. The hit test is the base raycaster's.
class GraphicRaycasterFX : public Host::UI::GraphicRaycaster {
public:
    // Makes one copy of the effect under the given parent and starts it; the copy removes itself
    // when it has finished playing.
    using EffectFactory = std::function<std::shared_ptr<Host::GameObject>(Host::GameObject* parent)>;

    EffectFactory effect;
    bool spawnEffects = true;
    // The press time of the last press handled, counted in frames of the loop (from 1).
    double lastClickTime = 0;
    // Where screen points become world points; the canvas's camera when none is set.
    const Host::Camera* mainCamera = nullptr;

    void Raycast(const Host::UI::PointerEventData& data, std::vector<Host::UI::RaycastResult>& results) override;

    // The copies spawned so far (they stay children of this object until they remove themselves).
    const std::vector<std::weak_ptr<Host::GameObject>>& Spawned() const { return spawned; }

private:
    // The press time of a pointer in this frame: now when it went down this frame, else none.
    static double PressTime(int pointerId);
    std::vector<std::weak_ptr<Host::GameObject>> spawned;
};

} // namespace Quillora::Player::UI
