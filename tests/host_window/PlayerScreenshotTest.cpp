#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "host/render/Image.h"
#include "host/window/Window.h"
#include "support/Golden.h"
#include "support/TempDir.h"

using namespace Quillora::Testing;

namespace {

int RunPlayer(const std::string& arguments, int frames = 30) {
    std::string command = std::string(QUILLORA_PLAYER_PATH) + " --auto --quiet --size 160x90 --frames " +
                          std::to_string(frames) + " " + arguments +
                          " > /dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool AllOneColour(const Host::Image& image) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (!(image.At(x, y) == image.At(0, 0))) return false;
    return true;
}

TEST(PlayerScreenshot, HeadlessFrameOfTheSampleStory) {
    TempDir dir;
    ASSERT_EQ(RunPlayer("--headless --screenshot " + (dir / "frame.png")), 0);
    auto shot = Host::Image::ReadFile(dir / "frame.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 160);
    EXPECT_EQ(shot->height, 90);
    EXPECT_TRUE(MatchesGolden(*shot, "player_sample_frame30"));
}

TEST(PlayerScreenshot, RefusedSizesAndPaths) {
    EXPECT_EQ(RunPlayer("--headless --size 0x90"), 2);
    EXPECT_EQ(RunPlayer("--headless --size 160"), 2);
    EXPECT_EQ(RunPlayer("--headless --screenshot"), 2);
    TempDir dir;
    ASSERT_EQ(RunPlayer("--headless --screenshot " + (dir / "file"), 2), 0);
    EXPECT_EQ(RunPlayer("--headless --screenshot " + (dir / "file/frame.png"), 2), 1); // under a file: cannot be written
}

// In a real window the frame is what the headless player renders, and not an empty screen.
TEST(PlayerScreenshot, WindowedFrameMatchesTheHeadlessOne) {
    if (!Host::Window::DisplayAvailable()) GTEST_SKIP() << "no display";
    TempDir dir;
    ASSERT_EQ(RunPlayer("--screenshot " + (dir / "window.png")), 0);
    ASSERT_EQ(RunPlayer("--headless --screenshot " + (dir / "headless.png")), 0);
    auto window = Host::Image::ReadFile(dir / "window.png");
    auto headless = Host::Image::ReadFile(dir / "headless.png");
    ASSERT_TRUE(window && headless);
    EXPECT_FALSE(window->At(0, 0) == (Host::Color32{0, 0, 0, 255}) && AllOneColour(*window)) << "a black window";
    // Blending of anti-aliased glyph edges may round one step apart between the window's and the
    // headless framebuffer.
    ASSERT_EQ(window->rgba.size(), headless->rgba.size());
    int worst = 0;
    for (std::size_t i = 0; i < window->rgba.size(); ++i)
        worst = std::max(worst, std::abs(window->rgba[i] - headless->rgba[i]));
    EXPECT_LE(worst, 2);
}

} // namespace
