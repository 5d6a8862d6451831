#include "player/engine/Timeline.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace Quillora::Player {

namespace {

// The float just below 1000 (bit pattern 0x4479FFFF). Stored stories were timed with it, so
// 1.0 s is 999 ms; changing it would shift every command by a millisecond.
const float MillisecondsPerSecond = std::bit_cast<float>(0x4479FFFFu);

Timeline::ConditionEvaluator conditionEvaluator = nullptr;

} // namespace

// Keeps a segment (and the timeline) alive and its entry list still while callbacks run.
// The timeline itself is kept alive by the caller for the whole operation (KeepAlive).
struct Timeline::Walk {
    std::shared_ptr<TimelineSegment> segment;

    Walk(Timeline&, std::shared_ptr<TimelineSegment> s) : segment(std::move(s)) { ++segment->walkers; }
    ~Walk() {
        if (--segment->walkers == 0 && !segment->deferred.empty()) {
            auto pending = std::move(segment->deferred);
            segment->deferred.clear();
            for (auto& entry : pending) segment->Insert(std::move(entry));
        }
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
};

namespace {

// The window rules of the two kinds of entry, shared by the entries' own Fire and the walk.
bool EventFires(std::int32_t from, std::int32_t to, std::int32_t time) { return from < time && time <= to; }
float EventOvershoot(std::int32_t to, std::int32_t time) {
    return static_cast<float>(static_cast<std::int64_t>(to) - time) * 0.001f;
}
bool LerpTouches(std::int32_t from, std::int32_t to, std::int32_t time, std::int32_t end) {
    return !(to < time || end < from);
}
float LerpProgress(float inverseDuration, std::int32_t to, std::int32_t time) {
    float p = inverseDuration * static_cast<float>(static_cast<std::int64_t>(to) - time);
    if (p < 0) p = 0;
    if (p > 1) p = 1;
    return p;
}

} // namespace

void TimelineEvent::Call(float value) {
    if (!callback) return;
    try {
        callback(value);
    } catch (...) {
        // A failing callback must not stop the other entries of the window.
    }
}

void TimelineEvent::Fire(std::int32_t from, std::int32_t to) {
    if (EventFires(from, to, time)) Call(EventOvershoot(to, time));
}

void TimelineLerp::Fire(std::int32_t from, std::int32_t to) {
    if (LerpTouches(from, to, time, end)) Call(LerpProgress(inverseDuration, to, time));
}

void TimelineSegment::Insert(std::shared_ptr<TimelineEvent> entry) {
    if (walkers > 0) {
        deferred.push_back(std::move(entry));
        return;
    }
    auto at = std::upper_bound(list.begin(), list.end(), entry->time,
                               [](std::int32_t t, const std::shared_ptr<TimelineEvent>& e) { return t < e->time; });
    list.insert(at, std::move(entry));
    stale = true;
}

void TimelineSegment::Sync() {
    if (!stale) return;
    stale = false;
    runningValid = false;
    slots.clear();
    lerpSlots.clear();
    slots.reserve(list.size());
    for (const auto& e : list) {
        if (const auto* lerp = dynamic_cast<const TimelineLerp*>(e.get())) {
            lerpSlots.push_back(static_cast<std::uint32_t>(slots.size()));
            slots.push_back({lerp->time, lerp->end, lerp->order, lerp->inverseDuration, true, e.get()});
        } else {
            slots.push_back({e->time, e->time, 0, 0.0f, false, e.get()});
        }
    }
    // The cursor never holds more than every lerp: a walk does not allocate.
    running.reserve(lerpSlots.size());
    orderedLerps = static_cast<std::size_t>(
        std::count_if(slots.begin(), slots.end(), [](const Slot& slot) { return slot.order >= 1; }));
}

const std::vector<std::uint32_t>& TimelineSegment::RunningAt(std::int32_t from) {
    if (runningValid && from == runningAt) return running;
    if (!runningValid || from < runningAt) {
        running.clear();
        runningScan = 0;
    } else {
        // Moving forward: drop what ended before from, then take the lerps started since.
        std::erase_if(running, [&](std::uint32_t p) { return slots[p].end < from; });
    }
    while (runningScan < lerpSlots.size() && slots[lerpSlots[runningScan]].time < from) {
        std::uint32_t p = lerpSlots[runningScan++];
        if (slots[p].end >= from) running.push_back(p);
    }
    runningAt = from;
    runningValid = true;
    return running;
}

std::int32_t Timeline::ToMilliseconds(float seconds) {
    float product = seconds * MillisecondsPerSecond;
    if (std::isnan(product)) return 0;
    if (product == INFINITY) return INT32_MIN;
    if (product >= 2147483648.0f) return INT32_MAX;
    if (product <= -2147483648.0f) return INT32_MIN;
    return static_cast<std::int32_t>(product);
}

void Timeline::SetConditionEvaluator(ConditionEvaluator evaluator) { conditionEvaluator = evaluator; }

Timeline::Timeline() { Reset(); }

void Timeline::Reset() {
    ++generation;
    segments.clear();
    segments.push_back(std::make_shared<TimelineSegment>());
    currentSegment = 0;
    lerpQueue.clear();
    speed = 1;
    time = 0;
    spanStart = 0;
    spanLength = -1;
    loop = false;
    firstTick = true;
    jumping = false;
    pendingJump.clear();
    jumpQueued = false;
    queuedJumpId.clear();
    replaying = false;
}

void Timeline::AddSegment() {
    auto segment = std::make_shared<TimelineSegment>();
    // The end stays 0 until something is added, so a segment that stays empty lets the next one
    // start at 0 again, as stored stories were timed.
    segment->start = segments.back()->end;
    segments.push_back(std::move(segment));
}

void Timeline::Insert(std::shared_ptr<TimelineEvent> entry) { segments.back()->Insert(std::move(entry)); }

void Timeline::AddEvent(std::string id, float seconds, std::function<void(float)> onEvent) {
    TimelineSegment& s = *segments.back();
    std::int32_t t = ToMilliseconds(seconds);
    if (t < s.start) return;
    s.end = std::max(s.end, t);
    Insert(std::make_shared<TimelineEvent>(std::move(id), t, std::move(onEvent)));
}

void Timeline::AddEvent(std::string id, std::string condition, float seconds, std::function<void(float)> onEvent) {
    if (condition.empty()) {
        AddEvent(std::move(id), seconds, std::move(onEvent));
        return;
    }
    AddEvent(std::move(id), seconds, [condition = std::move(condition), onEvent = std::move(onEvent)](float overshoot) {
        if (conditionEvaluator && conditionEvaluator(condition) && onEvent) onEvent(overshoot);
    });
}

void Timeline::AddLerp(std::string id, float startTime, float duration, std::function<void(float)> onLerp, std::int32_t order) {
    std::int32_t d = ToMilliseconds(duration);
    if (d <= 0) {
        AddEvent(std::move(id), startTime, [onLerp = std::move(onLerp)](float) {
            if (onLerp) onLerp(1.0f);
        });
        return;
    }
    TimelineSegment& s = *segments.back();
    std::int32_t a = ToMilliseconds(startTime);
    std::int32_t e = Saturate(static_cast<std::int64_t>(d) + a);
    s.end = std::max(s.end, e);
    Insert(std::make_shared<TimelineLerp>(std::move(id), a, e, 0.001f / duration, order, std::move(onLerp)));
}

void Timeline::AddLerp(std::string id, float startTime, float duration, Easing easing, std::function<void(float)> onLerp,
                       std::int32_t order) {
    AddLerp(std::move(id), startTime, duration, Easings::Wrap(easing, std::move(onLerp)), order);
}

void Timeline::Advance(std::int32_t from, std::int32_t to) {
    auto keepAlive = weak_from_this().lock();
    if (currentSegment < 0 || static_cast<std::size_t>(currentSegment) >= segments.size()) return;
    const std::uint64_t gen = generation;
    {
        Walk walk(*this, segments[static_cast<std::size_t>(currentSegment)]);
        ++advancing;
        const std::size_t queueStart = lerpQueue.size();
        TimelineSegment& segment = *walk.segment;
        // The cursor's state belongs to one walk at a time: a walk of this segment from inside a
        // callback of another one walks plainly.
        if (!plainWalkOnly && segment.walkers == 1 && from <= to) CursorWalk(segment, from, to, gen);
        else PlainWalk(segment, from, to, gen);
        if (generation == gen && lerpQueue.size() > queueStart + 1) {
            // Insertion sort: the few ordered lerps of one window, stable and without allocating.
            for (std::size_t i = queueStart + 1; i < lerpQueue.size(); ++i) {
                TimelineEvent* key = lerpQueue[i];
                std::size_t j = i;
                while (j > queueStart && lerpQueue[j - 1]->SecondPassOrder() > key->SecondPassOrder()) {
                    lerpQueue[j] = lerpQueue[j - 1];
                    --j;
                }
                lerpQueue[j] = key;
            }
        }
        for (std::size_t i = queueStart; i < lerpQueue.size() && generation == gen; ++i) lerpQueue[i]->Fire(to, to);
        if (generation == gen) {
            lerpQueue.resize(queueStart);
            time = to;
        }
        --advancing;
    }
    if (generation == gen && advancing == 0 && jumpQueued) {
        jumpQueued = false;
        std::string id = std::move(queuedJumpId);
        queuedJumpId.clear();
        JumpImpl(id, queuedJumpPlaying);
    }
}

void Timeline::PlainWalk(TimelineSegment& segment, std::int32_t from, std::int32_t to, std::uint64_t gen) {
    const auto& events = segment.list;
    for (std::size_t i = 0; i < events.size() && generation == gen; ++i) {
        TimelineEvent* entry = events[i].get();
        entry->Fire(from, to);
        if (entry->SecondPassOrder() >= 1) lerpQueue.push_back(entry);
    }
}

// What fires in [from, to] (from <= to) lies in two runs of the time-sorted list: the lerps that
// started before from and run on at it (the cursor keeps them), then every entry timed in
// [from, to]. The first all come before the second in list order, so the entries fire in the
// plain walk's order. Of the ordered lerps only those still running at to do anything in the
// second pass, and they are all among what fires here.
void Timeline::CursorWalk(TimelineSegment& segment, std::int32_t from, std::int32_t to, std::uint64_t gen) {
    segment.Sync();
    // Room for every ordered lerp of the segment, so the second pass's queue does not grow
    // in the middle of play.
    lerpQueue.reserve(lerpQueue.size() + segment.orderedLerps);
    const auto& slots = segment.slots;
    auto fire = [&](const TimelineSegment::Slot& s) {
        if (!s.lerp) {
            if (EventFires(from, to, s.time)) s.entry->Call(EventOvershoot(to, s.time));
            return;
        }
        if (LerpTouches(from, to, s.time, s.end)) s.entry->Call(LerpProgress(s.inverseDuration, to, s.time));
        if (s.order >= 1 && LerpTouches(to, to, s.time, s.end)) lerpQueue.push_back(s.entry);
    };
    for (std::uint32_t p : segment.RunningAt(from)) {
        if (generation != gen) return;
        fire(slots[p]);
    }
    auto byTime = [](const TimelineSegment::Slot& s, std::int32_t t) { return s.time < t; };
    auto first = std::lower_bound(slots.begin(), slots.end(), from, byTime);
    for (auto it = first; it != slots.end() && it->time <= to; ++it) {
        if (generation != gen) return;
        fire(*it);
    }
}

void Timeline::Tick(float dt) {
    auto keepAlive = weak_from_this().lock();
    const std::uint64_t gen = generation;
    std::int32_t delta = ToMilliseconds(speed * dt);
    std::int32_t target = Saturate(static_cast<std::int64_t>(time) + delta);
    if (speed < 0) {
        Advance(-1, ClampToSpan(target));
        return;
    }
    if (firstTick) {
        Advance(-1, ClampToSpan(target));
        if (generation == gen) firstTick = false;
        return;
    }
    std::int32_t e = EndTime();
    if (target <= e) {
        Advance(time, target);
    } else if (loop) {
        std::int64_t n = static_cast<std::int64_t>(e) - spanStart;
        if (n >= 1) {
            std::int64_t wrapped = spanStart + (static_cast<std::int64_t>(target) - spanStart) % n;
            Advance(-1, Saturate(wrapped));
        } else if (time != spanStart) {
            Advance(-1, spanStart);
        }
    } else if (time < e) {
        Advance(time, e);
    }
}

bool Timeline::SkipToSegmentEnd() {
    auto keepAlive = weak_from_this().lock();
    const std::uint64_t gen = generation;
    std::int32_t old = time;
    std::int32_t e = EndTime();
    if (firstTick) {
        Advance(-1, e);
        if (generation == gen) firstTick = false;
    } else if (e != old) {
        Advance(old, e);
    }
    return generation == gen && time > old;
}

void Timeline::JumpImpl(const std::string& commandID, bool isPlaying) {
    if (jumping) {
        pendingJump = commandID;
        return;
    }
    if (advancing > 0) {
        // A callback of the running Advance asked for this jump: carry it out once Advance is done.
        jumpQueued = true;
        queuedJumpId = commandID;
        queuedJumpPlaying = isPlaying;
        return;
    }
    auto keepAlive = weak_from_this().lock();
    const std::uint64_t gen = generation;
    const bool resume = std::exchange(resumeRequested, false);
    jumping = true;
    pendingJump.clear();

    if (commandID.empty()) {
        currentSegment = 0;
        Walk walk(*this, segments.front());
        auto& events = walk.segment->events;
        if (isPlaying) {
            for (std::size_t i = 0; i < events.size() && generation == gen; ++i) events[i]->Fire(-1, 0);
        } else if (!events.empty()) {
            events.front()->Fire(-1, 0);
        }
        if (generation != gen) return;
        NextJump(commandID, isPlaying);
        return;
    }

    std::size_t targetSegment = 0, targetIndex = 0;
    std::int32_t targetTime = 0;
    bool found = false;
    for (std::size_t k = 0; k < segments.size() && !found; ++k) {
        const auto& events = segments[k]->events;
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i]->id == commandID) {
                targetSegment = k;
                targetIndex = i;
                targetTime = events[i]->time;
                found = true;
                break;
            }
        }
    }
    if (!found) {
        jumping = false;
        return;
    }

    const auto S = static_cast<std::int32_t>(targetSegment);
    if (!(currentSegment == S && isPlaying) || resume) {
        std::size_t first;
        const bool wasReplaying = replaying;
        if (currentSegment < S) {
            std::int32_t e = EndTime();
            replaying = true;
            if (firstTick) {
                Advance(-1, e);
                if (generation != gen) return;
                firstTick = false;
            } else if (time < e) {
                Advance(time, e);
                if (generation != gen) return;
            }
            first = static_cast<std::size_t>(currentSegment) + 1;
        } else {
            currentSegment = 0;
            first = 0;
        }
        for (std::size_t k = first; k <= targetSegment && k < segments.size(); ++k) {
            Walk walk(*this, segments[k]);
            auto& events = walk.segment->events;
            std::size_t count = (k == targetSegment && !isPlaying) ? std::min(targetIndex + 1, events.size()) : events.size();
            std::int32_t from = Saturate(static_cast<std::int64_t>(walk.segment->start) - 1);
            for (std::size_t i = 0; i < count && i < events.size() && generation == gen; ++i) {
                // Entries before the target in the replay order rebuild state, also those that
                // share its time; the target and what follows it at its time are where play resumes.
                replaying = k < targetSegment || i < targetIndex;
                events[i]->Fire(from, targetTime);
            }
            if (generation != gen) return;
        }
        replaying = wasReplaying;
        time = targetTime;
        currentSegment = std::min<std::int32_t>(S, static_cast<std::int32_t>(segments.size()) - 1);
        // Everything up to the target's time has fired: a resume goes on from there.
        if (resume) firstTick = false;
    }
    NextJump(commandID, isPlaying);
}

