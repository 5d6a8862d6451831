// Decodes arbitrary bytes as a text file; the first byte picks the length given to the decoder.
#include <cstddef>
#include <cstdint>

#include "resources/ResourceProvider.h"
#include "resources/TextEncoding.h"

using namespace Quillora::Player;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    ByteArray buffer(data + 1, data + size);
    std::int32_t length = static_cast<std::int32_t>(data[0]) - 8;
    std::optional<std::string> text = ResourceProvider::DecodeText(&buffer, length);
    std::optional<std::string> all = ResourceProvider::DecodeText(&buffer, static_cast<std::int32_t>(buffer.size()));
    // Whatever the input, the result is valid UTF-8.
    if (!text || !all) __builtin_trap();
    const auto* p = reinterpret_cast<const std::uint8_t*>(all->data());
    if (!TextEncoding::IsValidUtf8(p, all->size())) __builtin_trap();
    return 0;
}
