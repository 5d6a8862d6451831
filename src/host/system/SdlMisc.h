#pragma once

#include "host/core/SharedLibrary.h"

namespace Host::SdlMisc {

// The few calls of SDL2 these services need, opened at run time like the window's; null when the
// library is missing.
struct Api {
    int (*OpenURL)(const char*) = nullptr;
    unsigned (*WasInit)(unsigned) = nullptr;
    int (*SetClipboardText)(const char*) = nullptr;
    char* (*GetClipboardText)() = nullptr;
    void (*Free)(void*) = nullptr;
};

inline const Api* Open() {
    return OpenLibraryApi<Api>("libSDL2-2.0.so.0", [](const SharedLibrary& library, Api& api) {
        return library.Bind(api.OpenURL, "SDL_OpenURL") && library.Bind(api.WasInit, "SDL_WasInit") &&
               library.Bind(api.SetClipboardText, "SDL_SetClipboardText") &&
               library.Bind(api.GetClipboardText, "SDL_GetClipboardText") && library.Bind(api.Free, "SDL_free");
    });
}

// Whether SDL's video subsystem runs (a desktop window was opened).
inline bool VideoRunning() {
    constexpr unsigned InitVideo = 0x00000020u;
    const Api* api = Open();
    return api && (api->WasInit(InitVideo) & InitVideo) != 0;
}

} // namespace Host::SdlMisc
