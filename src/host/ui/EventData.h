#pragma once

#include <array>
#include <memory>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Math.h"

namespace Host {
class Camera;
}

namespace Host::UI {

class Graphic;
class GraphicRaycaster;

// One hit of a raycast: the object and graphic hit, which raycaster found it and the order keys
// (larger: nearer the viewer).
struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    GraphicRaycaster* raycaster = nullptr;
    float sortKey = 0;  // the camera depth of the raycaster's canvas
    int depth = 0;      // draw order within the canvas
    Vec2 screenPosition;
};

enum class MoveDirection { None, Left, Up, Right, Down };

// The state of one pointer (the mouse, id -1, or a finger by its id) between its events.
struct PointerEventData {
    int pointerId = -1;
    Vec2 position;
    Vec2 delta;
    Vec2 pressPosition;
    Vec2 scrollDelta;
    GameObject* pointerEnter = nullptr;
    GameObject* pointerPress = nullptr;    // what got the press (or will get the click)
    GameObject* rawPointerPress = nullptr; // what was hit at the press
    GameObject* pointerDrag = nullptr;     // what gets the drag
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    const Camera* pressEventCamera = nullptr;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    bool used = false;
    // Weak handles of the above, so an object destroyed between frames is never touched.
    std::weak_ptr<GameObject> enterHandle, pressHandle, rawPressHandle, dragHandle;
};

// Keyboard events: the direction of an arrow key, or none.
struct AxisEventData {
    MoveDirection moveDir = MoveDirection::None;
    bool used = false;
};

// Handlers: components implementing them get the event on their object (the nearest object up
// the tree that has a handler of the kind).
class IPointerEnterHandler { public: virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
class IPointerExitHandler { public: virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
class IPointerDownHandler { public: virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
class IPointerUpHandler { public: virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
class IPointerClickHandler { public: virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
class IInitializePotentialDragHandler { public: virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData&) = 0; };
class IBeginDragHandler { public: virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
class IDragHandler { public: virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
class IEndDragHandler { public: virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
class IScrollHandler { public: virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData&) = 0; };
class ISelectHandler { public: virtual ~ISelectHandler() = default; virtual void OnSelect() = 0; };
class IDeselectHandler { public: virtual ~IDeselectHandler() = default; virtual void OnDeselect() = 0; };
class IMoveHandler { public: virtual ~IMoveHandler() = default; virtual void OnMove(AxisEventData&) = 0; };
class ISubmitHandler { public: virtual ~ISubmitHandler() = default; virtual void OnSubmit() = 0; };
class ICancelHandler { public: virtual ~ICancelHandler() = default; virtual void OnCancel() = 0; };
// Page Up (+1) and Page Down (-1) for scrolling views.
class IPageHandler { public: virtual ~IPageHandler() = default; virtual void OnPage(int direction) = 0; };

class ExecuteEvents {
public:
    // Whether an active, enabled component of the object implements the handler.
    template <class H>
    static bool CanHandle(const GameObject* object) {
        if (!object || !object->ActiveInHierarchy()) return false;
        for (const auto& c : object->GetComponents())
            if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return true;
        return false;
    }
    // The object itself or its nearest ancestor that handles the event.
    template <class H>
    static GameObject* GetEventHandler(GameObject* object) {
        for (GameObject* o = object; o; o = o->GetParent())
            if (CanHandle<H>(o)) return o;
        return nullptr;
    }
    // Calls every handler of the object; true when there was one. A handler may destroy the
    // object: the components are held while they run.
    template <class H, class F>
    static bool Execute(GameObject* object, F&& call) {
        if (!object || !object->ActiveInHierarchy()) return false;
        // Held in a small fixed array (a longer list spills into a vector), so events cost no
        // allocation in the usual case.
        std::array<std::shared_ptr<Component>, 8> few;
        std::vector<std::shared_ptr<Component>> more;
        std::size_t count = 0;
        for (const auto& c : object->GetComponents()) {
            if (!dynamic_cast<H*>(c.get()) || !c->IsActiveAndEnabled()) continue;
            if (count < few.size()) few[count] = c;
            else more.push_back(c);
            ++count;
        }
        auto run = [&](const std::shared_ptr<Component>& c) {
            if (c->IsActiveAndEnabled()) call(*dynamic_cast<H*>(c.get()));
        };
        for (std::size_t i = 0; i < count && i < few.size(); ++i) run(few[i]);
        for (const auto& c : more) run(c);
        return count > 0;
    }
    // Execute on the nearest handler up the tree; the object that handled it, or null.
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* object, F&& call) {
        GameObject* handler = GetEventHandler<H>(object);
        if (handler) Execute<H>(handler, std::forward<F>(call));
        return handler;
    }
};

} // namespace Host::UI
