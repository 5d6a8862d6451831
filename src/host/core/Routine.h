#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace Host {

class Component;
class AsyncOperation;
struct RoutineEntry;

// Identifies one running routine; what Routines::Start returns and Routines::Stop takes.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// A step-wise routine: a C++20 coroutine that the loop resumes at most once per frame.
//   Host::Routine Blink(Sprite& s) { for (;;) { s.Toggle(); co_await Host::WaitSeconds(0.5f); } }
// A routine does nothing until it is started on an owner (Component::StartRoutine or Routines::Start);
// its first step then runs inside the start call. Awaiting another Routine runs it as a nested step
// and continues when it has finished.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineEntry* entry = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle); }

    // Nested routine: `co_await Child();` runs the child's first step at once and resumes the caller
    // right after the child ends.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    friend class Routines;
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

// What a suspended routine waits for.
enum class WaitKind { None, NextFrame, Seconds, EndOfFrame, Predicate };

struct RoutineWait {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}

    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0;
    std::function<bool()> predicate;
};

// Resume in the next frame's routine phase.
inline RoutineWait NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
// Resume once this many seconds of frame time have passed (never in the same frame).
inline RoutineWait WaitSeconds(double seconds) { return {WaitKind::Seconds, seconds, {}}; }
// Resume at the end of the current frame, after rendering.
inline RoutineWait EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
// Resume in the first later frame in which the predicate holds.
inline RoutineWait WaitUntil(std::function<bool()> predicate) {
    return {WaitKind::Predicate, 0, std::move(predicate)};
}
// Resume in the first later frame in which the operation has completed.
RoutineWait WaitFor(std::shared_ptr<AsyncOperation> operation);

// The scheduler of all running routines. Main thread only.
class Routines {
public:
    // Starts a routine owned by `owner` (may be null: a routine of the process that only Stop ends).
    // The first step runs before the call returns; a routine that never waits is finished by then
    // and its handle is already stale.
    static RoutineHandle Start(Component* owner, Routine routine);
    // Stops a routine: it is never resumed again and what it waited for is abandoned.
    // A finished or unknown handle is ignored.
    static void Stop(RoutineHandle handle);
    static void StopAll(const Component* owner);
    static bool IsRunning(RoutineHandle handle);
    static std::size_t Count();

    // Loop phases.
    static void ResumeFramePhase(std::int64_t frame, double time);
    static void ResumeEndOfFramePhase(std::int64_t frame);
    static void Compact();
    static void Clear();
};

// An operation that completes later (a load, a request): routines wait for it, callers poll it.
class AsyncOperation {
public:
    bool IsDone() const { return done; }
    float Progress() const { return done ? 1.0f : progress; }
    void SetProgress(float p) { progress = p; }
    // Marks the operation complete and runs the completion callback once.
    void Complete();
    // Runs at completion, or at once when already complete.
    void OnCompleted(std::function<void()> callback);

private:
    bool done = false;
    float progress = 0;
    std::function<void()> completed;
};

} // namespace Host
