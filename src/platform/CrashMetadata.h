#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Quillora::Player::Tellcore {

// Short strings attached to every later crash report, so a report tells what the app was doing.
// There is no crash reporter on this platform yet: the values are kept in a process-wide key map
// that a reporter can read when one is added. Setting a key again replaces its value.
class CrashMetadata {
public:
    static constexpr const char* SignInStateKey = "gpg";
    // Longer values are cut to this many UTF-16 code units.
    static constexpr std::size_t MaxValueLength = 1024;

    // Never fails towards the caller; a null value is stored as the empty string.
    static void Set(std::string_view key, const std::optional<std::string>& value);
    static void SetSignInState(const std::optional<std::string>& value) { Set(SignInStateKey, value); }

    static std::optional<std::string> Get(std::string_view key);
    static std::map<std::string, std::string, std::less<>> All();
    static void Clear();  // tests
};

} // namespace Quillora::Player::Tellcore
