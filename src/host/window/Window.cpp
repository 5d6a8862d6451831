/*
 * Picks a window backend, ties the chosen window to the main loop and puts the old screen size
 * back when the window goes. Open tries SDL or headless rendering and installs the hooks only on a
 * window that opened. From then on a loop frame pumps events at its start and, in the render
 * phase, renders, runs the callback and presents, in that order.
 */
#include "host/window/Window.h"

#include <cstdlib>
#include <string>

#include "host/core/Input.h"
#include "host/core/Log.h"
#include "host/core/Loop.h"
#include "host/render/Graphics.h"

namespace Host {

std::unique_ptr<Window> OpenSdlWindow(const WindowSettings& settings); // WindowSdl.cpp
std::unique_ptr<Window> OpenHeadlessWindow(const WindowSettings& settings); // WindowHeadless.cpp

bool Window::DisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

std::unique_ptr<Window> Window::Open(const WindowSettings& settings) {
    std::unique_ptr<Window> window;
    // Windowed tries SDL even when no display variable is set, and gives null if that fails. Auto
    // needs a non-empty DISPLAY or WAYLAND_DISPLAY, and falls back to headless.
    if (settings.mode != WindowSettings::Mode::Headless && (settings.mode == WindowSettings::Mode::Windowed || DisplayAvailable())) {
        window = OpenSdlWindow(settings);
        if (!window && settings.mode == WindowSettings::Mode::Windowed) return nullptr;
        if (!window) Log::Warning("No window could be opened; rendering headless");
    }
    if (!window) window = OpenHeadlessWindow(settings);
    if (window) window->InstallHooks();
    return window;
}

Window::Window() : savedScreenWidth(Screen::Width()), savedScreenHeight(Screen::Height()) {}

Window::~Window() {
    RemoveHooks();
    Screen::SetSize(savedScreenWidth, savedScreenHeight); // what code without a window sees again
}

bool Window::SetOrientation(bool landscape) {
    // A square frame passes for both shapes. At 1280x720, asking for portrait finds 1280 > 720 and
    // resizes to 720x1280.
    const bool standsOtherWay = landscape ? width < height : width > height;
    if (!standsOtherWay) return true;
    const int w = width, h = height;
    if (!Resize(h, w)) {
        Log::Warning("The frame cannot be reshaped to " + std::to_string(h) + "x" + std::to_string(w));
        return false;
    }
    return true;
}

void Window::RemoveHooks() {
    if (frameHook) Loop::RemoveHook(frameHook);
    if (renderHook) Loop::RemoveHook(renderHook);
    frameHook = renderHook = 0;
}

void Window::InstallHooks() {
    RemoveHooks();
    frameHook = Loop::AddHook(Loop::Phase::FrameStart, [this] { PumpEvents(); });
    renderHook = Loop::AddHook(Loop::Phase::Render, [this] {
        Graphics::RenderFrame();
        if (frameRendered) frameRendered();
        Present();
    });
}

} // namespace Host
