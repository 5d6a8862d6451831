/*
 * Runs the life cycle of scene objects and their components: attaching, activating, moving, and
 * destroying them. State changes on a GameObject walk its components and children and reach the
 * component hooks through SceneAccess, where Guard logs whatever a hook throws. Any hook may
 * re-enter this code and move, disable or destroy the object being worked on, so flags are set
 * before hooks run, walked lists are copied or moved out, and a local shared_ptr keeps the object
 * alive. Destroy only queues in the shared LoopState, while DestroyImmediate tears down within the
 * call; both leave the remains in the graveyard lists.
 */
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <typeinfo>

#include "host/core/Log.h"
#include "host/core/SceneInternal.h"

namespace Host {

// ---- hook dispatch ----

void SceneAccess::RunGuarded(const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " failed with an unknown exception");
    }
}

namespace {

// Logs and swallows whatever the hook throws, so one failing component does not stop the walk that
// called it. The component must still be alive afterwards, because the log line reads its dynamic
// type.
template <class F>
void Guard(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(typeid(*c).name()) + "." + hook + " failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(typeid(*c).name()) + "." + hook + " failed with an unknown exception");
    }
}

} // namespace

// The slot is the component's index in the update list, which lets Unregister find it without a
// search.
void SceneAccess::Register(Component* c) {
    LoopState& s = State();
    c->updateSlot = s.updateList.size();
    s.updateList.push_back(c);
}

void SceneAccess::Unregister(Component* c) {
    LoopState& s = State();
    // The slot counts only if it still holds this component, so a second call does nothing. The
    // entry is blanked, not erased, so other components keep their slots and a walk by index skips
    // nobody.
    if (c->updateSlot < s.updateList.size() && s.updateList[c->updateSlot] == c) {
        s.updateList[c->updateSlot] = nullptr;
        s.updateListDirty = true;
    }
}

// Closes the gaps in place and keeps the order: [A, null, C] becomes [A, C], with C's slot going
// from 2 to 1. Entries shift, so this must not run during a walk over the list.
void SceneAccess::CompactUpdateList() {
    LoopState& s = State();
    if (!s.updateListDirty) return;
    std::size_t out = 0;
    for (Component* c : s.updateList) {
        if (!c) continue;
        c->updateSlot = out;
        s.updateList[out++] = c;
    }
    s.updateList.resize(out);
    s.updateListDirty = false;
}

// Awake runs once, even for a disabled component, as soon as its object is active; OnEnable also
// needs the component enabled.
void SceneAccess::Activate(Component* c) {
    if (c->destroyPending || c->destroyed) return;
    if (!c->awake) {
        c->awake = true;
        Guard(c, "Awake", [&] { c->Awake(); });
    }
    // Everything is tested again because Awake may have changed it. If Awake calls
    // SetEnabled(true) on a disabled component, the nested Activate already runs OnEnable, and
    // enableNotified stops a second call here.
    if (c->enabled && !c->enableNotified && !c->destroyed && c->gameObject && c->gameObject->activeInHierarchy) {
        c->enableNotified = true;
        Guard(c, "OnEnable", [&] { c->OnEnable(); });
    }
}

