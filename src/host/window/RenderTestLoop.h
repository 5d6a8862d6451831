#pragma once

#include <memory>
#include <optional>

#include "host/core/TestLoop.h"
#include "host/render/Graphics.h"
#include "host/window/Window.h"

namespace Host {

// A TestLoop whose frames render into a headless window of the given size, so tests can read the
// rendered pixels back. Window() is null when the machine has no GLES 3 (tests then skip).
class RenderTestLoop : public TestLoop {
public:
    explicit RenderTestLoop(int width = 64, int height = 64, float fixedStep = 1.0f / 30.0f)
        : TestLoop(fixedStep) {
        WindowSettings settings;
        settings.width = width;
        settings.height = height;
        settings.mode = WindowSettings::Mode::Headless;
        window = Window::Open(settings);
    }
    ~RenderTestLoop() {
        Loop::Reset(); // scene objects first, while the device can still free what they hold
        window.reset();
    }

    Host::Window* GetWindow() const { return window.get(); }
    // The screen as the last frame left it.
    std::optional<Image> ReadScreen() const { return Graphics::ReadPixels(); }

private:
    std::unique_ptr<Host::Window> window;
};

} // namespace Host
