#include "host/render/RenderEvents.h"

#include <mutex>
#include <utility>
#include <vector>

#include "host/core/Loop.h"

namespace Host {

namespace {

struct Queue {
    std::mutex lock;
    std::vector<std::pair<RenderEvents::Callback, int>> events;
    bool hooked = false;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

} // namespace

void RenderEvents::Issue(Callback callback, int eventId) {
    if (!callback) return;
    Queue& q = TheQueue();
    bool hook = false;
    {
        std::lock_guard guard(q.lock);
        q.events.emplace_back(callback, eventId);
        hook = !q.hooked && Loop::InFrame();
        if (hook) q.hooked = true;
    }
    // Rendering happens on the main thread's render phase; events run after the frame's draws,
    // as render hooks run in the order they were added (the window's first).
    if (hook) Loop::AddHook(Loop::Phase::Render, [] { RunPending(); });
}

void RenderEvents::RunPending() {
    Queue& q = TheQueue();
    std::vector<std::pair<Callback, int>> running;
    {
        std::lock_guard guard(q.lock);
        running.swap(q.events);
    }
    for (auto& [callback, id] : running) callback(id);
}

std::size_t RenderEvents::PendingCount() {
    Queue& q = TheQueue();
    std::lock_guard guard(q.lock);
    return q.events.size();
}

} // namespace Host
