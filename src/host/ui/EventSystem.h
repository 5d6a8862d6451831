#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/Component.h"
#include "host/ui/EventData.h"
#include "host/ui/UIEvent.h"

namespace Host::UI {

class Canvas;

// Finds the raycast-target graphics of its canvas under a screen point, topmost first (the
// reverse of drawing order), skipping those below a canvas group that blocks no raycasts.
// Subclasses may narrow or widen what is hit.
class GraphicRaycaster : public Component {
public:
    virtual void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results);
    Canvas* GetCanvas() const;
    // The camera of the canvas (null: none, nothing is hit).
    const Camera* EventCamera() const;

    // Enabled raycasters in the order they were enabled.
    static const std::vector<GraphicRaycaster*>& All();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Collect(GameObject& object, Vec2 point, const Camera& camera, float sortKey, int& order,
                 std::vector<RaycastResult>& results);
};

// Turns the frame's input into UI events. Pointers (the mouse, or each finger when fingers are
// down) are raycast each frame: a press goes to the nearest pointer-down handler up the tree from
// the topmost hit (else the click handler), a release over the same click handler clicks it, a
// move past the drag threshold starts a drag, the wheel scrolls what is under the mouse. The
// keyboard drives the selection: arrows move it (selecting one when there is none), Enter and
// Space submit it, Escape cancels it and, when nothing takes that, runs onBack; Page Up and Page
// Down go to a page handler. One event system is current: the last enabled.
class EventSystem : public Component {
public:
    static EventSystem* Current();

    GameObject* GetCurrentSelectedGameObject() const;
    void SetSelectedGameObject(GameObject* object);
    // Selected by the first arrow key when nothing is selected (else the selectable enabled last).
    void SetFirstSelectedGameObject(GameObject* object);

    float dragThreshold = 10;
    bool sendNavigationEvents = true;
    // Escape that no selected object took.
    UIEvent<> onBack;

    // Every hit at a screen point, topmost first.
    static void RaycastAll(Vec2 screenPosition, std::vector<RaycastResult>& results);
    // Whether the mouse or any finger (those that went down this frame included) is over a
    // raycast target, now or when this frame's events were handled. What the story engine asks
    // before it takes a tap.
    static bool IsPointerOverUI();

    // Handles this frame's input (Update does it once a frame).
    void Process();

    // Page Up / Page Down targets when neither the hovered nor the selected object takes them:
    // the last registered that is active.
    static void AddPageTarget(Component* target);
    static void RemovePageTarget(Component* target);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override { Process(); }

private:
    PointerEventData& Pointer(int id);
    void ProcessPointer(PointerEventData& data, Vec2 position, bool pressed, bool released, bool held, bool touch);
    void ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch);
    void ProcessDrag(PointerEventData& data);
    void ProcessKeys();
    void HandleEnterExit(PointerEventData& data, GameObject* newEnter);
    void Raycast(PointerEventData& data);

    std::vector<PointerEventData> pointers;
    std::vector<RaycastResult> hits;
    std::weak_ptr<GameObject> selected;
    std::weak_ptr<GameObject> firstSelected;
    std::uint64_t processedFrame = ~0ull;
    bool overUIThisFrame = false;
};

} // namespace Host::UI
