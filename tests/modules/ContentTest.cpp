/*
 * Drives the dialogue module through small chapters and checks what it sends to the view and the
 * listener: lines, waits, taps, auto mode, choices, popups and chapter ends. Each test plays a
 * story, steps the loop, then acts as the player through Tap or through the callbacks the
 * recording view has kept. Those callbacks lead to jumps, which happen while the engine runs and
 * are held back as a deferred jump while it is paused. Times in the stories are seconds, while
 * Time() counts milliseconds and stops one short of a wait, so a wait at 2.0 s is seen as 1999.
 */
#include <gtest/gtest.h>

#include "StoryFixture.h"
#include "host/core/Time.h"
#include "player/engine/EngineSettings.h"

using namespace ModuleTest;
using Quillora::Testing::Make;
namespace UI = Quillora::Player::Commands::UI;

namespace {

struct ContentModule : StoryFixture {
    // Steps until the engine has installed the block holding id (false after maxFrames).
    bool RunUntilIn(const std::string& id, int maxFrames = 200) {
        // A small maxFrames turns this into a check on promptness: tests pass 3 where a jump must
        // follow almost at once.
        return loop.RunUntil([&] { return InBlockWith(id); }, maxFrames);
    }
};

// The message is fixed, so the title alone tells popups apart in the recorded "modal:title|msg"
// calls.
std::shared_ptr<UI::Popup> PopupCmd(std::string id, float t, std::string title) {
    return Make<UI::Popup>(std::move(id), t, [&](auto& c) {
        c.title = title;
        c.text = "msg";
    });
}

} // namespace

TEST_F(ContentModule, SetViewHidesTheBoxAndTheReadyMark) {
    auto other = std::make_shared<RecordingView>();
    Content::SetView(other);
    EXPECT_EQ(other->calls, (Calls{"box:off", "ready:off"}));
    // The view is set on the class and not on this one module, so the fixture's own view is put
    // back.
    Content::SetView(view);
}

TEST_F(ContentModule, FirstTapCompletesTheTextSecondContinues) {
    Play(Story("c").Block("A").Content("l1", 0, "Ann", "Hello <variable player/>").Block("B").Marker("b", 0));
    loop.Step(3);
    // The player variable has no value here and resolves to nothing, which leaves the space after
    // "Hello".
    EXPECT_EQ(view->Only("text"), (Calls{"text:Ann|Hello "}));
    EXPECT_EQ(view->Only("box"), (Calls{"box:on"}));
    EXPECT_FALSE(view->complete);
    Tap();
    EXPECT_TRUE(view->complete);
    // The first tap is used up by finishing the text: the listener hears nothing and the block
    // stays.
    EXPECT_TRUE(listener->calls.empty());
    EXPECT_FALSE(InBlockWith("b"));
    Tap();
    EXPECT_EQ(Take(listener->calls), (Calls{"input:B"}));
    EXPECT_TRUE(RunUntilIn("b", 3));
}

TEST_F(ContentModule, ATapDuringAnimationSkipsToTheWaitAndCompletesTogether) {
    Play(Story("c").Block("A").Text("t", 0, "", "typing").Wait("w", 2.0f, "B").Block("B").Marker("b", 0));
    loop.Step(5);
    // Makes sure the wait at 2 s is still well ahead, so that the jump in time below comes from
    // the tap.
    ASSERT_LT(Time(), 1000);
    Tap();
    // The tap lands one millisecond before the wait, not past it. The wait is then reached by
    // normal steps, which switch the ready mark on, and it takes another tap to continue.
    EXPECT_EQ(Time(), 1999);
    EXPECT_TRUE(view->complete);
    EXPECT_TRUE(listener->calls.empty());
    loop.Step(2);
    EXPECT_EQ(view->Only("ready").back(), "ready:on");
    Tap();
    EXPECT_EQ(Take(listener->calls), (Calls{"input:B"}));
}

