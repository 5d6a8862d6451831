#pragma once

#include <memory>

#include "host/core/Loop.h"

namespace Host {

// Schedules the destruction of a shared GPU resource for the end of the frame, after its last
// draw: finish runs then on the resource if anything still holds it. False when there is nothing
// to schedule (null, already scheduled or destroyed).
template <class T, class Finish>
bool DestroyAtEndOfFrame(const std::shared_ptr<T>& resource, bool& pending, bool destroyed, Finish finish) {
    if (!resource || pending || destroyed) return false;
    pending = true;
    std::weak_ptr<T> weak = resource;
    Loop::AtEndOfFrame([weak, finish] {
        if (std::shared_ptr<T> r = weak.lock()) finish(*r);
    });
    return true;
}

} // namespace Host
