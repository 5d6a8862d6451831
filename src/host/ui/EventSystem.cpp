/*
 * Turns polled input into calls on handler components. Process runs at most once per frame and
 * takes either the fingers or the mouse: each pointer is raycast, then press, hover, drag and
 * release work from the hit stored in its PointerEventData, and keys come last. That pointer state
 * lives from frame to frame, with a weak handle beside each stored object that Alive checks on a
 * later frame. Raycasters and event systems join shared static lists when enabled and leave them
 * when disabled.
 */
#include "host/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "host/core/Input.h"
#include "host/core/Time.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"
#include "host/ui/Selectable.h"

namespace Host::UI {
namespace {

std::vector<GraphicRaycaster*>& Raycasters() {
    static std::vector<GraphicRaycaster*> all;
    return all;
}

std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> all;
    return all;
}

// Entries are weak, so a target destroyed without being removed just fails to lock and is passed
// over.
std::vector<std::weak_ptr<Component>>& PageTargets() {
    static std::vector<std::weak_ptr<Component>> all;
    return all;
}

// The object behind a pointer field, or null once it is gone.
GameObject* Alive(GameObject* object, const std::weak_ptr<GameObject>& handle) {
    if (!object) return nullptr;
    auto held = handle.lock();
    if (!held || held.get() != object || object->IsDestroyPending()) return nullptr;
    return object;
}

// Field and handle change together, because Alive returns null when the handle does not lead to
// the object in the field.
void Assign(GameObject*& field, std::weak_ptr<GameObject>& handle, GameObject* value) {
    field = value;
    handle = value ? value->Weak() : std::weak_ptr<GameObject>{};
}

bool IsAncestorOrSelf(const GameObject* ancestor, const GameObject* object) {
    for (const GameObject* o = object; o; o = o->GetParent())
        if (o == ancestor) return true;
    return false;
}

std::vector<RaycastResult>& QueryHits() {
    static std::vector<RaycastResult> hits;
    return hits;
}

} // namespace

// ---- GraphicRaycaster ----

const std::vector<GraphicRaycaster*>& GraphicRaycaster::All() { return Raycasters(); }

void GraphicRaycaster::OnEnable() { Raycasters().push_back(this); }

void GraphicRaycaster::OnDisable() {
    auto& all = Raycasters();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

Canvas* GraphicRaycaster::GetCanvas() const {
    for (GameObject* o = GetGameObject(); o; o = o->GetParent())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

const Camera* GraphicRaycaster::EventCamera() const {
    Canvas* canvas = GetCanvas();
    return canvas ? canvas->GetWorldCamera() : nullptr;
}

// Walks the subtree depth first, an object before its children and earlier siblings before later
// ones. The counter is passed by reference and advances for each enabled graphic, hit or not, so
// depth is a position in drawing order: a panel at 0 with children at 1 and 2 gives the second
// child the largest depth.
void GraphicRaycaster::Collect(GameObject& object, Vec2 point, const Camera& camera, float sortKey, int& order,
                               std::vector<RaycastResult>& results) {
    if (!object.ActiveInHierarchy()) return;
    for (const auto& c : object.GetComponents()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->IsActiveAndEnabled()) continue;
        int at = order++;
        if (!g->IsRaycastTarget() || !g->Raycast(point, &camera) || !CanvasGroup::AllowsRaycasts(&object)) continue;
        RaycastResult r;
        r.gameObject = &object;
        r.graphic = g;
        r.raycaster = this;
        r.sortKey = sortKey;
        r.depth = at;
        r.screenPosition = point;
        results.push_back(r);
    }
    for (const auto& child : object.GetChildren()) Collect(*child, point, camera, sortKey, order, results);
}

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
    const Camera* camera = EventCamera();
    GameObject* object = GetGameObject();
    if (!camera || !object || !object->ActiveInHierarchy()) return;
    Vec2 p = data.position;
    // A point outside the camera's output hits nothing.
    if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(camera->PixelWidth()) || p.y >= static_cast<float>(camera->PixelHeight()))
        return;
    int order = 0;
    Collect(*object, p, *camera, camera->GetDepth(), order, results);
}

// ---- EventSystem ----

EventSystem* EventSystem::Current() { return Systems().empty() ? nullptr : Systems().back(); }

void EventSystem::OnEnable() { Systems().push_back(this); }

void EventSystem::OnDisable() {
    auto& all = Systems();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    pointers.clear();
}