TEST_F(ContentModule, TapsInEachState) {
    view->typing = false;
    Play(Story("c").Block("A").Text("t", 0, "Ann", "Hi").Wait("w", 0, "B").Block("B").Text("t2", 0, "", "next").Wait("w2", 0, "C").Block("C").Marker("c", 0));
    loop.Step(3);

    // Auto mode with tapStopsAuto: the tap only switches auto mode off.
    content->SetAutoMode(true);
    Tap();
    EXPECT_FALSE(content->IsAutoMode());
    EXPECT_TRUE(listener->calls.empty());

    // Hidden box: the tap brings it back and resumes the engine, and is not used up.
    content->HideTextBox();
    EXPECT_TRUE(Engine::IsPaused());
    loop.Step();
    EXPECT_EQ(view->Only("box").back(), "box:off");
    // OnInput is called directly because its result matters: false means the tap was not used up,
    // although it showed the box and resumed the engine.
    EXPECT_FALSE(content->OnInput(1, 1, 800, 600));
    EXPECT_FALSE(Engine::IsPaused());
    loop.Step();
    EXPECT_EQ(view->Only("box").back(), "box:on");
    EXPECT_EQ(Take(listener->calls), (Calls{"hidden:true", "hidden:false"}));

    // The back key brings a hidden box back too.
    content->HideTextBox();
    loop.PressKey(Host::Key::Escape);
    loop.Step();
    EXPECT_FALSE(content->IsPaused());
    // Take empties the list as it returns it. Here it drops the hidden reports, so the next
    // comparison sees the continuing tap alone.
    Take(listener->calls);

    // Ready: the tap continues.
    Tap();
    EXPECT_EQ(Take(listener->calls), (Calls{"input:B"}));

    // While the engine is not running HideTextBox does nothing.
    Engine::SetPaused(true);
    content->HideTextBox();
    EXPECT_FALSE(content->IsPaused());
    EXPECT_TRUE(listener->calls.empty());
}

TEST_F(ContentModule, AutoModeWaitsForTheLineThenContinues) {
    view->typing = false;
    struct Case {
        float speed;
        int length;
        double wait;
    };
    // The wait is the larger of a minimum delay and the length times a delay per character. At
    // speed 1 these are 1 s and 0.01 s: 10 characters give 0.1 s, so the minimum of 1.0 s applies,
    // while 150 give 1.5 s. A length of 100 would give exactly the minimum there and show nothing.
    const std::vector<Case> cases = {
        {0.5f, 10, 2.0}, {0.5f, 100, 3.0}, {1.0f, 10, 1.0}, {1.0f, 150, 1.5}, {0.0f, 10, 3.0}, {0.0f, 100, 5.0},
    };
    for (const Case& c : cases) {
        EngineSettings settings;
        settings.autoModeSpeed = c.speed;
        Engine::ApplySettings(&settings);
        content->SetAutoMode(true);
        Play(Story("c").Block("A").Text("t", 0, "", std::string(static_cast<std::size_t>(c.length), 'x')).Wait("w", 0, "B").Block("B").Marker("b", 0));
        double start = Host::Time::GameTime();
        ASSERT_TRUE(RunUntilIn("b")) << c.speed << " " << c.length;
        // The tolerance leaves room for the frames spent on loading the block and on the jump,
        // since time only advances in whole frames.
        EXPECT_NEAR(Host::Time::GameTime() - start, c.wait, 0.25) << c.speed << " " << c.length;
        // Continuing by itself must not switch auto mode off, or a story would stop after one
        // line.
        EXPECT_TRUE(content->IsAutoMode());
    }
    EXPECT_EQ(Take(listener->calls).size(), cases.size()); // each continuation reported once
}

TEST_F(ContentModule, SettingsReachTheViewAndTheDelays) {
    EngineSettings settings;
    settings.textBackgroundAlpha = 0.25f;
    settings.autoModeSpeed = 1.0f;
    // The view is left typing in this test, so a complete line below can only be the effect of
    // this setting.
    settings.textAnimation = false;
    Engine::ApplySettings(&settings);
    EXPECT_EQ(view->Only("alpha"), (Calls{"alpha:0.250000"}));
    EXPECT_FLOAT_EQ(content->autoMinDelay, 1.0f);
    EXPECT_FLOAT_EQ(content->autoDelayPerChar, 0.01f);
    // Without text animation every line shows complete at once.
    Play(Story("c").Block("A").Text("t", 0, "", "line").Marker("m", 1));
    loop.Step(3);
    EXPECT_TRUE(view->complete);
}

TEST_F(ContentModule, ChangedVariablesResendTheLineComplete) {
    Engine::SetChapter(Story("c").Block("A").Text("t", 0, "<variable who/>", "score <variable score/>").Marker("m", 5));
    // The variables are set before Load, so the first version of the line already has its values.
    Engine::Variables()["who"] = "Ann";
    Engine::Variables()["score"] = "1";
    Engine::Load("A");
    loop.Step(3);
    view->calls.clear();
    Engine::Variables()["score"] = "2";
    loop.Step();
    // The changed line is sent again and completed straight away, so the player does not watch it
    // being typed a second time.
    EXPECT_EQ(view->calls, (Calls{"text:Ann|score 2", "complete"}));
    view->calls.clear();
    Engine::Variables()["other"] = "x"; // a change that leaves the line as it is
    loop.Step();
    EXPECT_TRUE(view->Only("text").empty());
}