void SceneAccess::Deactivate(Component* c, bool stopRoutines) {
    // OnDisable pairs with an earlier OnEnable: a component that never got the one does not get
    // the other. Clearing the flag first keeps a nested call from repeating the hook.
    if (c->enableNotified) {
        c->enableNotified = false;
        Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
    if (stopRoutines) Routines::StopAll(c);
}

// OnDisable comes before OnDestroy, and a component that never woke gets no OnDestroy. The owner's
// component list is left untouched; Teardown has already moved it out when it calls this.
void SceneAccess::FinishDestroy(Component* c) {
    if (c->destroyed) return;
    Deactivate(c, true);
    c->destroyed = true;
    if (c->awake) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    Routines::StopAll(c); // OnDestroy may have started one
    Unregister(c);
}

void SceneAccess::FinishDestroyObject(GameObject* o) { o->FinishDestroy(); }

void SceneAccess::CallStart(Component* c) {
    // Set before the hook runs, so the mark stands even when Start throws.
    c->started = true;
    Guard(c, "Start", [&] { c->Start(); });
}
void SceneAccess::CallUpdate(Component* c) { Guard(c, "Update", [&] { c->Update(); }); }
void SceneAccess::CallLateUpdate(Component* c) { Guard(c, "LateUpdate", [&] { c->LateUpdate(); }); }
void SceneAccess::CallPause(Component* c, bool paused) {
    Guard(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

// ---- Component ----

Component::~Component() = default;

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    // Under an inactive object only the flag changes; Activate reads it when the object becomes
    // active.
    if (destroyed || !gameObject || !gameObject->activeInHierarchy) return;
    auto keep = shared_from_this(); // a hook may destroy this component's object at once
    // Disabling a component leaves its routines running; they stop when its object goes inactive
    // or the component is destroyed.
    if (value) SceneAccess::Activate(this);
    else SceneAccess::Deactivate(this, false);
}

bool Component::IsActiveAndEnabled() const {
    return enabled && !destroyed && gameObject && gameObject->activeInHierarchy;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Only the object's state counts here, so a disabled component on an active object can still
    // start routines.
    if (destroyed || !gameObject || !gameObject->activeInHierarchy) {
        Log::Warning("A routine cannot start on an inactive or destroyed object" +
                     std::string(gameObject ? " \"" + gameObject->GetName() + "\"" : ""));
        return {};
    }
    auto keep = shared_from_this(); // the first step may destroy this component's object at once
    return Routines::Start(this, std::move(routine));
}

void Component::Destroy() {
    if (destroyPending || destroyed) return;
    // From here on Activate refuses the component, and a repeated Destroy does not queue it twice.
    // The queue's shared_ptr keeps it alive until it is handled.
    destroyPending = true;
    State().destroyComponents.push_back(shared_from_this());
}

// ---- GameObject ----

std::shared_ptr<GameObject> GameObject::Create(std::string name, GameObject* parent) {
    std::shared_ptr<GameObject> object(new GameObject(std::move(name)));
    // With a null or destroyed parent the object becomes a root.
    if (parent && !parent->destroyed) {
        object->parent = parent;
        object->activeInHierarchy = parent->activeInHierarchy;
        parent->children.push_back(object);
    } else {
        State().roots.push_back(object);
    }
    return object;
}

GameObject::~GameObject() = default;

// This is the live list, so creating, moving or destroying objects changes it under a caller that
// is iterating.
const std::vector<std::shared_ptr<GameObject>>& GameObject::Roots() { return State().roots; }

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parent || destroyed) return;
    // If A is the parent of B, A.SetParent(B) walks from B up to A, meets itself and leaves
    // everything as it was.
    for (GameObject* p = newParent; p; p = p->parent)
        if (p == this) return; // would make a cycle
    // Erasing the list entry below may drop the last other reference to this object.
    auto self = shared_from_this();
    auto& from = parent ? parent->children : State().roots;
    from.erase(std::remove(from.begin(), from.end(), self), from.end());
    // A destroyed new parent counts as none, so the object lands among the roots.
    parent = newParent && !newParent->destroyed ? newParent : nullptr;
    (parent ? parent->children : State().roots).push_back(self);
    // The local values stay, so the world placement follows the new parent. The active state is
    // settled last, so hooks already see the object in its new place.
    MarkTransformDirty();
    UpdateActiveInHierarchy(parent ? parent->activeInHierarchy : true);
}

int GameObject::GetSiblingIndex() const {
    const auto& siblings = parent ? parent->children : State().roots;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    if (destroyed) return;
    auto& siblings = parent ? parent->children : State().roots;
    auto at = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    if (at == siblings.end()) return;
    auto from = at - siblings.begin();
    // An index out of range is clamped to the first or last place.
    auto to = std::clamp<std::ptrdiff_t>(index, 0, static_cast<std::ptrdiff_t>(siblings.size()) - 1);
    // Rotating shifts only the entries between the two places. In [A, B, C, D], moving A to 2
    // gives [B, C, A, D], and moving D to 1 gives [A, D, B, C].
    if (from < to) std::rotate(at, at + 1, siblings.begin() + to + 1);
    else if (from > to) std::rotate(siblings.begin() + to, at, at + 1);
}

