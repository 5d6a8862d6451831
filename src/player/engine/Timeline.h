#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "player/story/Easing.h"

namespace Quillora::Player {

class Timeline;

// A timed callback. Times are integer milliseconds; callers work in seconds. The time (and a
// lerp's span and order) is fixed when the entry is made: the timeline keeps a flat copy of them
// for its walk.
class TimelineEvent {
public:
    std::string id; // empty: no id
    const std::int32_t time = 0;
    std::function<void(float)> callback; // receives the overshoot in seconds

    TimelineEvent() = default;
    TimelineEvent(std::string eventId, std::int32_t eventTime, std::function<void(float)> onEvent)
        : id(std::move(eventId)), time(eventTime), callback(std::move(onEvent)) {}
    virtual ~TimelineEvent() = default;

    // Fires when from < time <= to. A failure inside the callback is swallowed.
    virtual void Fire(std::int32_t from, std::int32_t to);
    // Key of the second pass of Advance; 0 or less: no second pass.
    virtual std::int32_t SecondPassOrder() const { return 0; }

protected:
    friend class Timeline;
    void Call(float value);
};

// A callback that receives progress 0..1 over [time, end].
class TimelineLerp : public TimelineEvent {
public:
    const std::int32_t end = 0;
    const float inverseDuration = 0; // progress per millisecond
    const std::int32_t order = 0;

    TimelineLerp(std::string lerpId, std::int32_t startTime, std::int32_t endTime, float perMillisecond,
                 std::int32_t secondPassOrder, std::function<void(float)> onLerp)
        : TimelineEvent(std::move(lerpId), startTime, std::move(onLerp)), end(endTime),
          inverseDuration(perMillisecond), order(secondPassOrder) {}

    // Fires in every window that touches [time, end].
    void Fire(std::int32_t from, std::int32_t to) override;
    std::int32_t SecondPassOrder() const override { return order; }
};

// One wait segment: the timeline plays to its end and waits there for a jump.
class TimelineSegment {
    std::vector<std::shared_ptr<TimelineEvent>> list;

public:
    // Sorted by time, equal times in insertion order. Entries are added through the timeline,
    // which keeps its walking structures in step with this list.
    const std::vector<std::shared_ptr<TimelineEvent>>& events = list;
    std::int32_t start = 0;
    std::int32_t end = 0;

    TimelineSegment() = default;
    TimelineSegment(const TimelineSegment&) = delete;
    TimelineSegment& operator=(const TimelineSegment&) = delete;

private:
    friend class Timeline;
    // Entries added while a walk is running over this segment wait here until the walk ends, so
    // the walk never sees the list move under it.
    int walkers = 0;
    std::vector<std::shared_ptr<TimelineEvent>> deferred;
    void Insert(std::shared_ptr<TimelineEvent> entry);

    // What the walk reads: the entries' times inline, in list order, rebuilt from the list after
    // it changes. An event's end is its time and its order 0.
    struct Slot {
        std::int32_t time;
        std::int32_t end;
        std::int32_t order;
        float inverseDuration;
        bool lerp;
        TimelineEvent* entry;
    };
    bool stale = true;
    std::vector<Slot> slots;
    std::vector<std::uint32_t> lerpSlots; // positions of the lerps in slots, in list order
    std::size_t orderedLerps = 0;         // lerps with a second pass
    // The cursor: the lerps that started before runningAt and run on at it (time < runningAt <=
    // end), in list order, and the first lerp of lerpSlots with time >= runningAt.
    bool runningValid = false;
    std::int32_t runningAt = 0;
    std::size_t runningScan = 0;
    std::vector<std::uint32_t> running;

