// Resolves a name against a base address. Input: one flag byte (bit 0: external addresses
// allowed), then the base, a newline, and the name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "download/UrlParts.h"
#include "download/UrlResourceProvider.h"

using namespace Quillora::Player;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 4096) return 0;
    const bool external = data[0] & 1;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t split = text.find('\n');
    std::string base = text.substr(0, split), name = split == std::string::npos ? "" : text.substr(split + 1);
    UrlResourceProvider provider(base, external);
    std::string url;
    if (!provider.TryGetLocalPathImplementation(name, url)) __builtin_trap();
    // Without external addresses, an absolute name comes back only when it is on the base's
    // scheme, host and port.
    auto baseParts = UrlParts::Parse(base);
    auto nameParts = UrlParts::Parse(name);
    if (baseParts && !external && nameParts && !url.empty()) {
        if (url != name || nameParts->scheme != baseParts->scheme || nameParts->host != baseParts->host ||
            nameParts->port != baseParts->port)
            __builtin_trap();
    }
    return 0;
}
