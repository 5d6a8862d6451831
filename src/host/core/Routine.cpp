/*
 * Runs started coroutines step by step: Start takes over a coroutine's frame, stores it in a
 * RoutineEntry and runs the first step. When a step awaits a wait object, the wait is written into
 * that entry, and the two phase functions later read it and call Resume once it is over. All of
 * this shares one Scheduler without a lock. Ending a routine destroys its frame but leaves the
 * emptied entry in the list until Compact, so the index loops stay valid while steps start or stop
 * other routines.
 */
#include "host/core/Routine.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/Log.h"
#include "host/core/Time.h"

namespace Host {

struct RoutineEntry {
    std::uint64_t id = 0;
    // The outermost coroutine. Destroying it also destroys the locals in its frame, including
    // child Routine objects it is awaiting, so the whole nested chain goes with it.
    Routine::Handle top;
    std::coroutine_handle<> resumePoint; // the innermost suspended step
    const Component* owner = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0;
    std::function<bool()> predicate;
    std::int64_t suspendFrame = 0;
    // Starts below frame 0 so that a first end-of-frame phase numbered 0 is not skipped.
    std::int64_t lastEndOfFrame = -1;
    bool running = false;
    bool stopped = false;
    bool failed = false;
};

namespace {

struct Scheduler {
    // Entries are held by pointer because a step can start routines and grow this vector while
    // Resume still uses its own entry.
    std::vector<std::unique_ptr<RoutineEntry>> entries;
    // Holds the ids that still count as running. Stopping removes an id at once, even if the frame
    // is torn down later.
    std::unordered_map<std::uint64_t, RoutineEntry*> byId;
    std::uint64_t nextId = 1;
    bool dirty = false;
};

Scheduler& S() {
    static Scheduler scheduler;
    return scheduler;
}

void DestroyFrame(RoutineEntry* e) {
    if (!e->top) return;
    // Emptied before the destroy call, so a nested call for the same entry returns at the check
    // above instead of destroying the frame twice.
    auto top = std::exchange(e->top, {});
    e->predicate = nullptr;
    S().dirty = true;
    top.destroy(); // destructors of the routine's locals may start or stop other routines
}

void Resume(RoutineEntry* e) {
    e->running = true;
    // The old wait is cleared before resuming because the step records its next wait in these same
    // fields.
    e->wait = WaitKind::None;
    e->predicate = nullptr;
    e->resumePoint.resume();
    e->running = false;
    // A stop requested while the step ran was only flagged, since a coroutine must not be
    // destroyed while it executes. Here it is suspended again, so the teardown can happen.
    if (e->stopped || e->failed || (e->top && e->top.done())) {
        S().byId.erase(e->id);
        DestroyFrame(e);
    }
}

} // namespace

// ---- Routine ----

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this check a self-move would destroy the frame it is meant to keep.
    if (this != &other) {
        if (handle) handle.destroy();
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& child = handle.promise();
    // The child shares its parent's entry, so a wait at any nesting depth lands where the
    // scheduler looks. Returning the child's handle starts its first step immediately.
    child.entry = parent.promise().entry;
    child.continuation = parent;
    if (child.entry) child.entry->resumePoint = handle;
    return handle;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // After a failure or a stop the parent is not continued. Control falls back to Resume, which
    // tears down the whole chain, so a child's exception ends the outer routine too and cannot be
    // caught there.
    if (p.continuation && !(p.entry && (p.entry->failed || p.entry->stopped))) {
        if (p.entry) p.entry->resumePoint = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A routine failed: ") + e.what());
    } catch (...) {
        Log::Error("A routine failed with an unknown exception");
    }
    if (entry) entry->failed = true;
}

void RoutineWait::await_suspend(Routine::Handle h) {
    RoutineEntry* e = h.promise().entry;
    if (!e) return;
    e->resumePoint = h;
    e->wait = kind;
    // The deadline counts from the moment of suspension: waiting 0.5 seconds at game time 2.0
    // gives 2.5, and the first later frame at or past 2.5 resumes the routine.
    e->until = Time::GameTime() + seconds;
    e->predicate = std::move(predicate);
    e->suspendFrame = Time::FrameCount();
}

RoutineWait WaitFor(std::shared_ptr<AsyncOperation> operation) {
    // A null operation counts as finished, though the routine still suspends until a later frame.
    // The captured pointer keeps the operation alive while the wait is held.
    return WaitUntil([op = std::move(operation)] { return !op || op->IsDone(); });
}

// ---- Routines ----

RoutineHandle Routines::Start(Component* owner, Routine routine) {
    if (!routine.handle) return {};
    Scheduler& s = S();
    auto entry = std::make_unique<RoutineEntry>();
    RoutineEntry* e = entry.get();
    e->id = s.nextId++;
    // Ownership moves to the entry, so the Routine parameter's destructor has nothing left to
    // destroy.
    e->top = std::exchange(routine.handle, {});
    e->top.promise().entry = e;
    e->resumePoint = e->top;
    e->owner = owner;
    e->suspendFrame = Time::FrameCount();
    s.entries.push_back(std::move(entry));
    // Registered before the first step runs, so that step can already be found and stopped by id
    // or through its owner.
    s.byId[e->id] = e;
    RoutineHandle handle{e->id};
    Resume(e);
    return handle;
}

void Routines::Stop(RoutineHandle handle) {
    Scheduler& s = S();
    auto it = s.byId.find(handle.id);
    if (it == s.byId.end()) return;
    RoutineEntry* e = it->second;
    s.byId.erase(it);
    e->stopped = true;
    if (!e->running) DestroyFrame(e);
}

void Routines::StopAll(const Component* owner) {
    if (!owner) return;
    Scheduler& s = S();
    // The size is read again on each pass, so routines that destructors start for the same owner
    // during the loop are stopped as well.
    for (std::size_t i = 0; i < s.entries.size(); ++i) {
        RoutineEntry* e = s.entries[i].get();
        if (e->owner == owner && e->top && !e->stopped) Stop({e->id});
    }
}

bool Routines::IsRunning(RoutineHandle handle) { return S().byId.count(handle.id) != 0; }

std::size_t Routines::Count() { return S().byId.size(); }

void Routines::ResumeFramePhase(std::int64_t frame, double time) {
    Scheduler& s = S();
    std::size_t count = s.entries.size(); // routines started during this phase wait for a later frame
    // A step may clear every routine, which shrinks the list under this loop.
    for (std::size_t i = 0; i < count && i < s.entries.size(); ++i) {
        RoutineEntry* e = s.entries[i].get();
        // A routine that suspended in frame 10 is passed over in frame 10 and becomes eligible in
        // frame 11, even if its condition already holds.
        if (!e->top || e->stopped || e->running || e->suspendFrame >= frame) continue;
        bool ready = false;
        switch (e->wait) {
        case WaitKind::NextFrame: ready = true; break;
        case WaitKind::Seconds: ready = time >= e->until; break;
        case WaitKind::Predicate:
            // The condition may stop this routine, destroy its owner or clear every routine: while
            // it runs the entry counts as running, so those defer its teardown to just below.
            e->running = true;
            try {
                ready = !e->predicate || e->predicate();
            } catch (const std::exception& ex) {
                Log::Error(std::string("A routine's wait condition failed: ") + ex.what());
                e->failed = true;
                // Marked ready only to get past the check below. The failed branch then removes
                // the routine without resuming it.
                ready = true;
            } catch (...) {
                Log::Error("A routine's wait condition failed with an unknown exception");
                e->failed = true;
                ready = true;
            }
            e->running = false;
            if (e->stopped) {
                DestroyFrame(e);
                continue;
            }
            break;
        case WaitKind::EndOfFrame:
        case WaitKind::None: break;
        }
        if (!ready) continue;
        if (e->failed) {
            s.byId.erase(e->id);
            DestroyFrame(e);
            continue;
        }
        Resume(e);
    }
}

void Routines::ResumeEndOfFramePhase(std::int64_t frame) {
    Scheduler& s = S();
    std::size_t count = s.entries.size();
    for (std::size_t i = 0; i < count && i < s.entries.size(); ++i) {
        RoutineEntry* e = s.entries[i].get();
        if (!e->top || e->stopped || e->running || e->wait != WaitKind::EndOfFrame) continue;
        // Allows one resume per frame number, so a routine that awaits the end of the frame again
        // in its step waits for the next frame.
        if (e->lastEndOfFrame >= frame) continue;
        e->lastEndOfFrame = frame;
        Resume(e);
    }
}

void Routines::Compact() {
    Scheduler& s = S();
    if (!s.dirty) return;
    s.entries.erase(std::remove_if(s.entries.begin(), s.entries.end(), [](const auto& e) { return !e->top; }),
                    s.entries.end());
    s.dirty = false;
}

void Routines::Clear() {
    Scheduler& s = S();
    std::vector<std::unique_ptr<RoutineEntry>> kept;
    // Destructors of a routine's locals may start new routines; those go too. A teardown that
    // keeps starting routines gives up after a bound rather than spinning.
    for (int round = 0; round < 100 && !s.entries.empty(); ++round) {
        // The list is moved out first, so routines started by destructors collect in the emptied
        // member and are handled in the next round.
        auto entries = std::move(s.entries);
        s.entries.clear();
        s.byId.clear();
        for (auto& e : entries) {
            e->stopped = true;
            // A routine that is running right now (it called this) is torn down when it suspends.
            if (e->running) kept.push_back(std::move(e));
            else DestroyFrame(e.get());
        }
    }
    if (!s.entries.empty()) Log::Error("Routines kept starting while all routines were being stopped");
    for (auto& e : kept) s.entries.push_back(std::move(e));
    s.dirty = !s.entries.empty();
}

// ---- AsyncOperation ----

void AsyncOperation::Complete() {
    if (done) return;
    // Set before the callback runs, so a repeated Complete inside it does nothing and a callback
    // added there runs at once.
    done = true;
    progress = 1;
    auto callback = std::move(completed);
    completed = nullptr;
    if (callback) callback();
}

void AsyncOperation::OnCompleted(std::function<void()> callback) {
    if (!callback) return;
    if (done) {
        callback();
        return;
    }
    if (!completed) {
        completed = std::move(callback);
        return;
    }
    // Wraps the earlier callbacks and the new one in a single function, which keeps registration
    // order: adding A, B, then C runs A, B, C.
    completed = [first = std::move(completed), second = std::move(callback)] {
        first();
        second();
    };
}

} // namespace Host
