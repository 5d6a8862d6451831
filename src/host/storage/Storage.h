#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Host {

// Permission bits of files and folders the app makes; the process umask narrows them further.
struct FileModes {
    unsigned file = 0644;
    unsigned folder = 0777;
};

// Where the app keeps its files. The persistent data folder defaults to $XDG_DATA_HOME/quillora
// (~/.local/share/quillora) and the temporary cache folder to $XDG_CACHE_HOME/quillora
// (~/.cache/quillora); QUILLORA_DATA_DIR and QUILLORA_CACHE_DIR override them.
class Storage {
public:
    static constexpr const char* DataDirVariable = "QUILLORA_DATA_DIR";
    static constexpr const char* CacheDirVariable = "QUILLORA_CACHE_DIR";

    static const std::string& PersistentDataPath();
    static const std::string& TemporaryCachePath();
    // Forgets the folders chosen so far, so the next call reads the environment again (tests).
    static void ResetPaths();

    // Free space of the file system holding `path` (default: the data folder) in megabytes,
    // negative when it cannot be told.
    static double FreeSpaceMB(const std::string& path = {});

    using Modes = FileModes;
    // Owner-only: files that hold identifiers or secrets, and the folders they live in.
    static constexpr Modes Private{0600, 0700};

    // Whole-file read; empty when the file cannot be read.
    static std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path);
    // Replaces a file so that a crash at any moment leaves the old content or the new one: the bytes
    // go to a temporary file in the same folder, created with modes.file before its first byte, are
    // flushed to disk, and are renamed over the old file. Creates missing parent folders with
    // modes.folder. False (and the old file untouched) on any failure.
    static bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, Modes modes = {});
    static bool ReplaceFile(const std::string& path, std::string_view text, Modes modes = {});
    // Creates the folder and its missing parents; only the folders made here get `mode`.
    static bool CreateDirectories(const std::string& path, unsigned mode = 0777);
    // Takes every permission bit outside `mode` away from an existing file or folder (links are
    // not followed). True when it exists and now has no wider bits.
    static bool RestrictMode(const std::string& path, unsigned mode);

    // True when a regular file (or a link to one) exists at path.
    static bool IsFile(const std::string& path);
    // Every file under folder as a full path: first the files directly in it, in the order the
    // file system lists them, then each subfolder in listing order, walked the same way. Empty
    // when folder is not a readable folder.
    static std::optional<std::vector<std::string>> ListFilesRecursive(const std::string& folder);
    // True when a name from outside (a story file, a server) stays inside the folder it is
    // resolved against: not empty, not absolute, no ".." part, no NUL. The one check such names
    // pass before they become part of a path; IsInside then checks the links on disk.
    static bool IsSafeRelativeName(std::string_view name);
    // True when path, with every link in it followed, lies inside folder (its links followed too).
    // False when either does not exist.
    static bool IsInside(const std::string& folder, const std::string& path);
    // Renames a file (replacing the target); false on failure.
    static bool MoveFile(const std::string& from, const std::string& to);
    // Deletes a file; true when it is gone afterwards (also when it never existed).
    static bool DeleteFile(const std::string& path);
};

} // namespace Host
