// The player executable's key-point screenshots and its window shape, run as a reader runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/render/Image.h"
#include "support/TempDir.h"

using namespace Quillora::Testing;

namespace {

int RunPlayer(const std::string& arguments, int frames) {
    std::string command = std::string(QUILLORA_PLAYER_PATH) + " --auto --quiet --size 160x90 --frames " +
                          std::to_string(frames) + " " + arguments + " > /dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A key-point shot is the frame a few frames after its command started; one whose command never
// played fails the run.
TEST(PlayerRun, KeyPointShotsFollowTheirCommands) {
    TempDir dir;
    ASSERT_EQ(RunPlayer("--headless --screenshot-at arrival.1+3 " + (dir / "first.png") + " --screenshot-at arrival.1 " +
                            (dir / "start.png"),
                        40),
              0);
    auto first = Host::Image::ReadFile(dir / "first.png");
    auto start = Host::Image::ReadFile(dir / "start.png");
    ASSERT_TRUE(first && start);
    EXPECT_EQ(first->width, 160);
    EXPECT_NE(first->rgba, start->rgba) << "three frames later the first line types on";
    EXPECT_EQ(RunPlayer("--headless --screenshot-at no.such.command " + (dir / "none.png"), 20), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
    EXPECT_EQ(RunPlayer("--headless --screenshot-at arrival.1+x " + (dir / "bad.png"), 2), 2);
    EXPECT_EQ(RunPlayer("--headless --screenshot-at arrival.1", 2), 2);
}

// The sample is a portrait drama: a portrait frame stays so, a landscape one wins over it. A
// landscape drama turns a portrait frame.
TEST(PlayerRun, TheFrameTakesTheDramasOrientationUnlessItStandsInLandscape) {
    TempDir dir;
    std::filesystem::create_directories(dir / "land");
    std::ofstream(dir / "land/drama.story") << "drama d\norientation landscape\nepisode ep1 E\nchapter c1 c1.story\n";
    std::ofstream(dir / "land/c1.story") << "block a\n: Hello there.\nend episode\n";
    const std::string build = std::string(QUILLORA_STORYKIT_PATH) + " " + (dir / "land") + " " + (dir / "built") + " > /dev/null";
    ASSERT_EQ(std::system(build.c_str()), 0);
    struct Case {
        const char* arguments;
        int width, height;
    };
    const Case cases[] = {{"--size 90x160", 90, 160}, {"--size 160x90", 160, 90}, {"--size 90x160 --story ", 160, 90}};
    for (const auto& c : cases) {
        std::string arguments = c.arguments;
        if (arguments.back() == ' ') arguments += dir / "built";
        ASSERT_EQ(RunPlayer("--headless " + arguments + " --screenshot " + (dir / "shot.png"), 10), 0) << arguments;
        auto shot = Host::Image::ReadFile(dir / "shot.png");
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->width, c.width) << arguments;
        EXPECT_EQ(shot->height, c.height) << arguments;
    }
}

} // namespace
