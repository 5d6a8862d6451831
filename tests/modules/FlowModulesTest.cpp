/*
 * Plays small chapters frame by frame through the story fixture and checks how jumps, conditions,
 * text box margins and quick-time games steer the story. Each test builds a chapter from named
 * blocks, loads it, steps the loop and then asks which block is current. Markers give a block an
 * id that InBlockWith can look for. The checks place a start time one millisecond early on the
 * timeline: 1.0 s is 999 ms and 2.0 s is 1999 ms.
 */
#include <gtest/gtest.h>

#include "StoryFixture.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "resources/AssetCache.h"

using namespace ModuleTest;
namespace QTECmd = Quillora::Player::Commands::QTE;

namespace {

// Three different coordinates to start with, so a margin that changed y or z along with x would
// show in the comparison.
struct FakeTextBox : Experimental::TextBoxRect {
    Host::Vec3 position{1, 2, 3};
    Host::Vec3 GetLocalPosition() const override { return position; }
    void SetLocalPosition(Host::Vec3 p) override { position = p; }
};

std::shared_ptr<Commands::Experimental::TextBoxLeftMargin> Margin(std::string id, float t, float value) {
    return Quillora::Testing::Make<Commands::Experimental::TextBoxLeftMargin>(std::move(id), t,
                                                                               [&](auto& c) { c.value = value; });
}

// count is the number of presses needed and time the length of the game in seconds. Success leads
// to block next, failure to block fail; with an empty next a success leaves the story in its
// block.
std::shared_ptr<QTECmd::Count> CountGameCmd(std::string id, float t, int count, float time, std::string next,
                                            std::string fail) {
    return Quillora::Testing::Make<QTECmd::Count>(std::move(id), t, [&](auto& c) {
        c.count = count;
        c.time = time;
        c.nextID = next;
        c.failID = fail;
    });
}

using FlowModules = StoryFixture;

} // namespace

TEST_F(FlowModules, JumpFiresAtItsConvertedTimeOnlyWhileRunning) {
    Play(Story("c").Block("A").Jump("j", 2.0f, "B").Marker("after", 2.5f).Block("B").Marker("b", 0));
    ASSERT_TRUE(loop.RunUntil([&] { return Time() >= 1900; }));
    EXPECT_TRUE(InBlockWith("j"));
    Engine::SetPaused(true);
    // Five frames of 0.1 s would carry the time from 1900 past the jump at 1999 if the pause did
    // not hold it.
    loop.Step(5);
    EXPECT_TRUE(InBlockWith("j")); // paused: the timeline stands before the jump
    Engine::SetPaused(false);
    std::int32_t before = Time();
    ASSERT_TRUE(loop.RunUntil([&] { return InBlockWith("b"); }, 5));
    EXPECT_LT(before, 1999);
    // HasId comes first so that the block is searched only for an id the engine knows. The marker
    // at 2.5 s lies in block A, which the jump has left.
    EXPECT_FALSE(Engine::HasId("after") && InBlockWith("after"));
}

TEST_F(FlowModules, StatementsAndConditionsRunInBlockOrderWhenTheyFire) {
    struct Case {
        const char* statement;
        const char* target;
    };
    // The statement, the condition and a marker share the start time 1.0, so their order in the
    // block decides. With "x = 1" the condition already sees 1 and goes to Yes; with "x = 2" it
    // goes to No.
    for (const Case& c : std::vector<Case>{{"x = 1", "yes"}, {"x = 2", "no"}}) {
        Play(Story("c")
                 .Block("A")
                 .Expression("e", 1.0f, c.statement)
                 .Condition("if", 1.0f, "x == 1", "Yes", "No")
                 .Marker("unreached", 1.0f)
                 .Block("Yes")
                 .Marker("yes", 0)
                 .Block("No")
                 .Marker("no", 0));
        ASSERT_TRUE(loop.RunUntil([&] { return InBlockWith("yes") || InBlockWith("no"); }, 40)) << c.statement;
        EXPECT_TRUE(InBlockWith(c.target)) << c.statement;
    }
}

TEST_F(FlowModules, AResumeReplaysNoStatementOrJumpButKeepsTheLastMargin) {
    auto box = std::make_shared<FakeTextBox>();
    experimental->SetTextBoxRect(box);
    Engine::SetChapter(Story("c")
             .Block("A")
             .Expression("inc", 0.0f, "n++")
             .Add(Margin("m1", 0.5f, 10))
             .Add(Margin("m2", 1.0f, 40))
             .Jump("j", 1.5f, "B")
             .Marker("resume", 2.0f)
             .Block("B")
             .Marker("b", 0));
    // Set after SetChapter and before Load, the order a restored session uses. A replayed n++
    // would turn the 5 into 6.
    Engine::Variables()["n"] = "5"; // as restored from a save
    Engine::Load("resume");
    loop.Step(3);
    EXPECT_EQ(Engine::Variables()["n"], "5"); // the statement ran in an earlier session
    EXPECT_TRUE(InBlockWith("resume"));       // and the jump before the checkpoint is not taken again
    // Both margins lie before the checkpoint at 2.0 s. The later one, m2, decides the result: x is
    // 40, not 10.
    EXPECT_EQ(box->position, (Host::Vec3{40, 2, 3}));

    // Played from the start the margin moves at 999 ms, leaving y and z.
    box->position = {1, 2, 3};
    Play(Story("c").Block("A").Add(Margin("m", 1.0f, 40)).Marker("end", 3.0f));
    ASSERT_TRUE(loop.RunUntil([&] { return Time() >= 900; }));
    EXPECT_EQ(box->position.x, 1);
    ASSERT_TRUE(loop.RunUntil([&] { return Time() >= 999; }));
    EXPECT_EQ(box->position, (Host::Vec3{40, 2, 3}));
}

