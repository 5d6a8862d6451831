// The timeline's cursor walk against the plain walk that calls every entry: over randomized
// timelines and random play, both fire the same entries and callbacks in the same order.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "player/engine/Timeline.h"

namespace Quillora::Player {
struct TimelineWalkProbe {
    static void UsePlainWalk(Timeline& t) { t.plainWalkOnly = true; }
};
} // namespace Quillora::Player

using Quillora::Player::Timeline;
using Quillora::Player::TimelineWalkProbe;

namespace {

// A small deterministic generator, so both timelines of a case see the same draws.
struct Draw {
    std::uint64_t state;
    std::uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <class T, std::size_t N>
    T Pick(const T (&values)[N]) {
        return values[static_cast<std::size_t>(Below(static_cast<int>(N)))];
    }
};

// One timeline and what its callbacks logged. Some callbacks act on their own timeline (seek,
// add entries, jump, reset), as modules do; they act one at a time so a seek cannot recurse.
struct Side {
    std::shared_ptr<Timeline> t = std::make_shared<Timeline>();
    std::vector<std::string> log;
    int depth = 0;
    int actions = 0; // a budget: two entries that jump to each other would go on for ever
    int added = 0;

    std::function<void(float)> Logger(std::string tag) {
        return [this, tag](float v) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s %a", tag.c_str(), static_cast<double>(v));
            log.push_back(buf);
        };
    }
    // A logger that also does `action` to the timeline when not already inside one.
    std::function<void(float)> Actor(std::string tag, int action, float arg, std::string target) {
        auto logger = Logger(tag);
        return [this, logger, action, arg, target](float v) {
            logger(v);
            if (depth > 0 || actions++ >= 60) return;
            ++depth;
            switch (action) {
            case 0: t->Seek(arg); break;
            case 1:
                if (added++ < 40) t->AddEvent("late" + std::to_string(added), arg, Logger("late" + std::to_string(added)));
                break;
            case 2: t->JumpImpl(target, arg > 0.5f); break;
            case 3:
                t->Reset();
                t->AddEvent("fresh", arg, Logger("fresh"));
                t->AddLerp("fresh-lerp", 0.0f, arg + 0.2f, Logger("fresh-lerp"), 1);
                break;
            default: t->SetSpan(0.0f, arg, true); break;
            }
            --depth;
        };
    }
};

constexpr float Times[] = {-0.1f, 0.0f, 0.0f, 0.05f, 0.1f, 0.1f, 0.1f, 0.25f, 0.4f, 0.4f, 0.5f, 0.75f, 1.0f, 1.0f, 1.5f, 2.0f};
constexpr float Durations[] = {0.0f, 0.05f, 0.1f, 0.3f, 0.6f, 1.0f, 2.5f};

std::string Id(int segment, int entry) { return "s" + std::to_string(segment) + "e" + std::to_string(entry); }

// Fills a side's timeline from the case's draws: segments of events and lerps (ordered or not) at
// a few shared times, conditional events, and callbacks that act on the timeline.
void Build(Side& side, Draw d) {
    const int segments = 1 + d.Below(4);
    for (int s = 0; s < segments; ++s) {
        if (s > 0) side.t->AddSegment();
        const int entries = 1 + d.Below(30);
        for (int e = 0; e < entries; ++e) {
            const std::string id = Id(s, e);
            const float at = d.Pick(Times) + static_cast<float>(s) * 2.0f;
            const int kind = d.Below(100);
            if (kind < 40) {
                side.t->AddEvent(id, at, side.Logger(id));
            } else if (kind < 50) {
                side.t->AddEvent(id, d.Chance(50) ? "yes" : "no", at, side.Logger(id));
            } else if (kind < 58) {
                side.t->AddEvent(id, at,
                                 side.Actor(id, d.Below(5), d.Pick(Times) + 0.3f, Id(d.Below(segments), d.Below(10))));
            } else {
                side.t->AddLerp(id, at, d.Pick(Durations), side.Logger(id), d.Below(3));
            }
        }
    }
}

// One step of play, drawn the same for both sides.
void Step(Side& side, Draw& d, int segments) {
    Timeline& t = *side.t;
    switch (d.Below(20)) {
    case 0: t.speed = d.Pick({1.0f, 2.0f, 0.5f, -1.0f, 1.0f}); break;
    case 1: t.Seek(d.Pick(Times) + static_cast<float>(d.Below(segments)) * 2.0f); break;
    case 2: {
        float a = d.Pick(Times);
        t.SetSpan(a, a + d.Pick(Durations), d.Chance(50));
        break;
    }
    case 3: t.JumpImpl(d.Chance(10) ? std::string() : Id(d.Below(segments), d.Below(30)), d.Chance(50)); break;
    case 4: t.ResumeAt(Id(d.Below(segments), d.Below(30))); break;
    case 5: t.SkipToSegmentEnd(); break;
    case 6: t.Advance(Timeline::ToMilliseconds(d.Pick(Times)), Timeline::ToMilliseconds(d.Pick(Times) + 0.5f)); break;
    case 7: t.Advance(Timeline::ToMilliseconds(d.Pick(Times) + 1.0f), Timeline::ToMilliseconds(d.Pick(Times))); break;
    case 8:
        if (d.Chance(50)) t.AddLerp("top", d.Pick(Times), d.Pick(Durations), side.Logger("top"), d.Below(3));
        else t.AddEvent("top", d.Pick(Times), side.Logger("top"));
        break;
    case 9:
        if (d.Chance(20)) t.AddSegment();
        break;
    default: t.Tick(d.Pick({0.0f, 1.0f / 60.0f, 1.0f / 60.0f, 0.05f, 0.3f, 1.2f, -0.05f})); break;
    }
}

TEST(TimelineWalk, CursorWalkFiresWhatThePlainWalkFiresInItsOrder) {
    Timeline::SetConditionEvaluator([](std::string_view condition) { return condition == "yes"; });
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        Side fast, plain;
        TimelineWalkProbe::UsePlainWalk(*plain.t);
        Draw build{seed}, steps{seed * 7919};
        Build(fast, build);
        Build(plain, build);
        const int segments = static_cast<int>(fast.t->segments.size());
        std::size_t fired = 0;
        for (int step = 0; step < 150; ++step) {
            Draw same = steps;
            Step(fast, steps, segments);
            Step(plain, same, segments);
            ASSERT_EQ(fast.log, plain.log) << "seed " << seed << ", step " << step;
            ASSERT_EQ(fast.t->time, plain.t->time) << "seed " << seed << ", step " << step;
            ASSERT_EQ(fast.t->currentSegment, plain.t->currentSegment) << "seed " << seed << ", step " << step;
            ASSERT_EQ(fast.t->IsReplaying(), plain.t->IsReplaying());
            fired += fast.log.size();
            fast.log.clear();
            plain.log.clear();
        }
        EXPECT_GT(fired, 0u) << "seed " << seed;
    }
    Timeline::SetConditionEvaluator(nullptr);
}

} // namespace
