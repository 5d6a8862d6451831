/*
 * Checks an address, then passes it to a backend that opens it. Open runs IsAllowed first, so a
 * replaced backend or the recorder sees accepted addresses only. The backend and the recorded list
 * live in one static state, and an empty backend means the desktop handler.
 */
#include "host/system/OpenUrl.h"

#include "host/core/Log.h"
#include "host/system/SdlMisc.h"

namespace Host {

namespace {

struct State {
    OpenUrl::Backend backend;
    std::vector<std::string> opened;
};

State& Current() {
    static State state;
    return state;
}

// SDL_OpenURL reports success as 0; a missing SDL library counts as not opened.
bool OpenWithDesktop(const std::string& url) {
    const SdlMisc::Api* api = SdlMisc::Open();
    return api && api->OpenURL(url.c_str()) == 0;
}

// Folds ASCII capitals in text only, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

} // namespace

bool OpenUrl::IsAllowed(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://")) rest = url.substr(7);
    else return false;
    // Control characters and spaces never belong in an address handed to the desktop.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    // The host is what comes before the path, query or fragment, without user info and port.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // User info ends at the last '@': "a@b@host:80" leaves "host:80".
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    std::string_view host = authority;
    // A bracketed IPv6 host keeps its colons: "[::1]:80" gives "[::1]". Without a closing bracket
    // find returns npos, npos + 1 wraps to 0, and the empty host is refused.
    if (!host.empty() && host.front() == '[') host = host.substr(0, host.find(']') + 1);
    else host = host.substr(0, host.find(':'));
    return !host.empty() && host != "[";
}

bool OpenUrl::Open(std::string_view url) {
    if (!IsAllowed(url)) {
        Log::Warning("Refused to open the address \"" + std::string(url) + "\": only http and https links are opened");
        return false;
    }
    State& state = Current();
    std::string text(url);
    bool ok = state.backend ? state.backend(text) : OpenWithDesktop(text);
    if (!ok) Log::Warning("Could not open the address \"" + text + "\"");
    return ok;
}

void OpenUrl::SetBackend(Backend backend) { Current().backend = std::move(backend); }

void OpenUrl::UseRecorder() {
    Current().opened.clear();
    SetBackend([](const std::string& url) {
        Current().opened.push_back(url);
        Log::Info("Open address: " + url);
        return true;
    });
}

const std::vector<std::string>& OpenUrl::Opened() { return Current().opened; }

void OpenUrl::Reset() {
    Current().backend = nullptr;
    Current().opened.clear();
}

} // namespace Host
