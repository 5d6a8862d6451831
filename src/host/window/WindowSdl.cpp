// A desktop window through SDL2 with a GLES 3.0 context. SDL2 is opened when the first window
// is, so a headless run does not load it and the window system libraries it needs.

#include <SDL2/SDL.h>

#include <string>

#include "host/core/Input.h"
#include "host/core/Log.h"
#include "host/core/Loop.h"
#include "host/core/SharedLibrary.h"
#include "host/render/Graphics.h"
#include "host/window/Window.h"

namespace Host {

namespace {

// The SDL2 entry points the window calls, resolved once; null when SDL2 cannot be loaded.
struct SdlApi {
    // decltype takes each signature from the SDL header without needing the symbol at link time,
    // which is what lets the library be loaded at run time.
    decltype(&::SDL_SetHint) SetHint = nullptr;
    decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&::SDL_GetError) GetError = nullptr;
    decltype(&::SDL_GL_LoadLibrary) GL_LoadLibrary = nullptr;
    decltype(&::SDL_GL_SetAttribute) GL_SetAttribute = nullptr;
    decltype(&::SDL_CreateWindow) CreateWindow = nullptr;
    decltype(&::SDL_GL_CreateContext) GL_CreateContext = nullptr;
    decltype(&::SDL_GL_MakeCurrent) GL_MakeCurrent = nullptr;
    decltype(&::SDL_GL_SetSwapInterval) GL_SetSwapInterval = nullptr;
    decltype(&::SDL_GL_DeleteContext) GL_DeleteContext = nullptr;
    decltype(&::SDL_DestroyWindow) DestroyWindow = nullptr;
    decltype(&::SDL_PollEvent) PollEvent = nullptr;
    decltype(&::SDL_GL_SwapWindow) GL_SwapWindow = nullptr;
    decltype(&::SDL_GL_GetDrawableSize) GL_GetDrawableSize = nullptr;
    decltype(&::SDL_GetWindowSize) GetWindowSize = nullptr;
    decltype(&::SDL_SetWindowSize) SetWindowSize = nullptr;
};

// The binds are chained with &&, so the first name that cannot be bound makes the whole result
// false. A function added to SdlApi needs its own Bind here, or its pointer stays null.
const SdlApi* Sdl() {
    return OpenLibraryApi<SdlApi>("libSDL2-2.0.so.0", [](const SharedLibrary& library, SdlApi& api) {
        return library.Bind(api.SetHint, "SDL_SetHint") &&
               library.Bind(api.InitSubSystem, "SDL_InitSubSystem") &&
               library.Bind(api.GetError, "SDL_GetError") &&
               library.Bind(api.GL_LoadLibrary, "SDL_GL_LoadLibrary") &&
               library.Bind(api.GL_SetAttribute, "SDL_GL_SetAttribute") &&
               library.Bind(api.CreateWindow, "SDL_CreateWindow") &&
               library.Bind(api.GL_CreateContext, "SDL_GL_CreateContext") &&
               library.Bind(api.GL_MakeCurrent, "SDL_GL_MakeCurrent") &&
               library.Bind(api.GL_SetSwapInterval, "SDL_GL_SetSwapInterval") &&
               library.Bind(api.GL_DeleteContext, "SDL_GL_DeleteContext") &&
               library.Bind(api.DestroyWindow, "SDL_DestroyWindow") &&
               library.Bind(api.PollEvent, "SDL_PollEvent") &&
               library.Bind(api.GL_SwapWindow, "SDL_GL_SwapWindow") &&
               library.Bind(api.GL_GetDrawableSize, "SDL_GL_GetDrawableSize") &&
               library.Bind(api.GetWindowSize, "SDL_GetWindowSize") &&
               library.Bind(api.SetWindowSize, "SDL_SetWindowSize");
    });
}

Key KeyFor(SDL_Keycode code) {
    // SDL's letter and digit codes run in sequence, and the sum needs Key to list A to Z and Num0
    // to Num9 the same way: SDLK_c is 2 past SDLK_a, so it gives Key::A + 2.
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
    // Both Enter keys share one Key, as do Escape and the back key. A code not listed gives None,
    // which PumpEvents drops.
    switch (code) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    default: return Key::None;
    }
}

