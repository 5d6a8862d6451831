#include "platform/RoutineHost.h"

#include "host/core/GameObject.h"

namespace Quillora::Player::Tellcore {

std::weak_ptr<RoutineHostComponent> RoutineHost::host;

void RoutineHost::EnsureHost() {
    auto current = host.lock();
    // A host whose object is destroyed, or about to be at the end of this frame, is replaced now so
    // a routine started in the meantime is not lost with it.
    if (current && current->GetGameObject() && !current->GetGameObject()->IsDestroyPending()) return;
    auto object = Host::GameObject::Create("");
    host = object->AddComponent<RoutineHostComponent>()->Weak<RoutineHostComponent>();
}

Host::RoutineHandle RoutineHost::Start(Host::Routine routine) {
    EnsureHost();
    return host.lock()->StartRoutine(std::move(routine));
}

void RoutineHost::Stop(Host::RoutineHandle handle) {
    EnsureHost();
    host.lock()->StopRoutine(handle);
}

RoutineHostComponent* RoutineHost::Current() {
    auto current = host.lock();
    return current && current->GetGameObject() ? current.get() : nullptr;
}

} // namespace Quillora::Player::Tellcore
