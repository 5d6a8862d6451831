#pragma once

#include <filesystem>
#include <string>

namespace Quillora::Testing {

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "quillora");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::string operator/(const std::string& name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};

// Where tests/fixtures lives (set by CTest; falls back to the source tree layout).
std::filesystem::path FixturesDir();

} // namespace Quillora::Testing