class SdlWindow : public Window {
public:
    // Goes from library to video, window, context and device, each step needing the one before. On
    // false, the members set so far tell the destructor what to free.
    bool Open(const WindowSettings& settings) {
        sdl = Sdl();
        if (!sdl) {
            Log::Warning("SDL video is not available: libSDL2-2.0.so.0 cannot be loaded");
            return false;
        }
        // GLES through EGL on X11 too, so the one GLES library serves every backend.
        sdl->SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        sdl->SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
        if (sdl->InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Warning(std::string("SDL video is not available: ") + sdl->GetError());
            return false;
        }
        // The GL library stays loaded for the rest of the process, as the headless context does:
        // drivers unloaded with a closed window leave allocations nothing can name any more.
        sdl->GL_LoadLibrary(nullptr);
        // SDL reads these attributes while it makes the window and the context, so they have to be
        // set before both.
        sdl->GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        sdl->GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        sdl->GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        sdl->GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        sdl->GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        sdl->GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        sdl->GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window = sdl->CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                  settings.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) {
            Log::Warning(std::string("No window: ") + sdl->GetError());
            return false;
        }
        context = sdl->GL_CreateContext(window);
        if (!context) {
            Log::Warning(std::string("No GLES 3 context for the window: ") + sdl->GetError());
            return false;
        }
        // The swap interval applies to the current context, and InitDevice needs one too, so this
        // comes first.
        sdl->GL_MakeCurrent(window, context);
        sdl->GL_SetSwapInterval(settings.vsync ? 1 : 0);
        if (!Graphics::InitDevice()) return false;
        deviceUp = true;
        // The settings gave the size in points, but the drawable may have more pixels, so the real
        // size is read back.
        UpdateSize();
        return true;
    }

    ~SdlWindow() override {
        // The device goes first, while its context still exists, then the context, then the window
        // it was made for. When SDL could not be loaded sdl is null, but so are context and
        // window, and it is not touched.
        if (deviceUp) Graphics::ShutdownDevice();
        if (context) sdl->GL_DeleteContext(context);
        if (window) sdl->DestroyWindow(window);
    }

    void PumpEvents() override {
        SDL_Event e;
        // Drains the whole queue, so everything that arrived since the last frame is passed on at
        // the start of this one.
        while (sdl->PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT: Loop::Quit(); break;
            case SDL_WINDOWEVENT:
                // This event comes for a resize by the user and by SetWindowSize alike, so a size
                // applied late is picked up here too.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT)
                    Input::QueuePointer(e.type == SDL_MOUSEBUTTONDOWN, ToScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION: Input::QueuePointerMove(ToScreen(e.motion.x, e.motion.y)); break;
            case SDL_TEXTINPUT: Input::QueueText(e.text.text); break;
            case SDL_MOUSEWHEEL: {
                // A flipped wheel reports its values reversed; the sign turns them back, so a y of
                // -1 is queued as 1.
                float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                Input::QueueScroll({sign * static_cast<float>(e.wheel.x), sign * static_cast<float>(e.wheel.y)});
                break;
            }
            // Fingers also arrive as the pointer (SDL's mouse events made from touches); the UI
            // reads them one by one.
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                   : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
                // Finger positions are fractions of the window from its top left, so they are
                // scaled by the pixel size and do not go through ToScreen. In an 800x600 frame,
                // (0.25, 0.25) lands at (200, 450).
                Vec2 at{e.tfinger.x * static_cast<float>(width), (1.0f - e.tfinger.y) * static_cast<float>(height)};
                Input::QueueTouch(static_cast<int>(e.tfinger.fingerId), phase, at);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // A held key sends more SDL_KEYDOWN events marked as repeats; dropping them leaves
                // one down and one up for a press.
                if (e.key.repeat) break;
                if (Key k = KeyFor(e.key.keysym.sym); k != Key::None) Input::QueueKey(k, e.type == SDL_KEYDOWN);
                break;
            default: break;
            }
        }
    }

    void Present() override { sdl->GL_SwapWindow(window); }
    // In window points: the drawable follows (a high-density display has more pixels).
    bool Resize(int newWidth, int newHeight) override {
        if (newWidth < 1 || newHeight < 1) return false;
        // The caller gives pixels but SDL takes points: at scale 2, a frame of 720x1280 asks for a
        // window of 360x640.
        const float points = scale > 0 ? scale : 1.0f;
        sdl->SetWindowSize(window, static_cast<int>(static_cast<float>(newWidth) / points),
                           static_cast<int>(static_cast<float>(newHeight) / points));
        UpdateSize();
        return true;
    }

private:
    void UpdateSize() {
        int w = 0, h = 0, points = 0;
        sdl->GL_GetDrawableSize(window, &w, &h);
        sdl->GetWindowSize(window, &points, nullptr);
        // Pixels per point, taken from the widths and used for both axes: 2560 pixels over 1280
        // points give 2. The test keeps a zero width from dividing.
        scale = points > 0 ? static_cast<float>(w) / static_cast<float>(points) : 1.0f;
        width = w;
        height = h;
        // Framebuffer 0 is the window's own, where the headless window passes an object it made.
        Graphics::SetScreen(0, w, h);
    }

    // Window points, y down from the top, to screen pixels with the origin at the bottom left.
    Vec2 ToScreen(int x, int y) const {
        // The flip is done in pixels, after scaling: at scale 2 and height 1440, the point (100,
        // 20) becomes (200, 1400).
        return {static_cast<float>(x) * scale, static_cast<float>(height) - static_cast<float>(y) * scale};
    }

    const SdlApi* sdl = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool deviceUp = false;
    float scale = 1;
};

} // namespace

// Null on failure, after the destructor has released what Open made. Window::Open then turns to
// headless in Auto mode and gives up in Windowed mode.
std::unique_ptr<Window> OpenSdlWindow(const WindowSettings& settings) {
    auto window = std::make_unique<SdlWindow>();
    if (!window->Open(settings)) return nullptr;
    return window;
}

} // namespace Host
