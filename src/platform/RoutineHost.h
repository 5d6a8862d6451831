#pragma once

#include <memory>

#include "host/core/Component.h"
#include "host/core/Routine.h"

namespace Quillora::Player::Tellcore {

// Owner of the routines of plain objects; it has no behaviour of its own.
class RoutineHostComponent : public Host::Component {};

// Runs step-wise routines for objects that are not components. The host object (empty name) is
// created on first use and again whenever the previous one was destroyed; routines that ran on a
// destroyed host are gone with it.
class RoutineHost {
public:
    // Starts a routine; its first step runs before the call returns.
    static Host::RoutineHandle Start(Host::Routine routine);
    // Stops a routine for good; a finished routine's handle is ignored.
    static void Stop(Host::RoutineHandle handle);
    static void EnsureHost();
    // The current host component (null before first use).
    static RoutineHostComponent* Current();

private:
    static std::weak_ptr<RoutineHostComponent> host;
};

} // namespace Quillora::Player::Tellcore
