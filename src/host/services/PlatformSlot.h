#pragma once

#include <memory>
#include <utility>

namespace Host {

// The process-wide backend of one service interface: the local backend unless a test installed
// another; installing null brings the local one back. Main thread only.
template <class Interface, class Local>
class PlatformSlot {
public:
    static std::shared_ptr<Interface> Get() {
        auto& s = Slot();
        if (!s) s = std::make_shared<Local>();
        return s;
    }
    static void Set(std::shared_ptr<Interface> service) { Slot() = std::move(service); }

private:
    static std::shared_ptr<Interface>& Slot() {
        static std::shared_ptr<Interface> service;
        return service;
    }
};

} // namespace Host
