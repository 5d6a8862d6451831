#pragma once

#include <string>
#include <string_view>

namespace Host {

// The system clipboard. With a desktop window up it is SDL's clipboard; headless (no video
// subsystem running) it is a text kept in memory, so copying works the same in tests.
// Main thread only.
class Clipboard {
public:
    static void SetText(std::string_view text);
    static std::string GetText();
    // Forgets the in-memory text (tests).
    static void Reset();
};

} // namespace Host
