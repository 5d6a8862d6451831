#pragma once

#include <cstdint>
#include <functional>

namespace Host {

// The frame loop. One frame runs, in this order:
//   1. frame-start hooks (window events, web request polling), then queued input is applied
//   2. work posted to the main thread
//   3. Start of components enabled since the last frame
//   4. routines waiting for the next frame, for seconds, for a predicate or an operation
//   5. Update, then LateUpdate, of every active and enabled component, in the order they were added
//   6. pre-render hooks (UI layout), then render hooks
//   7. routines waiting for the end of the frame, then end-of-frame callbacks
//   8. deferred destruction of objects and components
// Everything runs on the thread that calls RunFrame (the main thread).
class Loop {
public:
    enum class Phase { FrameStart, PreRender, Render };
    using HookId = std::uint64_t;

    // Runs one frame that advances time by deltaTime seconds (capped at Time::MaximumDeltaTime).
    static void RunFrame(float deltaTime);
    // Runs frames in real time, paced to Time::TargetFrameRate, until Quit is called or maxFrames
    // frames have run (maxFrames <= 0: no limit). Returns the number of frames run.
    static std::int64_t Run(std::int64_t maxFrames = 0);
    static void Quit();
    static bool QuitRequested();

    // Queues work for the main thread's next frame. Safe from any thread.
    static void Post(std::function<void()> work);
    // Runs a callback at the end of the current frame (or of the next one, when called during
    // the end-of-frame phase or outside a frame).
    static void AtEndOfFrame(std::function<void()> callback);

    static HookId AddHook(Phase phase, std::function<void()> hook);
    static void RemoveHook(HookId id);

    // The application was sent to the background (true) or brought back (false): every active
    // component hears OnApplicationPause.
    static void SetApplicationPaused(bool paused);
    static bool IsApplicationPaused();

    static bool InFrame();

    // Destroys every scene object, routine, hook and queued piece of work and sets time back to zero.
    static void Reset();
};

} // namespace Host
