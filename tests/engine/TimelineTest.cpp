#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "player/engine/Timeline.h"

using Quillora::Player::Easing;
using Quillora::Player::Timeline;

namespace {

// Records what fired: "id" for events, "id:progress" for lerps.
struct Recorder {
    std::vector<std::string> log;
    std::function<void(float)> Event(std::string name) {
        return [this, name](float) { log.push_back(name); };
    }
    std::function<void(float)> Lerp(std::string name) {
        return [this, name](float p) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%s:%.3f", name.c_str(), p);
            log.push_back(buf);
        };
    }
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

TEST(TimelineConversion, SecondsToMilliseconds) {
    struct Case {
        float seconds;
        int ms;
    } cases[] = {{1.0f, 999}, {0.5f, 499}, {2.0f, 1999}, {0.25f, 249}, {0.0333f, 33}, {0.001f, 1}, {0.0f, 0},
                 {-1.0f, -999}, {NAN, 0}, {INFINITY, INT_MIN}, {-INFINITY, INT_MIN}, {1e10f, INT_MAX}, {-1e10f, INT_MIN}};
    for (const auto& c : cases) EXPECT_EQ(Timeline::ToMilliseconds(c.seconds), c.ms) << c.seconds;
    EXPECT_FLOAT_EQ(Timeline::ToSeconds(1500), 1.5f);
}

TEST(Timeline, EventWindowIsOpenAtStartAndClosedAtEnd) {
    auto t = std::make_shared<Timeline>();
    Recorder r;
    float overshoot = -1;
    t->AddEvent("a", 1.0f, [&](float o) { overshoot = o; r.log.push_back("a"); });
    t->AddEvent("zero", 0.0f, r.Event("zero"));
    t->Tick(0); // the first tick fires time 0 even with dt 0
    EXPECT_EQ(r.Take(), (Log{"zero"}));
    t->Advance(0, 990);
    EXPECT_TRUE(r.Take().empty());
    t->Advance(990, 999);
    EXPECT_EQ(r.Take(), (Log{"a"}));
    EXPECT_FLOAT_EQ(overshoot, 0.0f);
    t->Advance(999, 1500);
    EXPECT_TRUE(r.Take().empty());
    t->Advance(0, 10); // an event at 0 does not fire in a window starting at 0
    EXPECT_TRUE(r.Take().empty());
}

TEST(Timeline, EqualTimesFireInInsertionOrderAndFailuresAreSwallowed) {
    auto t = std::make_shared<Timeline>();
    Recorder r;
    t->AddEvent("b", 0.5f, r.Event("b1"));
    t->AddEvent("x", 0.5f, [](float) { throw std::runtime_error("boom"); });
    t->AddEvent("c", 0.1f, r.Event("c"));
    t->AddEvent("b", 0.5f, r.Event("b2"));
    t->AddEvent("none", 0.5f, nullptr);
    t->Tick(1.0f);
    EXPECT_EQ(r.Take(), (Log{"c", "b1", "b2"}));
    EXPECT_EQ(t->time, 499); // stopped at the segment end
}

TEST(Timeline, LerpProgressAndShortLerps) {
    auto t = std::make_shared<Timeline>();
    Recorder r;
    t->AddLerp("l", 1.0f, 0.5f, r.Lerp("l")); // 999 .. 1498
    t->AddLerp("s", 0.2f, 0.0005f, r.Lerp("s")); // under a millisecond: an event with 1
    t->AddEvent("end", 2.0f, nullptr);
    t->firstTick = false;
    t->Advance(0, 999);
    EXPECT_EQ(r.Take(), (Log{"s:1.000", "l:0.000"}));
    t->Advance(999, 1498);
    EXPECT_EQ(r.Take(), (Log{"l:0.998"}));
    t->Advance(1498, 1600);
    EXPECT_EQ(r.Take(), (Log{"l:1.000"}));
    t->Advance(1600, 1700);
    EXPECT_TRUE(r.Take().empty());
}

TEST(Timeline, EasedLerpAppliesTheCurve) {
    auto t = std::make_shared<Timeline>();
    Recorder r;
    t->AddLerp("q", 0.0f, 1.0f, Easing::InQuad, r.Lerp("q"));
    t->AddLerp("z", 0.0f, 0.0f, Easing::OutBounce, r.Lerp("z"));
    t->firstTick = false;
    t->Advance(0, 500);
    EXPECT_EQ(r.Take(), (Log{"q:0.250"})); // z fires at 0 only in a window opened before 0
    t->Advance(-1, 0);
    EXPECT_EQ(r.Take(), (Log{"q:0.000", "z:1.000"}));
}

TEST(Timeline, OrderedLerpsGetTheLastWord) {
    auto t = std::make_shared<Timeline>();
    Recorder r;
    t->AddLerp("hi", 0.0f, 1.0f, r.Lerp("hi"), 2);
    t->AddLerp("lo", 0.0f, 1.0f, r.Lerp("lo"), 1);
    t->AddLerp("plain", 0.0f, 1.0f, r.Lerp("plain"));
    t->firstTick = false;
    t->Advance(0, 500);
    EXPECT_EQ(r.Take(), (Log{"hi:0.500", "lo:0.500", "plain:0.500", "lo:0.500", "hi:0.500"}));
}

TEST(Timeline, AddEventBeforeSegmentStartIsIgnoredButLerpIsKept) {
    auto t = std::make_shared<Timeline>();
    t->AddEvent("a", 1.0f, nullptr);
    t->AddSegment();
    EXPECT_EQ(t->segments[1]->start, 999);
    t->AddEvent("early", 0.5f, nullptr);
    t->AddLerp("earlyLerp", 0.5f, 1.0f, nullptr);
    EXPECT_FALSE(t->HasEvent("early"));
    EXPECT_TRUE(t->HasEvent("earlyLerp"));
    EXPECT_EQ(t->segments[1]->end, 1498);

    // A segment left empty ends at 0, so the one after it accepts any time from 0 on.
    t->AddSegment();
    EXPECT_EQ(t->segments[2]->end, 0);
    t->AddSegment();
    EXPECT_EQ(t->segments[3]->start, 0);
    t->AddEvent("late", 0.2f, nullptr);
    EXPECT_TRUE(t->HasEvent("late"));
}

TEST(Timeline, TickStopsAtSegmentEndAndLoopsInsideASpan) {
    auto t = std::make_shared<Timeline>();
    Recorder r;
    t->AddEvent("a", 0.05f, r.Event("a"));
    t->AddEvent("b", 0.95f, r.Event("b"));
    t->AddEvent("end", 1.5f, r.Event("end"));
    t->Tick(0);
    t->Tick(5.0f);
    EXPECT_EQ(r.Take(), (Log{"a", "b", "end"}));
    EXPECT_EQ(t->time, 1499);
    t->Tick(1.0f);
    EXPECT_TRUE(r.Take().empty());

    t->SetSpan(0.0f, 1.0f, true);
    t->spanLength = 1000;
    r.Take();
    t->time = 900;
    t->Tick(0.2002f); // 200 ms: wraps to 100
    EXPECT_EQ(t->time, 100);
    EXPECT_EQ(r.Take(), (Log{"a"})); // entries between 900 and 1000 do not fire
}

TEST(Timeline, HugeTimeStepsSaturateInsteadOfWrapping) {
    auto t = std::make_shared<Timeline>();
    t->AddEvent("end", 1.0f, nullptr);
    t->SetSpan(0.0f, 3e6f, false);
    t->Tick(0);
    t->time = INT_MAX - 10;
    t->Tick(1e6f); // time + delta overflows 32 bits
    EXPECT_EQ(t->time, t->EndTime());
}

TEST(Timeline, SkipToSegmentEndAndRemaining) {
    auto t = std::make_shared<Timeline>();
    Recorder r;
    t->AddEvent("a", 0.0f, r.Event("a"));
    t->AddEvent("b", 1.0f, r.Event("b"));
    EXPECT_TRUE(t->SkipToSegmentEnd());
    EXPECT_EQ(r.Take(), (Log{"a", "b"}));
    EXPECT_FALSE(t->SkipToSegmentEnd());
    EXPECT_NEAR(t->Remaining(), 0.0f, 1e-6f);
    t->time = -500;
    EXPECT_NEAR(t->Remaining(), 0.999f, 1e-6f); // negative time counts as 0
}

struct JumpFixture : ::testing::Test {
    std::shared_ptr<Timeline> t = std::make_shared<Timeline>();
    Recorder r;
    void SetUp() override {
        // Segment 0: s0a@0, s0b@1; segment 1: s1a@2, s1b@2, s1c@2; segment 2: s2a@3.
        t->AddEvent("s0a", 0.0f, r.Event("s0a"));
        t->AddEvent("s0b", 1.0f, r.Event("s0b"));
        t->AddSegment();
        t->AddEvent("s1a", 2.0f, r.Event("s1a"));
        t->AddEvent("s1b", 2.0f, r.Event("s1b"));
        t->AddEvent("s1c", 2.0f, r.Event("s1c"));
        t->AddSegment();
        t->AddEvent("s2a", 3.0f, r.Event("s2a"));
    }
};

TEST_F(JumpFixture, RestartFiresOnlyTheFirstEntryWhenNotPlaying) {
    t->JumpImpl("", false);
    EXPECT_EQ(r.Take(), (Log{"s0a"}));
    t->JumpImpl("", true);
    EXPECT_EQ(r.Take(), (Log{"s0a"}));
}

TEST_F(JumpFixture, ForwardJumpFinishesTheSegmentAndReplaysUpToTheTarget) {
    t->JumpImpl("s1a", false);
    EXPECT_EQ(r.Take(), (Log{"s0a", "s0b", "s1a"})); // not s1b / s1c sharing the time
    EXPECT_EQ(t->currentSegment, 1);
    EXPECT_EQ(t->time, 1999);
    EXPECT_FALSE(t->firstTick);
    t->Tick(0.1f);
    EXPECT_TRUE(r.Take().empty()); // the skipped entries at the same time stay skipped

    t->JumpImpl("s1b", true); // same segment while playing: nothing
    EXPECT_TRUE(r.Take().empty());

    t->JumpImpl("s2a", true);
    EXPECT_EQ(r.Take(), (Log{"s2a"})); // segment 1 already at its end
    t->JumpImpl("s0b", false);        // backward: replay from segment 0
    EXPECT_EQ(r.Take(), (Log{"s0a", "s0b"}));
    EXPECT_EQ(t->currentSegment, 0);

    t->JumpImpl("nowhere", true);
    EXPECT_TRUE(r.Take().empty());
    EXPECT_EQ(t->currentSegment, 0);
    EXPECT_FALSE(t->jumping);
}

TEST_F(JumpFixture, JumpRequestedDuringAJumpRunsAfterItOnce) {
    int requests = 0;
    t->AddEvent("late", 3.0f, [&](float) {
        ++requests;
        t->JumpImpl("s0b", false);  // replaced by the next request
        t->JumpImpl("late", false); // the same id as the running jump: dropped
    });
    t->JumpImpl("late", false);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(t->currentSegment, 2);

    r.Take();
    t->segments[2]->events.back()->callback = [&](float) { t->JumpImpl("s0b", true); };
    t->JumpImpl("late", false);
    EXPECT_EQ(t->currentSegment, 0); // the pending jump ran with isPlaying false
    EXPECT_EQ(t->time, 999);
}

TEST_F(JumpFixture, JumpFromACallbackDuringTickIsQueuedUntilAdvanceReturns) {
    std::vector<std::string> seen;
    t->Reset();
    t->AddEvent("a", 0.1f, [&](float) {
        seen.push_back("a");
        t->JumpImpl("target", false);
        t->JumpImpl("c", false); // the last request wins
        seen.push_back("a-done");
    });
    t->AddEvent("b", 0.2f, [&](float) { seen.push_back("b"); });
    t->AddEvent("c", 0.3f, [&](float) { seen.push_back("c"); });
    t->AddSegment();
    t->AddEvent("target", 5.0f, [&](float) { seen.push_back("target"); });
    t->Tick(0.25f);
    // The walk finished first (b fired, the jump did not cut it short), then the last request,
    // "c", replayed the segment up to c; a's requests during that replay were pending jumps of
    // the running jump and the last one named c itself, so it was dropped.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a-done", "b", "a", "a-done", "b", "c"}));
    EXPECT_EQ(t->time, Timeline::ToMilliseconds(0.3f));
    EXPECT_FALSE(t->jumping);
}

TEST(TimelineLifetime, CallbackThatResetsOrDropsTheTimelineStopsTheWalk) {
    auto t = std::make_shared<Timeline>();
    std::vector<std::string> seen;
    t->AddEvent("a", 0.1f, [&](float) {
        seen.push_back("a");
        t->Reset();
        t->AddEvent("fresh", 0.0f, [&](float) { seen.push_back("fresh"); });
    });
    t->AddEvent("b", 0.2f, [&](float) { seen.push_back("b"); });
    t->Tick(0.5f);
    EXPECT_EQ(seen, (std::vector<std::string>{"a"}));
    EXPECT_EQ(t->time, 0);
    EXPECT_TRUE(t->firstTick);

    // The only owner drops the timeline from inside its own callback.
    auto owned = std::make_shared<Timeline>();
    std::weak_ptr<Timeline> watch = owned;
    owned->AddEvent("drop", 0.1f, [&](float) { owned.reset(); });
    owned->AddEvent("after", 0.2f, [&](float) { seen.push_back("after"); });
    auto raw = owned.get();
    raw->Tick(0.5f);
    EXPECT_TRUE(watch.expired());
}

TEST(TimelineLifetime, EntriesAddedDuringAWalkDoNotDisturbIt) {
    auto t = std::make_shared<Timeline>();
    std::vector<std::string> seen;
    t->AddEvent("a", 0.1f, [&](float) {
        seen.push_back("a");
        for (int i = 0; i < 100; ++i) t->AddEvent("early", 0.05f, [&](float) { seen.push_back("early"); });
        EXPECT_TRUE(t->HasEvent("early"));
    });
    t->AddEvent("b", 0.2f, [&](float) { seen.push_back("b"); });
    t->Tick(0.3f);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(t->segments[0]->events.size(), 102u);
    EXPECT_EQ(t->segments[0]->events[0]->id, "early"); // merged in time order after the walk
}

TEST(Timeline, SeekAndSpanReplayTheSegment) {
    auto t = std::make_shared<Timeline>();
    Recorder r;
    t->AddEvent("a", 0.0f, r.Event("a"));
    t->AddEvent("b", 1.0f, r.Event("b"));
    t->AddEvent("c", 2.0f, r.Event("c"));
    t->Seek(1.5f);
    EXPECT_EQ(r.Take(), (Log{"a", "b"}));
    EXPECT_EQ(t->time, 1499);
    t->SetSpan(0.0f, 0.5f, false);
    EXPECT_EQ(t->time, 499);
    EXPECT_EQ(r.Take(), (Log{"a"}));
    t->Seek(-3.0f);
    EXPECT_EQ(t->time, 0);
    EXPECT_TRUE(t->firstTick); // neither seek nor span consume the first tick
}

TEST(Timeline, ConditionalEventsAskTheEvaluatorWhenTheyFire) {
    static bool allow = false;
    Timeline::SetConditionEvaluator([](std::string_view c) { return allow && c == "ok"; });
    auto t = std::make_shared<Timeline>();
    int fired = 0;
    t->AddEvent("a", "ok", 0.1f, [&](float) { ++fired; });
    t->AddEvent("b", "", 0.1f, [&](float) { ++fired; });
    allow = true; // decided at fire time, not at scheduling
    t->Tick(0.2f);
    EXPECT_EQ(fired, 2);
    Timeline::SetConditionEvaluator(nullptr);
}

} // namespace
