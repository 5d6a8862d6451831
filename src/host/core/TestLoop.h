#pragma once

#include <functional>

#include "host/core/Input.h"
#include "host/core/Loop.h"

namespace Host {

// Drives the frame loop by hand with a fixed time step. Construction and destruction reset the
// whole loop (scene, routines, hooks, time), so every test starts from an empty world.
class TestLoop {
public:
    explicit TestLoop(float fixedStep = 1.0f / 30.0f) : step(fixedStep) { Loop::Reset(); }
    ~TestLoop() { Loop::Reset(); }
    TestLoop(const TestLoop&) = delete;
    TestLoop& operator=(const TestLoop&) = delete;

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Loop::RunFrame(step);
    }
    // Runs frames until at least `seconds` of frame time have passed.
    void StepSeconds(double seconds) {
        int frames = static_cast<int>(seconds / step + 0.999);
        Step(frames < 1 ? 1 : frames);
    }
    // Runs frames until the condition holds; false when it still fails after maxFrames.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 10000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            Loop::RunFrame(step);
        }
        return condition();
    }
    // A press and release at one point, seen by the next frame.
    void Tap(Vec2 position) {
        Input::QueuePointer(true, position);
        Input::QueuePointer(false, position);
    }
    void PressKey(Key key) {
        Input::QueueKey(key, true);
        Input::QueueKey(key, false);
    }
    float StepSize() const { return step; }

private:
    float step;
};

} // namespace Host
