#pragma once

#include <memory>

#include "host/core/Routine.h"

namespace Host {

class GameObject;

// Behaviour attached to a scene object. The loop calls the hooks in the order a game engine
// guarantees:
//   Awake      once, when the object is first active in the hierarchy (at once if it already is)
//   OnEnable   whenever the component becomes enabled while its object is active in the hierarchy
//   Start      once, before the first Update, in the frame after it was first enabled
//   Update / LateUpdate   every frame while active and enabled
//   OnDisable  when it stops being enabled-and-active (including before it is destroyed)
//   OnDestroy  once, at the end of the frame in which it (or its object) was destroyed, if it was awake
// An exception thrown by a hook is logged and the loop goes on with the other components.
class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject* GetGameObject() const { return gameObject; }
    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return destroyed; }

    // Routines owned by this component stop when it is destroyed or its object is deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle) { Routines::Stop(handle); }
    void StopAllRoutines() { Routines::StopAll(this); }

    // Destroys this component at the end of the frame.
    void Destroy();

    template <class T>
    std::weak_ptr<T> Weak() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class GameObject;
    friend class Loop;
    friend struct SceneAccess;

    GameObject* gameObject = nullptr;
    bool enabled = true;
    bool awake = false;
    bool enableNotified = false; // OnEnable ran and OnDisable has not
    bool started = false;
    bool destroyPending = false;
    bool destroyed = false;
    std::size_t updateSlot = 0; // index in the loop's update list
};

} // namespace Host
