/*
 * Keeps each copied text in memory and also hands it to SDL while a window is up; reading prefers
 * SDL's text and falls back to the copy in memory.
 */
#include "host/system/Clipboard.h"

#include "host/system/SdlMisc.h"

namespace Host {

namespace {

std::string& Memory() {
    static std::string text;
    return text;
}

} // namespace

void Clipboard::SetText(std::string_view text) {
    Memory() = std::string(text);
    if (SdlMisc::VideoRunning()) SdlMisc::Open()->SetClipboardText(Memory().c_str());
}

std::string Clipboard::GetText() {
    if (SdlMisc::VideoRunning()) {
        const SdlMisc::Api* api = SdlMisc::Open();
        if (char* text = api->GetClipboardText()) {
            std::string copy(text);
            // SDL allocated this string, so SDL's own free releases it.
            api->Free(text);
            return copy;
        }
    }
    return Memory();
}

void Clipboard::Reset() { Memory().clear(); }

} // namespace Host
