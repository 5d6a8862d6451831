#include "platform/CrashMetadata.h"

#include "host/core/Utf.h"

namespace Quillora::Player::Tellcore {
namespace {

std::map<std::string, std::string, std::less<>>& Values() {
    static std::map<std::string, std::string, std::less<>> values;
    return values;
}

std::string Clamp(const std::string& value) {
    if (value.size() <= CrashMetadata::MaxValueLength) return value;  // never more units than bytes
    std::u16string units = Host::Utf::ToUtf16(value);
    if (units.size() <= CrashMetadata::MaxValueLength) return value;
    units.resize(CrashMetadata::MaxValueLength);
    return Host::Utf::ToUtf8(units);
}

} // namespace

void CrashMetadata::Set(std::string_view key, const std::optional<std::string>& value) {
    try {
        std::string stored = value ? Clamp(*value) : std::string();
        auto& values = Values();
        if (auto it = values.find(key); it != values.end()) it->second = std::move(stored);
        else values.emplace(std::string(key), std::move(stored));
    } catch (...) {
        // Crash metadata never disturbs the caller.
    }
}

std::optional<std::string> CrashMetadata::Get(std::string_view key) {
    auto& values = Values();
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

std::map<std::string, std::string, std::less<>> CrashMetadata::All() { return Values(); }

void CrashMetadata::Clear() { Values().clear(); }

} // namespace Quillora::Player::Tellcore
