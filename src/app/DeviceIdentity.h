#pragma once

#include <string>

namespace Quillora::Player::Tellcore {

// The two random identifiers the server knows this device by, made on first use and kept in the
// preference store: 128 random bits each, written as 32 lower-case hexadecimal digits. They are
// the device's credentials at the server: never log them.
class DeviceIdentity {
public:
    static constexpr const char* UuidKey = "uuid";
    static constexpr const char* GuidKey = "guid";

    // The stored value; when it is empty, a new one is made, stored and the store saved.
    static std::string GetOrCreateUuid();
    static std::string GetOrCreateGuid();
    // The stored value or the empty string; never makes one.
    static std::string GetUuid();
    static std::string GetGuid();

    // 128 bits from the kernel's random source as 32 lower-case hexadecimal digits.
    static std::string NewId();
};

} // namespace Quillora::Player::Tellcore