void GameObject::SetParent(GameObject* newParent, bool keepWorldPlacement) {
    if (!keepWorldPlacement) return SetParent(newParent);
    if (newParent == parent || destroyed) return;
    // Taken before the move, since afterwards the matrix would be built from the new parent.
    Mat4 world = LocalToWorldMatrix();
    SetParent(newParent);
    if (parent != newParent) return; // refused (a cycle)
    Mat4 local = parent ? parent->WorldToLocalMatrix() * world : world;
    // Columns of the upper 3x3 are the scaled axes: their lengths are the scale, the rest the
    // rotation, taken apart in the order it is built (about z, then x, then y).
    Vec3 scale;
    float* axis[3] = {&scale.x, &scale.y, &scale.z};
    float r[3][3];
    for (int c = 0; c < 3; ++c) {
        float x = local.At(0, c), y = local.At(1, c), z = local.At(2, c);
        float length = std::sqrt(x * x + y * y + z * z);
        *axis[c] = length;
        // An axis scaled to zero has no direction left, so the identity column stands in and the
        // division by zero is avoided.
        for (int row = 0; row < 3; ++row) r[row][c] = length > 0 ? local.At(row, c) / length : (row == c ? 1.0f : 0.0f);
    }
    float det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    // A negative determinant means mirroring, which no rotation can express. Negating both the x
    // scale and the x column leaves their product unchanged. An unrotated scale of (1, 1, -1) thus
    // comes back as (-1, 1, 1) with a half turn about y.
    if (det < 0) {
        scale.x = -scale.x;
        for (int row = 0; row < 3; ++row) r[row][0] = -r[row][0];
    }
    constexpr float ToDegrees = 180.0f / 3.14159265358979323846f;
    // Rounding can push the value slightly past 1, where asin would give NaN.
    float sinX = std::clamp(-r[1][2], -1.0f, 1.0f);
    Vec3 euler;
    euler.x = std::asin(sinX) * ToDegrees;
    // Near 90 degrees about x, the y and z turns share one axis and only their combination is
    // known. The other branch then sets y to 0 and gives the whole turn to z.
    if (std::abs(sinX) < 0.99999f) {
        euler.y = std::atan2(r[0][2], r[2][2]) * ToDegrees;
        euler.z = std::atan2(r[1][0], r[1][1]) * ToDegrees;
    } else {
        euler.y = 0;
        euler.z = std::atan2(-r[0][1], r[0][0]) * ToDegrees;
    }
    SetLocalTransform({local.At(0, 3), local.At(1, 3), local.At(2, 3)}, euler, scale);
}

// ---- transform ----

void GameObject::MarkTransformDirty() {
    // An already dirty object ends the walk. LocalToWorldMatrix cleans a parent before its child,
    // so nothing below has been cleaned since this object was marked.
    if (worldDirty) return;
    worldDirty = true;
    for (const auto& child : children) child->MarkTransformDirty();
}

void GameObject::SetLocalPosition(Vec3 value) {
    localPosition = value;
    MarkTransformDirty();
}

void GameObject::SetLocalEulerAngles(Vec3 degrees) {
    localEulerAngles = degrees;
    MarkTransformDirty();
}

void GameObject::SetLocalScale(Vec3 value) {
    localScale = value;
    MarkTransformDirty();
}

void GameObject::SetLocalTransform(Vec3 position, Vec3 eulerDegrees, Vec3 scale) {
    localPosition = position;
    localEulerAngles = eulerDegrees;
    localScale = scale;
    MarkTransformDirty();
}

// Recomputes only when dirty, refreshing the ancestors first by recursion. transformVersion
// therefore moves on the first read after a change, not on the change itself.
const Mat4& GameObject::LocalToWorldMatrix() const {
    if (!worldDirty) return world;
    Mat4 local = Mat4::TRS(localPosition, localEulerAngles, localScale);
    world = parent ? parent->LocalToWorldMatrix() * local : local;
    worldDirty = false;
    ++transformVersion;
    return world;
}

