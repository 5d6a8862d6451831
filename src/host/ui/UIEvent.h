#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Host::UI {

// A list of code listeners (a button's click, a slider's new value). Listeners can be added,
// removed by the id AddListener gave, or all replaced; Invoke calls those present when it
// starts, so a listener may change the list (or destroy the widget) while it runs.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    ListenerId AddListener(Listener listener) {
        ListenerId id = ++lastId;
        listeners.push_back({id, std::move(listener)});
        return id;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners.clear(); }
    // Removes every listener and adds this one.
    ListenerId SetListener(Listener listener) {
        RemoveAllListeners();
        return AddListener(std::move(listener));
    }
    std::size_t ListenerCount() const { return listeners.size(); }

    void Invoke(Args... args) const {
        if (listeners.empty()) return;
        auto copy = listeners;
        for (const Entry& e : copy)
            if (e.listener) e.listener(args...);
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };
    std::vector<Entry> listeners;
    ListenerId lastId = 0;
};

} // namespace Host::UI
