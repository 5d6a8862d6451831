#include <gtest/gtest.h>
// Remove when the first real resources test lands.
TEST(ResourcesPlaceholder, Builds) { SUCCEED(); }