Vec3 GameObject::GetPosition() const {
    const Mat4& m = LocalToWorldMatrix();
    return {m.m[12], m.m[13], m.m[14]};
}

// Descends one path part at a time and takes the first live child of that name, without going back
// to try a later namesake. An empty path gives null, and "a/" finds the same child as "a".
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* current = this;
    while (current && !path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& child : current->children)
            if (!child->destroyed && child->name == part) {
                next = child.get();
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(current == this ? nullptr : current);
}

void GameObject::SetActive(bool value) {
    if (activeSelf == value || destroyed) return;
    activeSelf = value;
    UpdateActiveInHierarchy(parent ? parent->activeInHierarchy : true);
}

// Only a real change goes further, so a subtree whose own activeSelf is false is skipped when its
// parent switches.
void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf;
    if (now == activeInHierarchy) return;
    activeInHierarchy = now;
    auto self = shared_from_this(); // a hook may drop the last outside reference
    // Components a hook attaches meanwhile are activated by Attach itself, so the old count is the
    // limit. The size test covers a hook that destroys the object and empties the list.
    std::size_t count = components.size();
    for (std::size_t i = 0; i < count && i < components.size(); ++i) {
        auto c = components[i];
        if (now) SceneAccess::Activate(c.get());
        else SceneAccess::Deactivate(c.get(), true);
        if (activeInHierarchy != now) return; // a hook flipped the state again; that call finished the job
    }
    // A copy, because hooks may add, move or destroy children. Those that have left this parent
    // are skipped.
    auto kids = children;
    for (const auto& child : kids)
        if (child->parent == this) child->UpdateActiveInHierarchy(activeInHierarchy);
}

void GameObject::Attach(std::shared_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject = this;
    components.push_back(component);
    // Awake or OnEnable may destroy the object at once, dropping the list that owns both.
    auto self = shared_from_this();
    // A component added to a destroyed object is marked destroyed as well and gets neither an
    // update slot nor any hook.
    if (destroyed) {
        c->destroyed = true;
        return;
    }
    // Registered before activation, so that a component destroyed by its own Awake has a slot to
    // give up and is not entered after its teardown.
    SceneAccess::Register(c);
    if (activeInHierarchy) SceneAccess::Activate(c);
}

void GameObject::Destroy() {
    if (destroyPending || destroyed) return;
    destroyPending = true;
    State().destroyObjects.push_back(shared_from_this());
}

void GameObject::DestroyImmediate() {
    if (destroyed) return;
    // Marked as pending too, so a Destroy called from a hook during the teardown queues nothing.
    destroyPending = true;
    FinishDestroy();
}

void GameObject::FinishDestroy() {
    if (destroyed) return;
    auto self = shared_from_this(); // the scene's reference goes away below
    auto& from = parent ? parent->children : State().roots;
    from.erase(std::remove(from.begin(), from.end(), self), from.end());
    parent = nullptr;
    // Must come before Teardown, which takes the child lists apart and would leave the descendants
    // out of reach.
    MarkTransformDirty();
    Teardown();
}

void GameObject::Teardown() {
    // Set before any hook runs, so SetParent, SetActive and Destroy calls from hooks return early.
    destroyed = true;
    // Children go first, so a parent's OnDestroy sees them already gone.
    auto kids = std::move(children);
    children.clear();
    for (auto& child : kids) {
        child->parent = nullptr;
        // A hook of an earlier sibling may have destroyed this child already.
        if (!child->destroyed) child->Teardown();
    }
    auto comps = std::move(components);
    components.clear();
    for (auto& c : comps) SceneAccess::FinishDestroy(c.get());
    // Cleared only after every component has finished, so each OnDisable and OnDestroy can still
    // reach the object.
    for (auto& c : comps) c->gameObject = nullptr;
    activeInHierarchy = false;
    LoopState& s = State();
    // The graveyard takes over ownership, since callers further up the stack may still be running
    // inside these objects.
    s.graveyardObjects.push_back(shared_from_this());
    for (auto& c : comps) s.graveyardComponents.push_back(std::move(c));
}

} // namespace Host
