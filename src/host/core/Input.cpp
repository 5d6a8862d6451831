/*
 * Collects input events in a queue and turns them, once per frame, into the state that the getters
 * report. The Queue functions append under a mutex, so they may run on another thread; BeginFrame
 * swaps the queue out and replays it in arrival order. Everything but the queue is read and
 * written without a lock, so the getters, BeginFrame and Reset belong on one thread. Screen keeps
 * its size and density in a separate state that Input::Reset leaves alone.
 */
#include "host/core/Input.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

namespace Host {
namespace {

// One event of whichever kind; the fields that a kind does not use keep their defaults.
struct QueuedEvent {
    enum Kind { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, TouchEvent, Scroll, TextEvent } kind;
    // For Scroll this is the wheel delta, not a place on the screen.
    Vec2 position;
    Key key = Key::None;
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
    std::string text = {};
};

constexpr std::size_t KeyCount = static_cast<std::size_t>(Key::Count);

struct InputState {
    std::mutex queueMutex; // the window backend may queue from its own thread
    std::vector<QueuedEvent> queue;
    // Swapped with queue in BeginFrame and emptied after the replay, so the two vectors take turns
    // and keep their capacity.
    std::vector<QueuedEvent> applying;
    bool pointer = false, pointerDown = false, pointerUp = false;
    Vec2 position;
    std::array<bool, KeyCount> held{}, down{}, up{};
    bool anyKeyDown = false;
    std::vector<Touch> touches;
    Vec2 scroll;
    std::string typed;
};

InputState& S() {
    static InputState state;
    return state;
}

// Keeps array access in bounds: a value at or past Key::Count shares slot 0 with Key::None.
std::size_t Index(Key key) {
    auto i = static_cast<std::size_t>(key);
    return i < KeyCount ? i : 0;
}

struct ScreenState {
    int width = 1280, height = 720;
    float dpi = 96;
};

ScreenState& Scr() {
    static ScreenState state;
    return state;
}

void ApplyTouch(InputState& s, const QueuedEvent& e) {
    auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) {
        // Lifted touches stay listed until the next frame, so they must not match here. A finger
        // that lifts and lands again within one frame gets a second entry with the same id.
        return t.fingerId == e.finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    });
    if (e.phase == TouchPhase::Began) {
        if (it != s.touches.end()) return; // already down
        Touch t;
        t.fingerId = e.finger;
        t.position = e.position;
        t.phase = TouchPhase::Began;
        t.began = true;
        s.touches.push_back(t);
        return;
    }
    if (it == s.touches.end()) return;
    // Adds up over the frame: a touch at (10, 10) that moves to (14, 10) and then (20, 12) ends
    // with a delta of (10, 2).
    it->deltaPosition = {it->deltaPosition.x + e.position.x - it->position.x, it->deltaPosition.y + e.position.y - it->position.y};
    it->position = e.position;
    if (e.phase == TouchPhase::Moved) {
        // A touch that lands and moves in the same frame still reports Began; otherwise code that
        // waits for Began would miss it.
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
    } else {
        it->phase = e.phase;
    }
}

} // namespace

bool Input::GetPointer() { return S().pointer; }
bool Input::GetPointerDown() { return S().pointerDown; }
bool Input::GetPointerUp() { return S().pointerUp; }
Vec2 Input::PointerPosition() { return S().position; }
bool Input::GetKey(Key key) { return S().held[Index(key)]; }
bool Input::GetKeyDown(Key key) { return S().down[Index(key)]; }
bool Input::GetKeyUp(Key key) { return S().up[Index(key)]; }
bool Input::AnyKeyDown() { return S().anyKeyDown; }
int Input::TouchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    return index >= 0 && static_cast<std::size_t>(index) < t.size() ? t[static_cast<std::size_t>(index)] : Touch{};
}
Vec2 Input::MouseScrollDelta() { return S().scroll; }
// The reference stays valid, but BeginFrame empties and refills the string, so copy it to keep the
// text longer than a frame.
const std::string& Input::InputString() { return S().typed; }

void Input::QueueText(std::string_view utf8) {
    if (utf8.empty()) return;
    std::lock_guard lock(S().queueMutex);
    QueuedEvent e{QueuedEvent::TextEvent, {}, Key::None};
    // Copies the characters, since the caller's buffer may be gone by the time the event is
    // applied.
    e.text.assign(utf8);
    S().queue.push_back(std::move(e));
}

