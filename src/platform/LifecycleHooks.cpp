#include "platform/LifecycleHooks.h"

namespace Quillora::Player::Tellcore {

void LifecycleHooksComponent::Start() {
    if (onStart) onStart();
}
void LifecycleHooksComponent::Update() {
    if (onUpdate) onUpdate();
}
void LifecycleHooksComponent::OnEnable() {
    if (onEnabledChanged) onEnabledChanged(true);
}
void LifecycleHooksComponent::OnDisable() {
    if (onEnabledChanged) onEnabledChanged(false);
}
void LifecycleHooksComponent::OnApplicationPause(bool paused) {
    if (onPause) onPause(paused);
}

LifecycleHooks::LifecycleHooks(std::function<void()> onStart, std::function<void()> onUpdate,
                               std::function<void(bool)> onEnabledChanged, std::function<void(bool)> onPause)
    : object(Host::GameObject::Create("")) {
    // The object is inactive while the component is added, so its first enable event comes
    // only after the callbacks are in place.
    object->SetActive(false);
    component = object->AddComponent<LifecycleHooksComponent>();
    component->onStart = std::move(onStart);
    component->onUpdate = std::move(onUpdate);
    component->onEnabledChanged = std::move(onEnabledChanged);
    component->onPause = std::move(onPause);
    object->SetActive(true);
}

} // namespace Quillora::Player::Tellcore
