/*
 * Extends the base hit test with a visual mark where a press lands. Raycast first lets the base
 * class fill the results, then asks PressTime whether this pointer went down in the current frame.
 * lastClickTime carries the last handled press between calls, so repeated raycasts of one press
 * spawn a single copy.
 */
#include "ui/menu/controller/GraphicRaycasterFX.h"

#include <algorithm>

#include "host/core/Input.h"
#include "host/core/Time.h"
#include "host/render/Camera.h"

namespace Quillora::Player::UI {

// Zero means no press; the + 1 turns frame 0 into 1, which already exceeds the initial
// lastClickTime of 0.
double GraphicRaycasterFX::PressTime(int pointerId) {
    bool pressed = false;
    if (pointerId < 0) {
        pressed = Host::Input::GetPointerDown();
    } else {
        for (int i = 0; i < Host::Input::TouchCount(); ++i) {
            Host::Touch touch = Host::Input::GetTouch(i);
            if (touch.fingerId == pointerId && touch.began) pressed = true;
        }
    }
    // The frame stands for the press time: every raycast of that frame sees the same one.
    return pressed ? static_cast<double>(Host::Time::FrameCount()) + 1 : 0;
}

void GraphicRaycasterFX::Raycast(const Host::UI::PointerEventData& data, std::vector<Host::UI::RaycastResult>& results) {
    GraphicRaycaster::Raycast(data, results);
    const double clickTime = PressTime(data.pointerId);
    // The event system raycasts many times for one press (holding, dragging): one mark a press.
    if (clickTime <= lastClickTime) return;
    if (spawnEffects && effect) {
        Host::GameObject& self = *GetGameObject();
        const Host::Camera* camera = mainCamera ? mainCamera : EventCamera();
        Host::Vec3 screen{data.position.x, data.position.y, 0};
        Host::Vec3 world = camera ? camera->ScreenToWorldPoint(screen) : screen;
        if (auto copy = effect(&self)) {
            Host::Vec3 local = self.InverseTransformPoint(world);
            copy->SetLocalPosition({local.x, local.y, 1});
            copy->SetLayer(self.GetLayer());
            // Expired entries go before the new one is added, so the list doesn't grow with every
            // past press.
            spawned.erase(std::remove_if(spawned.begin(), spawned.end(), [](const auto& w) { return w.expired(); }),
                          spawned.end());
            spawned.push_back(copy);
        }
    }
    // Set even when nothing was spawned, so the press still counts as handled.
    lastClickTime = clickTime;
}

} // namespace Quillora::Player::UI
