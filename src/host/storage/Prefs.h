#pragma once

#include <string>
#include <string_view>

namespace Host {

// The key-value preference store, kept in "prefs.json" in the persistent data folder. A key holds
// one value of one kind; reading it as another kind answers the default. Changes stay in memory
// until Save, which replaces the file crash-safely.
class Prefs {
public:
    static constexpr const char* FileName = "prefs.json";

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();

    // Drops the values in memory; the next access reads the file again.
    static void Reload();
    static std::string FilePath();
    // Replaces the values in memory with those of a stored document; false (and nothing kept) when
    // the text is not one.
    static bool LoadFromText(std::string_view text);
};

} // namespace Host
