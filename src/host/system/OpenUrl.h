#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Host {

// Opens web links in the desktop's browser. Only http and https addresses with a host are
// accepted; anything else (file:, javascript:, custom handlers, a bare word) is refused with a
// warning, so an address from outside can never start a local program or open a local file.
// Main thread only.
class OpenUrl {
public:
    // Opens the address through the backend; false (and a warning) when it is refused or the
    // backend cannot open it.
    static bool Open(std::string_view url);
    // Whether the address is an http or https address with a host and nothing unsafe in it.
    static bool IsAllowed(std::string_view url);

    // How accepted addresses are opened: by default the desktop's own handler (SDL_OpenURL, never
    // a shell). A backend answers whether it opened the address.
    using Backend = std::function<bool(const std::string& url)>;
    static void SetBackend(Backend backend);
    // A backend that only records the addresses (tests, headless runs); Opened() lists them.
    static void UseRecorder();
    static const std::vector<std::string>& Opened();
    // Back to the desktop backend with nothing recorded.
    static void Reset();
};

} // namespace Host
