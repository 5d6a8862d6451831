// Rendering without a window: an EGL context on Mesa's surfaceless platform (a pbuffer on the
// default display when that platform is missing), drawing into an off-screen frame.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <string>

#include "host/core/Log.h"
#include "host/render/Graphics.h"
#include "host/window/Window.h"

namespace Host {

namespace {

// One context for the whole process: tests open and close headless windows many times, and GPU
// objects that outlive a window (textures held by the scene, the built-in textures) stay valid.
struct HeadlessContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    // Set at the first attempt whatever its outcome, so a failed setup is not repeated for later
    // windows.
    bool tried = false;
    bool ok = false;
};

HeadlessContext& Shared() {
    static HeadlessContext* c = new HeadlessContext; // never torn down: the driver goes with the process
    return *c;
}

bool ChooseConfig(EGLDisplay display, EGLConfig& config) {
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
    EGLint count = 0;
    // eglChooseConfig can succeed with no match at all, so the count is tested before config is
    // used.
    return eglChooseConfig(display, attributes, &config, 1, &count) && count > 0;
}

// Makes a GLES 3 context on one display and makes it current. c is written only after every step
// has worked, so a failure leaves it untouched for the next display to try. Failures after
// eglInitialize undo what was made, newest first, ending with eglTerminate.
bool TryDisplay(HeadlessContext& c, EGLDisplay display, bool surfaceless) {
    if (display == EGL_NO_DISPLAY) return false;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) return false;
    EGLConfig config = nullptr;
    if (!eglBindAPI(EGL_OPENGL_ES_API) || !ChooseConfig(display, config)) {
        eglTerminate(display);
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        eglTerminate(display);
        return false;
    }
    // The surfaceless platform makes the context current with no surface at all. Elsewhere a
    // pbuffer fills that place; 1x1 is enough because the window draws into its own framebuffer
    // object.
    EGLSurface surface = EGL_NO_SURFACE;
    if (!surfaceless) {
        const EGLint pbuffer[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, pbuffer);
        if (surface == EGL_NO_SURFACE) {
            eglDestroyContext(display, context);
            eglTerminate(display);
            return false;
        }
    }
    if (!eglMakeCurrent(display, surface, surface, context)) {
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        eglDestroyContext(display, context);
        eglTerminate(display);
        return false;
    }
    c.display = display;
    c.context = context;
    c.surface = surface;
    return true;
}

bool MakeShared() {
    HeadlessContext& c = Shared();
    // Later windows reuse the stored context, but it must be made current again, since an SDL
    // window may have made its own context current in between.
    if (c.tried) return c.ok && eglMakeCurrent(c.display, c.surface, c.surface, c.context);
    c.tried = true;
    // Client extensions are asked for without a display. Where EGL does not support that query it
    // returns null, which is read here as an empty list.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    std::string extensions = clientExtensions ? clientExtensions : "";
    if (extensions.find("EGL_MESA_platform_surfaceless") != std::string::npos)
        c.ok = TryDisplay(c, eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr), true);
    // Also reached when the surfaceless platform is listed but its setup failed.
    if (!c.ok) c.ok = TryDisplay(c, eglGetDisplay(EGL_DEFAULT_DISPLAY), false);
    if (!c.ok) Log::Error("No EGL context for GLES 3 could be made; nothing is rendered");
    return c.ok;
}

class HeadlessWindow : public Window {
public:
    bool Open(const WindowSettings& settings) {
        if (!MakeShared() || !Graphics::InitDevice()) return false;
        headless = true;
        // A size of zero or less becomes 1, so 0x720 gives a 1x720 frame.
        width = settings.width > 0 ? settings.width : 1;
        height = settings.height > 0 ? settings.height : 1;
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("The headless frame of " + std::to_string(width) + "x" + std::to_string(height) + " is not usable");
            return false;
        }
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Graphics::SetScreen(framebuffer, width, height);
        return true;
    }

    ~HeadlessWindow() override {
        // A name still 0 was never made, as when Open failed early. The shared context stays for
        // the next window.
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (colour) glDeleteRenderbuffers(1, &colour);
        Graphics::SetScreen(0, 0, 0);
    }

    void PumpEvents() override {}
    // There are no buffers to swap; the flush only hands the queued commands to the driver.
    void Present() override { glFlush(); }
    bool Resize(int newWidth, int newHeight) override {
        if (newWidth < 1 || newHeight < 1) return false;
        // The same renderbuffer gets new storage, so it stays attached and only completeness has
        // to be checked again. width and height change after that check, so until then they still
        // hold the old size for the way back.
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, newWidth, newHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Back to the size that worked.
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
            return false;
        }
        width = newWidth;
        height = newHeight;
        // New storage has undefined contents, so it is cleared before anything can read it back.
        glClear(GL_COLOR_BUFFER_BIT);
        Graphics::SetScreen(framebuffer, width, height);
        return true;
    }

private:
    GLuint framebuffer = 0;
    GLuint colour = 0;
};

} // namespace

// Null on failure; the half-open window is destroyed on return, which frees the GL objects it had
// made.
std::unique_ptr<Window> OpenHeadlessWindow(const WindowSettings& settings) {
    auto window = std::make_unique<HeadlessWindow>();
    if (!window->Open(settings)) return nullptr;
    return window;
}

} // namespace Host
