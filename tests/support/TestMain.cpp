// Test entry point: every test binary keeps its files in a fresh temporary folder, so no test
// touches the user's data or depends on another binary's leftovers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    static Quillora::Testing::TempDir root("quillora-test");
    setenv("QUILLORA_DATA_DIR", (root.Path() / "data").c_str(), 1);
    setenv("QUILLORA_CACHE_DIR", (root.Path() / "cache").c_str(), 1);
    return RUN_ALL_TESTS();
}