void Input::QueueTouch(int fingerId, TouchPhase phase, Vec2 position) {
    // Stationary is not an event: BeginFrame gives it to each finger that is still down before it
    // replays the queue.
    if (phase == TouchPhase::Stationary) return;
    std::lock_guard lock(S().queueMutex);
    QueuedEvent e{QueuedEvent::TouchEvent, position, Key::None};
    e.finger = fingerId;
    e.phase = phase;
    S().queue.push_back(e);
}

void Input::QueueScroll(Vec2 delta) {
    std::lock_guard lock(S().queueMutex);
    S().queue.push_back({QueuedEvent::Scroll, delta, Key::None});
}

void Input::QueuePointer(bool down, Vec2 position) {
    std::lock_guard lock(S().queueMutex);
    S().queue.push_back({down ? QueuedEvent::PointerDown : QueuedEvent::PointerUp, position, Key::None});
}

void Input::QueuePointerMove(Vec2 position) {
    std::lock_guard lock(S().queueMutex);
    S().queue.push_back({QueuedEvent::PointerMove, position, Key::None});
}

void Input::QueueKey(Key key, bool down) {
    std::lock_guard lock(S().queueMutex);
    S().queue.push_back({down ? QueuedEvent::KeyDown : QueuedEvent::KeyUp, {}, key});
}

void Input::BeginFrame() {
    InputState& s = S();
    // The one-frame flags must be cleared before the replay below sets them again; pointer and
    // held carry over from frame to frame.
    s.pointerDown = s.pointerUp = s.anyKeyDown = false;
    s.down.fill(false);
    s.up.fill(false);
    s.scroll = {};
    s.typed.clear();
    // Lifted fingers leave; the others stand still until an event moves them.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.began = false;
        t.deltaPosition = {};
    }
    {
        // The lock covers only the swap, so a thread that queues never waits for the replay. What
        // it queues from here on belongs to the next frame.
        std::lock_guard lock(s.queueMutex);
        s.applying.swap(s.queue);
    }
    // A press and a release queued in one frame both count: a quick tap is never lost.
    for (const QueuedEvent& e : s.applying) {
        switch (e.kind) {
        case QueuedEvent::PointerDown:
            s.position = e.position;
            // Only a change from up to down counts as a press, so a repeated PointerDown is not
            // reported twice. Down and up in one frame leave pointerDown and pointerUp true and
            // pointer false.
            if (!s.pointer) s.pointerDown = s.anyKeyDown = true;
            s.pointer = true;
            break;
        case QueuedEvent::PointerUp:
            s.position = e.position;
            if (s.pointer) s.pointerUp = true;
            s.pointer = false;
            break;
        case QueuedEvent::PointerMove: s.position = e.position; break;
        case QueuedEvent::KeyDown:
            // Key repeat sends KeyDown again while the key is held; the check keeps GetKeyDown
            // true for the first one only.
            if (!s.held[Index(e.key)]) s.down[Index(e.key)] = s.anyKeyDown = true;
            s.held[Index(e.key)] = true;
            break;
        case QueuedEvent::KeyUp:
            if (s.held[Index(e.key)]) s.up[Index(e.key)] = true;
            s.held[Index(e.key)] = false;
            break;
        case QueuedEvent::Scroll: s.scroll = {s.scroll.x + e.position.x, s.scroll.y + e.position.y}; break;
        case QueuedEvent::TouchEvent: ApplyTouch(s, e); break;
        case QueuedEvent::TextEvent: s.typed += e.text; break;
        }
    }
    s.applying.clear();
}

// Forgets held keys, the pointer and touches without reporting a release. A KeyUp that arrives
// later for such a key finds it not held and sets no flag.
void Input::Reset() {
    InputState& s = S();
    {
        std::lock_guard lock(s.queueMutex);
        s.queue.clear();
    }
    s.pointer = s.pointerDown = s.pointerUp = s.anyKeyDown = false;
    s.position = {};
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    s.touches.clear();
    s.scroll = {};
    s.typed.clear();
}

int Screen::Width() { return Scr().width; }
int Screen::Height() { return Scr().height; }
float Screen::Dpi() { return Scr().dpi; }
void Screen::SetSize(int width, int height) {
    // Neither side drops below 1, so code may divide by them: SetSize(0, 720) gives 1 by 720.
    Scr().width = width > 0 ? width : 1;
    Scr().height = height > 0 ? height : 1;
}
// Zero, negative and NaN values all fail the comparison and give the default of 96.
void Screen::SetDpi(float dpi) { Scr().dpi = dpi > 0 ? dpi : 96; }

} // namespace Host
