// The player in a real window, driven by the mouse and keys of the X server: the reader taps
// through the first lines, opens the backlog with its button and pages it back; the last frame
// shows the backlog panel over the stage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/render/Image.h"
#include "host/window/Window.h"
#include "support/TempDir.h"

using namespace Quillora::Testing;

namespace {

bool HasXdotool() { return std::system("command -v xdotool > /dev/null 2>&1") == 0; }

// The share of pixels darker than a level in every channel.
double DarkShare(const Host::Image& image, int level) {
    std::size_t dark = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            Host::Color32 c = image.At(x, y);
            dark += c.r < level && c.g < level && c.b < level;
        }
    return static_cast<double>(dark) / (static_cast<double>(image.width) * image.height);
}

} // namespace

TEST(PlayerWindow, TheBacklogOpensByMouseAndPagesByKey) {
    if (!Host::Window::DisplayAvailable()) GTEST_SKIP() << "no display";
    if (!HasXdotool()) GTEST_SKIP() << "no xdotool";
    TempDir dir;
    const std::string shot = dir / "backlog.png";
    const std::string fifo = dir / "stdin";
    // Standard input stays open (a closed one quits an interactive player) until the player ends.
    // The window is 320 x 180 (the smoke test's screen is 320 x 240): the story is tapped in its
    // upper half; the backlog button sits at (237, 118), right of the middle above the text box.
    const std::string script =
        "mkfifo '" + fifo + "' && (sleep 60 > '" + fifo + "' & echo $! > '" + fifo + ".pid'); " +
        std::string(QUILLORA_PLAYER_PATH) + " --interactive --quiet --size 320x180 --frames 240 --screenshot '" +
        shot + "' < '" + fifo + "' > /dev/null 2>&1 & P=$!; " +
        "W=$(timeout 10 xdotool search --sync --onlyvisible --name Quillora | head -n 1); " +
        "for i in 1 2 3 4 5; do sleep 0.4; xdotool mousemove --window \"$W\" 160 50 click 1; done; " +
        "sleep 0.4; xdotool mousemove --window \"$W\" 237 118 click 1; " +
        "sleep 0.6; xdotool key --window \"$W\" Prior; " +
        "wait $P; R=$?; kill $(cat '" + fifo + ".pid') 2> /dev/null; exit $R";
    const std::string command = "bash -c \"" + [&] {
        std::string escaped;
        for (char c : script) {
            if (c == '"' || c == '$' || c == '\\') escaped += '\\';
            escaped += c;
        }
        return escaped;
    }() + "\"";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    auto image = Host::Image::ReadFile(shot);
    ASSERT_TRUE(image);
    // The stage's dusk sky fills the top of a normal frame; the backlog panel darkens everything.
    EXPECT_GT(DarkShare(*image, 40), 0.6) << "the backlog panel is shown";
}
