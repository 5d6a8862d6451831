/*
 * Makes and removes uniquely named temporary folders and finds the fixtures folder.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <stdexcept>

namespace Quillora::Testing {

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X in pattern itself, so path can be taken only afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path, ec);
}

std::filesystem::path FixturesDir() {
    if (const char* dir = std::getenv("QUILLORA_TEST_FIXTURES"); dir && *dir) return dir;
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures";
}

} // namespace Quillora::Testing
