#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Quillora::Player::Tellcore {

// Short strings in the crash reporter's user metadata, so a crash report tells what the app was
// doing. Setting a key again replaces its value. Keeps no state of its own. Main thread only.
class CrashMetadata {
public:
    static constexpr const char* UiKey = "ui";
    static constexpr const char* AdKey = "ad";
    static constexpr const char* SuspendKey = "suspend";
    static constexpr const char* SignInStateKey = "gpg";
    static constexpr const char* UserIdKey = "userID";
    static constexpr const char* PushStateKey = "firebase";
    // Longer values are cut to this many UTF-16 code units (never inside a code point).
    static constexpr std::size_t MaxValueLength = 1024;

    // Never fails towards the caller, logs nothing; a null value is stored as the empty string.
    // Allocates nothing of its own.
    static void Set(std::string_view key, std::optional<std::string_view> value);
    static void SetUi(std::optional<std::string_view> value) { Set(UiKey, value); }
    static void SetAd(std::optional<std::string_view> value) { Set(AdKey, value); }
    static void SetSuspend(std::optional<std::string_view> value) { Set(SuspendKey, value); }
    static void SetSignInState(std::optional<std::string_view> value) { Set(SignInStateKey, value); }
    static void SetUserId(std::optional<std::string_view> value) { Set(UserIdKey, value); }
    static void SetPushState(std::optional<std::string_view> value) { Set(PushStateKey, value); }

    // The longest start of value within MaxValueLength UTF-16 units that ends on a code point.
    static std::string_view Clamp(std::string_view value);

    // What the crash reporter holds for a key (none when unset or unreadable).
    static std::optional<std::string> Get(std::string_view key);
    // Tests: a fresh local crash reporter.
    static void Clear();
};

} // namespace Quillora::Player::Tellcore
