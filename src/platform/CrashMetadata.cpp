/*
 * Writes and reads short strings through the platform crash reporter. Exceptions raised while
 * setting or getting a value stop here: a failed write is dropped without a log line, and a failed
 * read gives no value. Values are cut to the length limit on their way in, while keys pass
 * unchanged.
 */
#include "platform/CrashMetadata.h"

#include <cstdint>

#include "host/core/Utf.h"
#include "host/services/CrashReporter.h"

namespace Quillora::Player::Tellcore {

std::string_view CrashMetadata::Clamp(std::string_view value) {
    if (value.size() <= MaxValueLength) return value;  // never more units than bytes
    const auto* data = reinterpret_cast<const std::uint8_t*>(value.data());
    std::size_t units = 0, i = 0;
    while (i < value.size()) {
        std::size_t consumed = 1;
        std::size_t length = Host::Utf::SequenceLength(data, value.size(), i, consumed);
        std::size_t step = length ? length : consumed;
        std::size_t width = length == 4 ? 2 : 1;  // outside the basic plane: a surrogate pair
        // Checked before advancing, so a surrogate pair is taken whole or not at all: after 1023
        // ASCII characters a four-byte sequence would make 1025 units, and the cut stays at byte
        // 1023.
        if (units + width > MaxValueLength) break;
        units += width;
        i += step;
    }
    return value.substr(0, i);
}

void CrashMetadata::Set(std::string_view key, std::optional<std::string_view> value) {
    try {
        Host::CrashReporter::Platform()->SetUserMetadata(key, value ? Clamp(*value) : std::string_view());
    } catch (...) {
        // Crash metadata never disturbs the caller.
    }
}

std::optional<std::string> CrashMetadata::Get(std::string_view key) {
    try {
        return Host::CrashReporter::Platform()->GetUserMetadata(key);
    } catch (...) {
        return std::nullopt;
    }
}

void CrashMetadata::Clear() { Host::CrashReporter::SetPlatform(nullptr); }

} // namespace Quillora::Player::Tellcore
