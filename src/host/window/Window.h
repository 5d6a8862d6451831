#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Host {

struct WindowSettings {
    enum class Mode {
        Auto,     // a window when a display exists, else headless
        Windowed, // a window or nothing
        Headless, // off-screen rendering of the set size
    };
    int width = 1280;
    int height = 720;
    std::string title = "Quillora";
    Mode mode = Mode::Auto;
    bool vsync = true;
};

// The output surface with its GLES 3.0 context: an SDL2 window, or EGL without a window (Mesa's
// surfaceless platform, a pbuffer as fallback) rendering into a frame of the set size. While open
// it feeds Screen (size) and Input (pointer with its origin at the bottom left, keys), renders
// every frame in the loop's render phase and shows it, and quits the loop when the window is
// closed. One window at a time.
class Window {
public:
    // Null when no GLES 3 context can be made at all (the reason is logged).
    static std::unique_ptr<Window> Open(const WindowSettings& settings);
    virtual ~Window();

    bool IsHeadless() const { return headless; }
    int Width() const { return width; }
    int Height() const { return height; }
    // Whether a display seems present (an X11 or Wayland display is named).
    static bool DisplayAvailable();

    // Adds the loop hooks again after Loop::Reset cleared them (tests reset the loop).
    void InstallHooks();
    // Runs after every frame is rendered and before it is shown (the moment to read it back).
    void SetFrameRendered(std::function<void()> callback) { frameRendered = std::move(callback); }

    // Shapes the frame for an orientation: landscape is wider than tall, portrait taller than wide
    // (a square frame is both); a frame that stands the other way has its sides swapped. True when
    // the frame now has the asked shape.
    bool SetOrientation(bool landscape);

    // ---- backend work ----
    virtual void PumpEvents() = 0;
    virtual void Present() = 0;
    // Gives the frame a new size in pixels (a window asks for the matching points); false when it
    // cannot.
    virtual bool Resize(int newWidth, int newHeight) = 0;

protected:
    Window();
    void RemoveHooks();
    bool headless = false;
    int width = 0;
    int height = 0;

private:
    std::uint64_t frameHook = 0;
    std::uint64_t renderHook = 0;
    std::function<void()> frameRendered;
    int savedScreenWidth = 0;
    int savedScreenHeight = 0;
};

} // namespace Host