GameObject* EventSystem::GetCurrentSelectedGameObject() const {
    auto held = selected.lock();
    return held && !held->IsDestroyPending() ? held.get() : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* old = GetCurrentSelectedGameObject();
    if (old == object) return;
    // Stored before the handlers run, so they already see the new selection when they ask for it.
    selected = object ? object->Weak() : std::weak_ptr<GameObject>{};
    if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (object) ExecuteEvents::Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::SetFirstSelectedGameObject(GameObject* object) {
    firstSelected = object ? object->Weak() : std::weak_ptr<GameObject>{};
}

void EventSystem::RaycastAll(Vec2 screenPosition, std::vector<RaycastResult>& results) {
    results.clear();
    PointerEventData data;
    data.position = screenPosition;
    for (GraphicRaycaster* r : Raycasters()) r->Raycast(data, results);
    // Camera depth decides first, then the raycaster, then the place within it. A hit with sortKey
    // 2 and depth 0 comes before one with sortKey 1 and depth 50. Without the raycaster step,
    // depths counted separately would be mixed between canvases of equal sortKey.
    std::sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortKey != b.sortKey) return a.sortKey > b.sortKey;
        if (a.raycaster != b.raycaster) return a.raycaster > b.raycaster; // any fixed order between canvases
        return a.depth > b.depth;
    });
}

// The stored flag answers first: a handler may have closed the object that was pressed, and a
// fresh raycast would then miss it. It counts only if Process ran this frame; otherwise, or when
// it is false, the mouse and then each finger are raycast anew. A mouse that merely hovers never
// sets the flag and is found this way.
bool EventSystem::IsPointerOverUI() {
    if (EventSystem* es = Current(); es && es->processedFrame == static_cast<std::uint64_t>(Time::FrameCount()) && es->overUIThisFrame)
        return true;
    auto& hits = QueryHits();
    RaycastAll(Input::PointerPosition(), hits);
    if (!hits.empty()) return true;
    for (int i = 0; i < Input::TouchCount(); ++i) {
        RaycastAll(Input::GetTouch(i).position, hits);
        if (!hits.empty()) return true;
    }
    return false;
}

void EventSystem::AddPageTarget(Component* target) {
    if (target) PageTargets().push_back(target->Weak<Component>());
}

void EventSystem::RemovePageTarget(Component* target) {
    std::erase_if(PageTargets(), [target](const std::weak_ptr<Component>& w) {
        auto held = w.lock();
        return !held || held.get() == target;
    });
}

// Finds the state of a pointer or adds a new one. Adding can move the vector's storage, so a
// reference from an earlier call must not be kept across a call with a new id.
PointerEventData& EventSystem::Pointer(int id) {
    for (auto& p : pointers)
        if (p.pointerId == id) return p;
    pointers.emplace_back();
    pointers.back().pointerId = id;
    return pointers.back();
}

void EventSystem::Raycast(PointerEventData& data) {
    RaycastAll(data.position, hits);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

// Sends only the difference between two hover chains. Moving from C in A/B/C to D in A/D shares A,
// so C and B get exits and D gets an enter, while A hears nothing. With no new object nothing is
// shared and the exits run up to the root.
void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
    GameObject* old = data.pointerEnter;
    if (old == newEnter) return;
    // Exits from the old object up to the first ancestor the new one shares, then enters down.
    GameObject* common = nullptr;
    for (GameObject* o = old; o; o = o->GetParent())
        if (IsAncestorOrSelf(o, newEnter)) {
            common = o;
            break;
        }
    for (GameObject* o = old; o && o != common; o = o->GetParent())
        ExecuteEvents::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    // Changed between the two loops: exit handlers still read the old object in pointerEnter,
    // enter handlers the new one.
    Assign(data.pointerEnter, data.enterHandle, newEnter);
    for (GameObject* o = newEnter; o && o != common; o = o->GetParent())
        ExecuteEvents::Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

// Handles the two ends of a press. ProcessPointer calls it once for the press and again, after the
// drag step, for the release, so a pointer that goes down and up within one frame gets both halves
// in order.
void EventSystem::ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch) {
    GameObject* current = data.pointerCurrentRaycast.gameObject;
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = {};
        data.dragging = false;
        data.used = false;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        // Pressing elsewhere takes the keyboard selection away.
        if (GameObject* sel = GetCurrentSelectedGameObject(); sel && ExecuteEvents::GetEventHandler<ISelectHandler>(current) != sel)
            SetSelectedGameObject(nullptr);
        if (touch) HandleEnterExit(data, current);
        GameObject* press =
            ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(current, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
        // Without a pointer-down handler the click handler is recorded instead, so the release can
        // still match it.
        if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        Assign(data.pointerPress, data.pressHandle, press);
        Assign(data.rawPointerPress, data.rawPressHandle, current);
        // Looked up apart from the press, so a press on an item can belong to the item and the
        // drag to a container around it.
        Assign(data.pointerDrag, data.dragHandle, ExecuteEvents::GetEventHandler<IDragHandler>(current));
        if (data.pointerDrag)
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                data.pointerDrag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    }
    if (released) {
        GameObject* press = Alive(data.pointerPress, data.pressHandle);
        if (press) ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        // Looked up from what lies under the pointer now. Pressed on A and released on B, the two
        // differ and no click is sent; released over another child of A, the lookup climbs to A
        // again and the click can go through.
        GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        if (press && press == clickHandler && data.eligibleForClick) {
            ++data.clickCount;
            ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        }
        if (GameObject* drag = Alive(data.pointerDrag, data.dragHandle); drag && data.dragging)
            ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        data.eligibleForClick = false;
        data.dragging = false;
        Assign(data.pointerPress, data.pressHandle, nullptr);
        Assign(data.rawPointerPress, data.rawPressHandle, nullptr);
        Assign(data.pointerDrag, data.dragHandle, nullptr);
        // A lifted finger leaves everything it had entered, while the mouse stays over the object
        // beneath it.
        HandleEnterExit(data, touch ? nullptr : current);
    }
}