TEST_F(ContentModule, ChoicesShowFilterVetoAndJump) {
    auto hidden = Make<UI::Choice>("hidden", 0, [](auto& c) {
        c.text = "secret";
        c.nextID = "C";
        // A choice whose condition is false is left out of the questions altogether, which is why
        // the list below holds one entry.
        c.condition = "false";
    });
    Engine::SetChapter(Story("c")
                           .Block("A")
                           .Choice("go", 0, "Go to <variable place/>", "B", "gem_1")
                           .Add(hidden)
                           .Block("B")
                           .Marker("b", 0)
                           .Block("C")
                           .Marker("c", 0));
    Engine::Variables()["place"] = "town";
    content->SetAutoMode(true);
    Engine::Load("A");
    loop.Step(3);
    ASSERT_EQ(view->questions.size(), 1u);
    EXPECT_EQ(view->questions[0].text, "Go to town");
    EXPECT_EQ(view->questions[0].purchaseId, "gem_1");
    EXPECT_FALSE(content->IsAutoMode()); // a question stops auto mode
    EXPECT_TRUE(content->IsBlockingInput());

    // Vetoed: the questions stay and input stays blocked.
    listener->allowChoices = false;
    view->questions[0].onSelected();
    loop.Step(2);
    // The listener is asked before the jump, with the id, target and purchase id. A refusal keeps
    // the question's callback usable, and the same one is called again below.
    EXPECT_EQ(Take(listener->calls), (Calls{"choice:go>B#gem_1"}));
    EXPECT_FALSE(InBlockWith("b"));
    EXPECT_TRUE(content->IsBlockingInput());

    listener->allowChoices = true;
    view->questions[0].onSelected();
    EXPECT_TRUE(RunUntilIn("b", 3));
    // One clear in total: the refused pick did not send any.
    EXPECT_EQ(view->Only("questions"), (Calls{"questions:clear"}));
    EXPECT_FALSE(content->IsBlockingInput());
}

TEST_F(ContentModule, AChoicePickedWhilePausedJumpsOncePlayResumes) {
    Play(Story("c").Block("A").Choice("go", 0, "Go", "B").Block("B").Marker("b", 0));
    loop.Step(3);
    ASSERT_EQ(view->questions.size(), 1u);
    // Pausing inside the callback puts the pause between the accepted pick and its jump, the
    // moment at which the target has to be kept.
    listener->onChoice = [] { Engine::SetPaused(true); }; // the play controller pauses to save
    view->questions[0].onSelected();
    loop.Step(3);
    EXPECT_FALSE(InBlockWith("b"));
    EXPECT_EQ(content->DeferredJumpId(), std::optional<std::string>("B"));
    // Input stays blocked until the kept jump is carried out, so a tap cannot move the story
    // elsewhere in between.
    EXPECT_TRUE(content->IsBlockingInput());
    Engine::SetPaused(false);
    EXPECT_TRUE(RunUntilIn("b", 3));

    // Picked while the engine was already paused: kept as well, and the other question is not
    // taken on top of it.
    listener->onChoice = nullptr;
    Take(listener->calls);
    Play(Story("c").Block("A").Choice("go", 0, "Go", "B").Choice("stay", 0, "Stay", "C").Block("B").Marker("b", 0).Block("C").Marker("c", 0));
    loop.Step(3);
    ASSERT_EQ(view->questions.size(), 2u);
    Engine::SetPaused(true);
    view->questions[0].onSelected();
    view->questions[1].onSelected();
    loop.Step(2);
    // One call for two picks: the second is dropped without asking the listener, because a jump is
    // already kept. The story names no purchase id, so the expected text takes the one the view
    // received.
    EXPECT_EQ(Take(listener->calls), (Calls{"choice:go>B#" + view->questions[0].purchaseId}));
    EXPECT_FALSE(InBlockWith("b"));
    Engine::SetPaused(false);
    EXPECT_TRUE(RunUntilIn("b", 3));
}

