#pragma once

#include <cstddef>

namespace Host {

// Work handed to the render thread by id: a plugin issues a callback with an event id, and the
// render host calls callback(id) on the render thread after the frame has been drawn, in the
// order the events were issued. Issue is safe from any thread.
class RenderEvents {
public:
    using Callback = void (*)(int eventId);

    static void Issue(Callback callback, int eventId);
    // Runs every event issued so far (the render host calls this after each frame; tests may call
    // it from a thread of their own). Events issued while it runs wait for the next call.
    static void RunPending();
    static std::size_t PendingCount();
};

} // namespace Host