    void Sync();
    const std::vector<std::uint32_t>& RunningAt(std::int32_t from);
};

// Integer-millisecond scheduler of timed events, lerps and wait segments.
//
// Hold a timeline in a std::shared_ptr when its callbacks may drop or reset it: a walk keeps the
// timeline and the segment it walks alive, and stops as soon as the timeline is reset (each Reset
// starts a new generation). A jump requested from a callback while Advance runs is queued and
// carried out after Advance returns; the last request wins.
class Timeline : public std::enable_shared_from_this<Timeline> {
public:
    // Seconds x 999.99994 as a float product (the float just below 1000, so 1.0 s is 999 ms),
    // truncated. NaN gives 0, +infinity the smallest integer, other out-of-range values saturate.
    static std::int32_t ToMilliseconds(float seconds);
    static float ToSeconds(std::int32_t ms) { return static_cast<float>(ms) * 0.001f; }
    static constexpr std::int32_t Saturate(std::int64_t v) {
        return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(v));
    }

    std::vector<std::shared_ptr<TimelineSegment>> segments;
    std::int32_t currentSegment = 0;
    float speed = 1;
    std::int32_t time = 0;
    std::int32_t spanStart = 0;
    std::int32_t spanLength = -1;
    bool loop = false;
    bool firstTick = true;
    bool jumping = false;
    std::string pendingJump;

    Timeline();
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    void Reset();
    void Clear() { Reset(); }
    void AddSegment();
    void AddEvent(std::string id, float time, std::function<void(float)> onEvent);
    // The callback runs only when the condition holds at the moment the event fires.
    void AddEvent(std::string id, std::string condition, float time, std::function<void(float)> onEvent);
    void AddLerp(std::string id, float startTime, float duration, std::function<void(float)> onLerp, std::int32_t order = 0);
    void AddLerp(std::string id, float startTime, float duration, Easing easing, std::function<void(float)> onLerp,
                 std::int32_t order = 0);

    void Tick(float dt);
    void Advance(std::int32_t from, std::int32_t to);
    bool SkipToSegmentEnd();
    // Jump by replay: an empty id restarts the first segment.
    void JumpImpl(const std::string& commandID, bool isPlaying);
    // A resume at a saved command: a playing jump that replays everything before the target, also
    // when the target lies in the current segment, and goes on from the target's time (the next
    // tick does not play the segment from its start again).
    void ResumeAt(const std::string& commandID);
    void Seek(float seconds);
    void SetSpan(float startTime, float endTime, bool loop);

    std::int32_t EndTime() const;
    float EndTimeSeconds() const { return ToSeconds(EndTime()); }
    // Seconds from the current time (counted as 0 when negative) to EndTime.
    float Remaining() const;
    bool HasEvent(std::string_view id) const;
    std::int32_t ClampToSpan(std::int32_t ms) const;

    // True while a jump fires entries that lie before its target (earlier segments, or earlier in
    // the target's segment, whatever their time): the replay that rebuilds the state up to a command. One-shot effects (statements, jumps) check it so they do not run twice.
    bool IsReplaying() const { return replaying; }

    // Increases with every Reset; a walk that sees it change stops.
    std::uint64_t Generation() const { return generation; }

    // How conditional events evaluate their condition (the engine installs its own). Without
    // one a condition never holds.
    using ConditionEvaluator = bool (*)(std::string_view condition);
    static void SetConditionEvaluator(ConditionEvaluator evaluator);

private:
    friend struct TimelineWalkProbe; // tests: compares the cursor walk with the plain walk
    struct Walk;
    std::vector<TimelineEvent*> lerpQueue;
    bool plainWalkOnly = false;
    std::uint64_t generation = 0;
    int advancing = 0;
    bool replaying = false;
    bool jumpQueued = false;
    bool resumeRequested = false; // the next JumpImpl is a resume (ResumeAt)
    std::string queuedJumpId;
    bool queuedJumpPlaying = false;

    void Insert(std::shared_ptr<TimelineEvent> entry);
    // The two walks of Advance's first pass over [from, to]; both queue the entries of the second
    // pass. The plain one calls every entry; the cursor one only what fires.
    void PlainWalk(TimelineSegment& segment, std::int32_t from, std::int32_t to, std::uint64_t gen);
    void CursorWalk(TimelineSegment& segment, std::int32_t from, std::int32_t to, std::uint64_t gen);
    void NextJump(const std::string& commandID, bool isPlaying);
};

} // namespace Quillora::Player