TEST_F(ContentModule, PopupsWaitForTheirModalInTurn) {
    Play(Story("c")
             .Block("A")
             .Add(PopupCmd("p1", 5.0f, "first"))
             .Add(PopupCmd("p2", 5.0f, "second"))
             .Marker("later", 5.5f)
             .Marker("end", 9.0f));
    ASSERT_TRUE(loop.RunUntil([&] { return !view->modalClose.empty(); }, 100));
    // Both popups are due at 5.0 s, but the second is held until the first is closed.
    EXPECT_EQ(view->Only("modal"), (Calls{"modal:first|msg"}));
    EXPECT_NEAR(Time(), 4999, 100);
    loop.Step(20);
    EXPECT_LT(Time(), 5100); // waiting behind the modal
    EXPECT_TRUE(content->IsBlockingInput());
    view->modalClose[0]();
    loop.Step(3);
    EXPECT_EQ(view->Only("modal"), (Calls{"modal:first|msg", "modal:second|msg"}));
    view->modalClose[1]();
    // With both closed the timeline runs on, and 5499 is the millisecond before the marker at 5.5
    // s.
    ASSERT_TRUE(loop.RunUntil([&] { return Time() >= 5499; }, 20));

    // A modal closed while the engine is paused keeps its jump until play resumes.
    view->modalClose.clear();
    Play(Story("c").Block("A").Add(PopupCmd("p", 0.2f, "x")).Marker("after", 0.5f).Marker("end", 3));
    ASSERT_TRUE(loop.RunUntil([&] { return !view->modalClose.empty(); }, 20));
    Engine::SetPaused(true);
    view->modalClose.back()();
    // The modal counts as closed at once even though its jump has to wait. These are two separate
    // states, and the pause holds only the jump.
    EXPECT_EQ(content->OpenModals(), 0);
    loop.Step(3);
    EXPECT_LT(Time(), 300);
    EXPECT_EQ(content->DeferredJumpId().has_value(), true);
    Engine::SetPaused(false);
    loop.Step();
    // The first step after the resume uses the kept jump up, so it cannot be carried out twice.
    EXPECT_FALSE(content->DeferredJumpId().has_value());
    EXPECT_TRUE(loop.RunUntil([&] { return Time() >= 499; }, 20)) << Time();
}

TEST_F(ContentModule, YesNoModalsJumpByTheAnswer) {
    struct Case {
        bool yes;
        const char* yesId;
        const char* noId;
        const char* reached; // empty: stays at the wait
    };
    // The third case answers no where no target is given for it: the modal closes, but the story
    // neither jumps nor runs on.
    for (const Case& c : std::vector<Case>{{true, "Y", "N", "y"}, {false, "Y", "N", "n"}, {false, "Y", "", ""}}) {
        auto ask = Make<UI::PopupYesNo>("ask", 0, [&](auto& p) {
            p.title = "Sure?";
            p.nextYesID = c.yesId;
            p.nextNoID = c.noId;
        });
        Play(Story("c").Block("A").Add(ask).Marker("after", 0.5f).Block("Y").Marker("y", 0).Block("N").Marker("n", 0));
        ASSERT_TRUE(loop.RunUntil([&] { return !view->yesNo.empty(); }, 10));
        // The view keeps the two callbacks as a pair, yes first and no second.
        auto answer = c.yes ? view->yesNo.back().first : view->yesNo.back().second;
        answer();
        EXPECT_EQ(content->OpenModals(), 0);
        loop.Step(5);
        if (*c.reached)
            EXPECT_TRUE(InBlockWith(c.reached)) << c.yes << c.noId;
        else
            EXPECT_LT(Time(), 499) << "stays at its wait point";
    }
}

TEST_F(ContentModule, EndsReachTheListenerAndStopAutoMode) {
    auto toChapter = Make<UI::JumpToChapter>("jc", 0, [](auto& c) { c.chapterId = "ch2"; });
    // Switched on beforehand so that reaching the chapter end can be seen to switch it off.
    content->SetAutoMode(true);
    Play(Story("c").Block("A").Add<UI::ChapterEnd>("ce", 0).Block("B").Add(toChapter).Block("C").Add<UI::EpisodeEnd>("ee", 0));
    loop.Step(3);
    EXPECT_FALSE(content->IsAutoMode());
    // Reporting an end does not shut the engine down, so the same play can jump on to the other
    // two kinds of end.
    Engine::Jump("B", true);
    loop.Step(3);
    Engine::Jump("C", true);
    loop.Step(3);
    EXPECT_EQ(Take(listener->calls), (Calls{"chapterEnd:ce", "jumpToChapter:jc>ch2", "episodeEnd:ee"}));
}

