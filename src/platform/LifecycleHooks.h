#pragma once

#include <functional>
#include <memory>

#include "host/core/Component.h"
#include "host/core/GameObject.h"

namespace Quillora::Player::Tellcore {

// Forwards the engine's component events to callbacks; any callback may be null.
class LifecycleHooksComponent : public Host::Component {
public:
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void(bool)> onEnabledChanged;
    std::function<void(bool)> onPause;

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;
};

// Gives a plain object the per-frame update, first-frame start, enable/disable and application
// pause events. Lives as long as its scene object (empty name).
class LifecycleHooks {
public:
    LifecycleHooks(std::function<void()> onStart, std::function<void()> onUpdate,
                   std::function<void(bool)> onEnabledChanged, std::function<void(bool)> onPause);

    Host::GameObject* GetGameObject() const { return object.get(); }
    LifecycleHooksComponent* GetComponent() const { return component; }

private:
    std::shared_ptr<Host::GameObject> object;
    LifecycleHooksComponent* component = nullptr;
};

} // namespace Quillora::Player::Tellcore
