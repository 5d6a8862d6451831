/*
 * Reads the two identifiers from the preference store and makes a missing one from random bytes.
 * Both go through GetOrCreate, which calls NewId only when the stored value is empty.
 */
#include "app/DeviceIdentity.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <random>

#include "host/storage/Prefs.h"

namespace Quillora::Player::Tellcore {
namespace {

void RandomBytes(std::uint8_t* out, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // asks again for the remainder.
        ssize_t n = ::getrandom(out + got, size - got, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            // Bytes already received are kept; the fallback below fills only the rest.
            break;
        }
    }
    if (got == size) return;
    // Without getrandom (an old kernel or a sandbox), the library's own source of the OS entropy.
    std::random_device device;
    for (; got < size; ++got) out[got] = static_cast<std::uint8_t>(device());
}

std::string GetOrCreate(const char* key) {
    std::string value = Host::Prefs::GetString(key);
    if (!value.empty()) return value;
    // If no random source works, the exception leaves here before anything is stored.
    value = DeviceIdentity::NewId();
    Host::Prefs::SetString(key, value);
    Host::Prefs::Save();
    return value;
}

} // namespace

std::string DeviceIdentity::NewId() {
    std::uint8_t bytes[16];
    RandomBytes(bytes, sizeof bytes);
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (std::uint8_t b : bytes) {
        // The high four bits come first, so the byte 0x3f becomes "3f" and 16 bytes give 32
        // digits.
        text.push_back(Hex[b >> 4]);
        text.push_back(Hex[b & 15]);
    }
    return text;
}

std::string DeviceIdentity::GetOrCreateUuid() { return GetOrCreate(UuidKey); }
std::string DeviceIdentity::GetOrCreateGuid() { return GetOrCreate(GuidKey); }
std::string DeviceIdentity::GetUuid() { return Host::Prefs::GetString(UuidKey); }
std::string DeviceIdentity::GetGuid() { return Host::Prefs::GetString(GuidKey); }

} // namespace Quillora::Player::Tellcore