TEST_F(ContentModule, WithoutAViewNothingIsHandled) {
    Content::SetView(nullptr);
    Play(Story("c").Block("A").Text("t", 0, "", "x").Wait("w", 0.5f, "B").Marker("m", 1).Block("B").Marker("b", 0));
    loop.Step(20);
    EXPECT_TRUE(view->calls.empty());
    // The wait at 0.5 s would have held the time at 499. Getting to 999 shows that the module sets
    // no wait point when it has no view to show a line on.
    EXPECT_GE(Time(), 999); // no wait point: the timeline ran through
    // The command itself is still part of the story, so its id can be found even though nothing
    // handled it.
    EXPECT_TRUE(Engine::HasId("w"));
    Content::SetView(view);
}

TEST_F(ContentModule, HideTextHidesTheBoxAndPremiumChoicesAreChoices) {
    auto premium = Make<UI::PremiumChoice>("gold", 0.5f, [](auto& c) {
        c.text = "Golden path";
        c.nextID = "B";
        c.purchaseID = "ruby_5";
    });
    auto hiddenOnly = Make<UI::Choice>("no", 0.2f, [](auto& c) {
        c.text = "never";
        c.nextID = "B";
        c.condition = "1 == 2";
    });
    content->SetAutoMode(true);
    Play(Story("c")
             .Block("A")
             .Text("t", 0, "Ann", "Hi")
             .Add<UI::HideText>("hide", 0.3f)
             .Add(hiddenOnly)
             .Add(premium)
             .Block("B")
             .Marker("b", 0));
    // Four steps end before the hide at 0.3 s, with the box still showing; the two steps further
    // down pass it.
    loop.Step(4);
    EXPECT_EQ(view->Only("box").back(), "box:on");
    EXPECT_TRUE(content->IsAutoMode()); // a choice not offered does not stop auto mode
    loop.Step(2);
    EXPECT_FALSE(content->IsTextShown());
    EXPECT_EQ(view->Only("box").back(), "box:off");
    ASSERT_TRUE(loop.RunUntil([&] { return !view->questions.empty(); }, 10));
    EXPECT_EQ(view->questions.size(), 1u);
    EXPECT_EQ(view->questions[0].purchaseId, "ruby_5");
    EXPECT_FALSE(content->IsAutoMode());
    view->questions[0].onSelected();
    // A premium choice takes the same path as a plain one: the same question list, the same
    // callback and the same listener call, with its own purchase id.
    EXPECT_EQ(Take(listener->calls), (Calls{"choice:gold>B#ruby_5"}));
    EXPECT_TRUE(RunUntilIn("b", 3));
}

TEST_F(ContentModule, ContentOptionsReachEveryDialogueModule) {
    // The arguments are auto mode, whether a tap stops it, and whether a choice ends it for good.
    Engine::SetContentOptions(true, false, false);
    EXPECT_TRUE(content->IsAutoMode());
    EXPECT_FALSE(content->tapStopsAuto);
    EXPECT_FALSE(content->autoStopsAtChoice);
    Engine::SetContentOptions(false, true, true);
    EXPECT_FALSE(content->IsAutoMode());
    EXPECT_TRUE(content->tapStopsAuto);
}

TEST_F(ContentModule, AutoModeComesBackAfterAChoiceOrPopupUnlessItStopsThere) {
    struct Case {
        bool autoStopsAtChoice;
        bool autoAfter;
    };
    // The questions and the popup switch auto mode off in both cases. The flag decides whether it
    // returns once the player has answered.
    for (const Case& c : std::vector<Case>{{false, true}, {true, false}}) {
        Engine::SetContentOptions(true, true, c.autoStopsAtChoice);
        EXPECT_TRUE(content->IsAutoMode());
        EXPECT_EQ(content->autoStopsAtChoice, c.autoStopsAtChoice);
        Play(Story("c").Block("A").Choice("go", 0, "Go", "B").Block("B").Marker("b", 0));
        loop.Step(3);
        EXPECT_FALSE(content->IsAutoMode());
        view->questions.at(0).onSelected();
        // Checked without a step in between: auto mode is back as soon as the pick is made, not
        // when the next block starts.
        EXPECT_EQ(content->IsAutoMode(), c.autoAfter) << c.autoStopsAtChoice;

        // A popup switches auto mode off when its block is prepared; closing it brings it back.
        view->modalClose.clear();
        // In the second case the choice left auto mode off, so it is switched on again for the
        // popup part.
        content->SetAutoMode(true);
        Play(Story("c").Block("P").Add(PopupCmd("p", 0, "t")).Marker("m", 0.5f));
        EXPECT_FALSE(content->IsAutoMode());
        ASSERT_TRUE(loop.RunUntil([&] { return !view->modalClose.empty(); }, 10));
        view->modalClose.back()();
        EXPECT_EQ(content->IsAutoMode(), c.autoAfter) << c.autoStopsAtChoice;
    }
}