void Timeline::ResumeAt(const std::string& commandID) {
    // Asked for from inside a walk or another jump, it is queued like any jump.
    resumeRequested = !jumping && advancing == 0 && !commandID.empty();
    JumpImpl(commandID, true);
    resumeRequested = false;
}

void Timeline::NextJump(const std::string& commandID, bool isPlaying) {
    std::string taken = std::move(pendingJump);
    pendingJump.clear();
    jumping = false;
    if (!taken.empty() && taken != commandID) JumpImpl(taken, isPlaying);
}

void Timeline::Seek(float seconds) {
    std::int32_t t = ClampToSpan(ToMilliseconds(seconds));
    time = t;
    Advance(-1, t);
}

void Timeline::SetSpan(float startTime, float endTime, bool loopSpan) {
    spanStart = ToMilliseconds(startTime);
    spanLength = std::max<std::int32_t>(0, ToMilliseconds(endTime - startTime));
    loop = loopSpan;
    std::int32_t t = ClampToSpan(time);
    time = t;
    Advance(-1, t);
}

std::int32_t Timeline::EndTime() const {
    if (spanLength < 0) {
        if (currentSegment < 0 || static_cast<std::size_t>(currentSegment) >= segments.size()) return 0;
        return segments[static_cast<std::size_t>(currentSegment)]->end;
    }
    return Saturate(static_cast<std::int64_t>(spanStart) + spanLength);
}

float Timeline::Remaining() const {
    float now = time > 0 ? ToSeconds(time) : 0.0f;
    return std::fabs(ToSeconds(EndTime()) - now);
}

bool Timeline::HasEvent(std::string_view id) const {
    for (const auto& segment : segments) {
        for (const auto& e : segment->events)
            if (e->id == id) return true;
        for (const auto& e : segment->deferred)
            if (e->id == id) return true;
    }
    return false;
}

std::int32_t Timeline::ClampToSpan(std::int32_t ms) const {
    if (ms < spanStart) return spanStart;
    return std::min(ms, EndTime());
}

} // namespace Quillora::Player