TEST_F(FlowModules, CountGamePassesOrFailsAfterItsWholeTime) {
    struct Case {
        const char* name;
        int count;
        float time;
        int presses;
        bool offScreen;
        const char* target;
    };
    // A full count does not end a game early, and a count of zero still waits out its time before
    // it wins. In the off-screen case two taps would exceed the count of 1 if they were accepted.
    const std::vector<Case> cases = {
        {"three presses in time", 3, 2.0f, 3, false, "win"},
        {"two presses", 3, 2.0f, 2, false, "lose"},
        {"presses outside the screen", 1, 1.0f, 2, true, "lose"},
        {"count zero", 0, 0.5f, 0, false, "win"},
        {"time zero", 1, 0.0f, 0, false, "lose"},
    };
    for (const Case& c : cases) {
        Play(Story("c")
                 .Block("A")
                 .Add(CountGameCmd("q", 0.2f, c.count, c.time, "Win", "Lose"))
                 .Block("Win")
                 .Marker("win", 0)
                 .Block("Lose")
                 .Marker("lose", 0));
        auto over = [&] { return InBlockWith("win") || InBlockWith("lose"); };
        // A game with time zero can be over before the loop sees it, so reaching either target
        // block ends the wait too.
        ASSERT_TRUE(loop.RunUntil([&] { return qte->Game() != nullptr || over(); }, 10)) << c.name;
        double started = Host::Time::GameTime();
        for (int i = 0; i < c.presses; ++i) {
            // The fixture's screen is 800 wide, so x = 900 lies outside it.
            if (c.offScreen)
                loop.Tap({900, 300});
            else
                loop.PressKey(Host::Key::Space);
            // One frame for each press, so that the presses arrive as separate inputs.
            loop.Step();
        }
        // Three presses take about 0.3 s of a 2 s game. The shorter games are left out, as they
        // may have ended by now.
        if (c.time > 0.5f) {
            EXPECT_FALSE(InBlockWith("win") || InBlockWith("lose")) << c.name; // not at the last press
        }
        ASSERT_TRUE(loop.RunUntil([&] { return InBlockWith("win") || InBlockWith("lose"); }, 60)) << c.name;
        EXPECT_TRUE(InBlockWith(c.target)) << c.name;
        // The start was read on a frame boundary, so up to one 0.1 s frame is allowed for, plus a
        // little rounding: a 2 s game must last at least 1.89 s.
        EXPECT_GE(Host::Time::GameTime() - started, c.time - 0.11) << c.name;
    }
}

TEST_F(FlowModules, APressInTheLastFrameCountsAndANullTargetOnlyLogs) {
    Play(Story("c").Block("A").Add(CountGameCmd("q", 0, 1, 0.3f, "", "Lose")).Marker("after", 0.1f).Block("Lose").Marker("lose", 0));
    ASSERT_TRUE(loop.RunUntil([&] { return qte->Game() != nullptr; }, 10));
    // Created once the game is running, so messages from loading do not enter the counts below.
    Host::LogCapture capture;
    // The game's time runs out in the frame of the press; the press still counts: success.
    loop.Step(2);
    loop.PressKey(Host::Key::Space);
    loop.RunUntil([&] { return qte->Game() == nullptr; }, 10);
    EXPECT_TRUE(capture.Contains(Host::LogLevel::Debug, "finished! True"));
    EXPECT_EQ(capture.Count(Host::LogLevel::Debug), 1u);
    EXPECT_EQ(capture.Count(Host::LogLevel::Info), 0u); // the player's console prints info lines
    loop.Step(5);
    EXPECT_TRUE(InBlockWith("q")); // no success target: the block stays at its wait point
    // Still one entry after five more frames: the finished game does not report its end again.
    EXPECT_EQ(capture.Count(Host::LogLevel::Debug), 1u);
}

TEST_F(FlowModules, RythmGameWaitsUntilSomethingElseJumpsAndPreloadsItsFrames) {
    auto rythm = Quillora::Testing::Make<QTECmd::Rythm>("r", 0, [](auto& c) {
        c.frames = {"f1.png", "f2.png"};
        c.nextID = "B";
    });
    Play(Story("c").Block("A").Add(rythm).Marker("m", 0.5f).Block("B").Marker("b", 0));
    // Three seconds pass, well beyond the marker at 0.5 s, yet neither the timeline nor the game
    // moves on, although nextID names a block.
    loop.Step(30);
    ASSERT_NE(qte->Game(), nullptr);
    EXPECT_TRUE(InBlockWith("r"));
    EXPECT_LT(Time(), 499); // waiting at the point behind the game
    auto resources = Engine::CurrentResources();
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->Keys(), (std::vector<std::string>{"f1.png", "f2.png"}));
    // Leaving the block from outside is what ends the game; one frame later it is gone.
    Engine::Jump("B", true);
    loop.Step();
    EXPECT_EQ(qte->Game(), nullptr);
}