// Begins a drag when the threshold is met and then reports movement. Distance is measured from the
// press position, not from the last frame, so slow movement adds up: with a threshold of 10, an
// offset of (6, 8) is sqrt(36 + 64) = 10 and starts the drag.
void EventSystem::ProcessDrag(PointerEventData& data) {
    GameObject* drag = Alive(data.pointerDrag, data.dragHandle);
    if (!drag) return;
    if (!data.dragging) {
        float dx = data.position.x - data.pressPosition.x, dy = data.position.y - data.pressPosition.y;
        if (!data.useDragThreshold || std::sqrt(dx * dx + dy * dy) >= dragThreshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            data.dragging = true;
        }
    }
    if (!data.dragging) return;
    // A drag takes the press away from what was pressed: no click follows.
    if (GameObject* press = Alive(data.pointerPress, data.pressHandle); press && press != drag) {
        // Only a press held by another object ends here. When one object takes both press and
        // drag, it keeps the press and may still get a click at the release.
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        Assign(data.pointerPress, data.pressHandle, nullptr);
        Assign(data.rawPointerPress, data.rawPressHandle, nullptr);
    }
    if (data.delta.x != 0 || data.delta.y != 0)
        ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::ProcessPointer(PointerEventData& data, Vec2 position, bool pressed, bool released, bool held, bool touch) {
    // Objects destroyed since the last frame drop out.
    if (!Alive(data.pointerEnter, data.enterHandle)) data.pointerEnter = nullptr;
    if (!Alive(data.pointerPress, data.pressHandle)) data.pointerPress = nullptr;
    if (!Alive(data.rawPointerPress, data.rawPressHandle)) data.rawPointerPress = nullptr;
    if (!Alive(data.pointerDrag, data.dragHandle)) data.pointerDrag = nullptr;
    // Computed before the stored position is overwritten. A press starts from zero, so the jump
    // from where the pointer was last seen is not taken for movement.
    data.delta = pressed ? Vec2{} : Vec2{position.x - data.position.x, position.y - data.position.y};
    data.position = position;
    Raycast(data);
    // Noted before the handlers of this pointer run, since one of them may hide the very object
    // that was hit.
    if ((pressed || held || released) && data.pointerCurrentRaycast.gameObject) overUIThisFrame = true;
    ProcessPress(data, pressed, false, touch);
    if (!touch || !released) {
        if (!touch) HandleEnterExit(data, data.pointerCurrentRaycast.gameObject);
        if (held || pressed) ProcessDrag(data);
    }
    if (released) {
        if (data.pointerDrag) ProcessDrag(data); // the last movement before the release
        ProcessPress(data, false, true, touch);
    }
}

void EventSystem::Process() {
    auto frame = static_cast<std::uint64_t>(Time::FrameCount());
    // A second call in the same frame does nothing, so presses and keys are not delivered twice.
    if (processedFrame == frame) return;
    processedFrame = frame;
    overUIThisFrame = false;
    if (Input::TouchCount() > 0) {
        for (int i = 0; i < Input::TouchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            PointerEventData& data = Pointer(t.fingerId);
            if (t.began) data.position = t.position;
            ProcessPointer(data, t.position, t.began, ended, !ended, true);
        }
        // Lifted fingers forget their state.
        std::erase_if(pointers, [](const PointerEventData& p) {
            // The mouse entry has id -1 and stays; a finger goes when its touch ends or is no
            // longer reported.
            if (p.pointerId < 0) return false;
            for (int i = 0; i < Input::TouchCount(); ++i) {
                Touch t = Input::GetTouch(i);
                if (t.fingerId == p.pointerId) return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            }
            return true;
        });
    } else {
        PointerEventData& mouse = Pointer(-1);
        ProcessPointer(mouse, Input::PointerPosition(), Input::GetPointerDown(), Input::GetPointerUp(), Input::GetPointer(), false);
        Vec2 scroll = Input::MouseScrollDelta();
        if (scroll.x != 0 || scroll.y != 0) {
            // Fetched again, since a handler run above can disable this system, which empties the
            // pointer list; Pointer then adds a fresh entry.
            PointerEventData& m = Pointer(-1);
            m.scrollDelta = scroll;
            ExecuteEvents::ExecuteHierarchy<IScrollHandler>(m.pointerCurrentRaycast.gameObject,
                                                            [&](IScrollHandler& h) { h.OnScroll(m); });
            m.scrollDelta = {};
        }
    }
    if (sendNavigationEvents) ProcessKeys();
}

void EventSystem::ProcessKeys() {
    GameObject* sel = GetCurrentSelectedGameObject();
    if (sel && !sel->ActiveInHierarchy()) sel = nullptr;
    if (sel && (Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::Space)))
        ExecuteEvents::Execute<ISubmitHandler>(sel, [](ISubmitHandler& h) { h.OnSubmit(); });
    if (Input::GetKeyDown(Key::Escape)) {
        // Execute reports whether a handler existed, not what it did, so a selected object with a
        // cancel handler keeps Escape from onBack.
        bool taken = sel && ExecuteEvents::Execute<ICancelHandler>(sel, [](ICancelHandler& h) { h.OnCancel(); });
        if (!taken) onBack.Invoke();
    }
    MoveDirection dir = Input::GetKeyDown(Key::Left)    ? MoveDirection::Left
                        : Input::GetKeyDown(Key::Right) ? MoveDirection::Right
                        : Input::GetKeyDown(Key::Up)    ? MoveDirection::Up
                        : Input::GetKeyDown(Key::Down)  ? MoveDirection::Down
                                                        : MoveDirection::None;
    if (dir != MoveDirection::None) {
        // Read again, because submit or cancel handlers may have changed the selection.
        sel = GetCurrentSelectedGameObject();
        if (!sel || !sel->ActiveInHierarchy()) {
            GameObject* first = nullptr;
            if (auto f = firstSelected.lock(); f && f->ActiveInHierarchy()) first = f.get();
            if (!first) {
                const auto& all = Selectable::AllSelectables();
                for (auto it = all.rbegin(); it != all.rend() && !first; ++it)
                    if ((*it)->IsInteractable()) first = (*it)->GetGameObject();
            }
            if (first) SetSelectedGameObject(first);
        } else {
            AxisEventData axis;
            axis.moveDir = dir;
            ExecuteEvents::Execute<IMoveHandler>(sel, [&](IMoveHandler& h) { h.OnMove(axis); });
        }
    }
    int page = Input::GetKeyDown(Key::PageUp) ? 1 : Input::GetKeyDown(Key::PageDown) ? -1 : 0;
    if (page != 0) {
        GameObject* target = nullptr;
        // Page keys try the object under the mouse first, then the selection, then the registered
        // targets from the newest back. The first one found gets the call.
        for (const auto& p : pointers)
            if (p.pointerId == -1) target = ExecuteEvents::GetEventHandler<IPageHandler>(Alive(p.pointerEnter, p.enterHandle));
        if (!target) target = ExecuteEvents::GetEventHandler<IPageHandler>(GetCurrentSelectedGameObject());
        if (!target) {
            auto& all = PageTargets();
            for (auto it = all.rbegin(); it != all.rend() && !target; ++it)
                if (auto c = it->lock(); c && c->IsActiveAndEnabled()) target = c->GetGameObject();
        }
        if (target) ExecuteEvents::Execute<IPageHandler>(target, [&](IPageHandler& h) { h.OnPage(page); });
    }
}

} // namespace Host::UI