TEST_F(ContentModule, AResumeReplaysNoModalEndOrGameItPassed) {
    auto ask = Make<UI::PopupYesNo>("ask", 0.3f, [](auto& p) {
        p.title = "Sure?";
        p.nextYesID = "Y";
        p.nextNoID = "N";
    });
    auto game = Make<Commands::QTE::Count>("q", 0.6f, [](auto& c) {
        c.count = 1;
        c.time = 0.3f;
        c.nextID = "Win";
        c.failID = "Lose";
    });
    Engine::SetChapter(Story("c")
                           .Block("A")
                           .Add(PopupCmd("p", 0.2f, "x"))
                           .Add(ask)
                           .Add<UI::ChapterEnd>("ce", 0.4f)
                           .Add(game)
                           .Text("t", 1.0f, "", "resumed")
                           .Marker("end", 3)
                           .Block("Y").Marker("y", 0)
                           .Block("N").Marker("n", 0)
                           .Block("Win").Marker("win", 0)
                           .Block("Lose").Marker("lose", 0));
    // Loading by the id of a line starts inside block A at 1.0 s, behind the popup, the question,
    // the chapter end and the game, which all begin earlier.
    Engine::Load("t");
    loop.Step(20);
    EXPECT_TRUE(view->Only("modal").empty());
    EXPECT_TRUE(view->Only("yesno").empty());
    EXPECT_EQ(content->OpenModals(), 0);
    EXPECT_TRUE(listener->calls.empty());
    EXPECT_EQ(qte->Game(), nullptr);
    // Still being in A also shows that the game was not silently lost: its 0.3 s would have run
    // out during these steps and led to Lose.
    EXPECT_TRUE(InBlockWith("t"));
    EXPECT_EQ(view->text, "resumed");
}

TEST_F(ContentModule, AChoiceThatGoesOnInsideItsBlockClearsTheQuestions) {
    view->typing = false;
    Play(Story("c")
             .Block("A")
             .Choice("go", 0, "Go", "t2")
             .Choice("other", 0, "Other", "B")
             .Wait("w", 0.1f, "")
             .Text("t2", 0.5f, "", "two")
             .Wait("w2", 0.6f, "B")
             .Block("B")
             .Marker("b", 0));
    loop.Step(5);
    ASSERT_EQ(view->questions.size(), 2u);
    // A target that is nowhere leaves the questions for another pick.
    content->OnChoiceSelected("n", "missing", "");
    EXPECT_TRUE(view->Only("questions:clear").empty());
    EXPECT_TRUE(content->AreQuestionsShown());
    view->questions[0].onSelected();
    // The questions go at the moment of the pick, before any step, because the jump inside the
    // block is accepted at once.
    EXPECT_EQ(view->Only("questions:clear"), (Calls{"questions:clear"}));
    loop.Step(5);
    EXPECT_EQ(view->text, "two");
    EXPECT_FALSE(content->IsBlockingInput());
    // Works only if the pick has released the input. Typing is off, so this one tap passes the
    // wait at 0.6 s and goes to B.
    Tap();
    EXPECT_TRUE(RunUntilIn("b", 3));
}

TEST_F(ContentModule, TheTapThatBringsAHiddenBoxBackGetsPastAPickedAnswer) {
    Play(Story("c").Block("A").Text("t", 0, "", "Where now?").Choice("go", 0.1f, "Go", "B").Block("B").Marker("b", 0));
    loop.Step(3);
    ASSERT_EQ(view->questions.size(), 1u);
    // Hiding the box pauses the engine, so the pick below is kept as a deferred jump.
    content->HideTextBox();
    view->questions[0].onSelected(); // picked while the box is hidden: waits for play to resume
    loop.Step(2);
    EXPECT_FALSE(InBlockWith("b"));
    // Questions normally block taps. This one must still get through, because bringing the box
    // back is what resumes the engine and lets the kept jump run.
    Tap(); // brings the box back, and the story goes on with the answer
    EXPECT_TRUE(RunUntilIn("b", 5));
    EXPECT_FALSE(content->IsPaused());
    EXPECT_FALSE(content->AreQuestionsShown());
}
