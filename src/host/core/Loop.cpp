/*
 * Drives the frame loop, its work queues and the clock values that Time reports. RunFrame takes
 * one step in a fixed order: frame-start hooks, input, posted work, Start, routines, Update,
 * LateUpdate, the render hooks, end-of-frame work and finally the deferred destroys. Run repeats
 * it until Quit or a frame limit, and Reset tears down the scene and the queues. They share the
 * one LoopState behind State(), where only the posted queue is locked here, so apart from Post the
 * calls belong on the loop's thread.
 */
#include "host/core/Loop.h"

#include <algorithm>
#include <thread>

#include "host/core/Input.h"
#include "host/core/Log.h"
#include "host/core/Routine.h"
#include "host/core/SceneInternal.h"
#include "host/core/Time.h"

namespace Host {

// Declared outside the unnamed namespace, so other source files can link to it. The state is built
// on the first call.
LoopState& State() {
    static LoopState state;
    return state;
}

namespace {

void RunHooks(Loop::Phase phase) {
    LoopState& s = State();
    s.runningHooks = true;
    // Walks by index and reads the size anew each turn, because a hook may add hooks and make the
    // vector move. One added for the phase now running still gets its turn in this walk.
    for (std::size_t i = 0; i < s.hooks.size(); ++i) {
        if (s.hooks[i].phase != phase || !s.hooks[i].fn) continue;
        auto fn = s.hooks[i].fn; // a hook may remove itself
        SceneAccess::RunGuarded("A frame hook", fn);
    }
    s.runningHooks = false;
    // Hooks removed during the walk were only emptied; they are erased here, once no index depends
    // on their place.
    if (s.hooksDirty) {
        std::erase_if(s.hooks, [](const auto& h) { return !h.fn; });
        s.hooksDirty = false;
    }
}

void RunPosted() {
    LoopState& s = State();
    {
        std::lock_guard lock(s.postMutex);
        // Work runs after the lock is released, so it may call Post itself. What it posts lands in
        // the other vector and runs in the next frame.
        s.running.swap(s.posted);
    }
    for (auto& work : s.running) SceneAccess::RunGuarded("Main-thread work", work);
    s.running.clear();
}

// Keeps the graveyard for as long as it lives; the outermost one empties it.
struct GraveyardHold {
    GraveyardHold() { ++State().graveyardHolds; }
    ~GraveyardHold() {
        LoopState& s = State();
        // An inner hold, such as that of a Reset called from a hook, frees nothing; the frame's
        // own hold does so when it ends.
        if (--s.graveyardHolds > 0) return;
        // Destructors of what is buried may tear down more; those go as well.
        while (!s.graveyardComponents.empty() || !s.graveyardObjects.empty()) {
            // Moving the lists into locals lets destructors bury more without disturbing a vector
            // that is being destroyed. The locals die at the end of each pass, objects before
            // components, and the condition then looks again.
            auto components = std::move(s.graveyardComponents);
            auto objects = std::move(s.graveyardObjects);
            s.graveyardComponents.clear();
            s.graveyardObjects.clear();
        }
    }
    GraveyardHold(const GraveyardHold&) = delete;
    GraveyardHold& operator=(const GraveyardHold&) = delete;
};

void ProcessDestroys() {
    LoopState& s = State();
    // Destroy hooks may destroy more; keep going until the queues stay empty.
    while (!s.destroyObjects.empty() || !s.destroyComponents.empty()) {
        auto components = std::move(s.destroyComponents);
        s.destroyComponents.clear();
        for (auto& c : components) {
            // Read before FinishDestroy, so the removal below does not depend on what that call
            // leaves in the component.
            GameObject* owner = c->GetGameObject();
            SceneAccess::FinishDestroy(c.get());
            if (owner) {
                // GetComponents returns a const list, hence the cast. The local vector still holds
                // the component, so erasing it here does not free it yet.
                auto& list = const_cast<std::vector<std::shared_ptr<Component>>&>(owner->GetComponents());
                list.erase(std::remove(list.begin(), list.end(), c), list.end());
            }
        }
        auto objects = std::move(s.destroyObjects);
        s.destroyObjects.clear();
        for (auto& o : objects) SceneAccess::FinishDestroyObject(o.get());
    }
}

} // namespace

void Loop::RunFrame(float deltaTime) {
    LoopState& s = State();
    if (s.inFrame) {
        Log::Error("Loop::RunFrame called from inside a frame");
        return;
    }
    if (!(deltaTime >= 0)) deltaTime = 0; // NaN and negative steps do not move time
    GraveyardHold hold;
    s.inFrame = true;
    s.frameCount++;
    // A long stall moves game time by at most MaximumDeltaTime, so updates never see a huge step.
    s.deltaTime = std::min(deltaTime, Time::MaximumDeltaTime);
    s.gameTime += s.deltaTime;

    RunHooks(Phase::FrameStart);
    Input::BeginFrame();
    RunPosted();

    // The count is taken once, so entries appended during the walk wait for a later one. Entries
    // can be null, which is why each is checked.
    std::size_t count = s.updateList.size();
    // A hook may reset the whole loop, which empties the list under these walks.
    for (std::size_t i = 0; i < count && i < s.updateList.size(); ++i) {
        Component* c = s.updateList[i];
        if (c && !c->started && c->IsActiveAndEnabled()) SceneAccess::CallStart(c);
    }

    Routines::ResumeFramePhase(s.frameCount, s.gameTime);

    count = s.updateList.size();
    for (std::size_t i = 0; i < count && i < s.updateList.size(); ++i) {
        Component* c = s.updateList[i];
        if (c && c->started && c->IsActiveAndEnabled()) SceneAccess::CallUpdate(c);
    }
    // Uses the count from before the Update walk, so a component appended during Update gets no
    // LateUpdate ahead of its first Update.
    for (std::size_t i = 0; i < count && i < s.updateList.size(); ++i) {
        Component* c = s.updateList[i];
        if (c && c->started && c->IsActiveAndEnabled()) SceneAccess::CallLateUpdate(c);
    }

    RunHooks(Phase::PreRender);
    RunHooks(Phase::Render);

    s.inEndOfFramePhase = true;
    Routines::ResumeEndOfFramePhase(s.frameCount);
    // Moved out before running; with inEndOfFramePhase set, AtEndOfFrame puts new callbacks in
    // endOfFrameNext, so this vector does not change during the walk.
    auto callbacks = std::move(s.endOfFrame);
    s.endOfFrame.clear();
    for (auto& callback : callbacks) SceneAccess::RunGuarded("An end-of-frame callback", callback);
    s.endOfFrame = std::move(s.endOfFrameNext); // those added just now belong to the next frame
    s.endOfFrameNext.clear();
    s.inEndOfFramePhase = false;

    // Destroys come after every hook and callback of the frame, so an object destroyed in Update
    // is still there for the rendering. The update list is compacted afterwards, when no walk
    // holds an index into it.
    ProcessDestroys();
    SceneAccess::CompactUpdateList();
    Routines::Compact();
    s.inFrame = false;
}

std::int64_t Loop::Run(std::int64_t maxFrames) {
    using Clock = std::chrono::steady_clock;
    LoopState& s = State();
    // A Quit from before this call is forgotten. One made during a frame lets that frame finish.
    s.quit = false;
    std::int64_t frames = 0;
    auto last = Clock::now();
    while (!s.quit && (maxFrames <= 0 || frames < maxFrames)) {
        auto frameStart = Clock::now();
        float dt = std::chrono::duration<float>(frameStart - last).count();
        last = frameStart;
        // The first frame gets a step of zero, as there is no earlier frame to measure from.
        RunFrame(frames == 0 ? 0.0f : dt);
        ++frames;
        // After the final frame the loop ends at once rather than waiting out the frame.
        bool finalFrame = s.quit || (maxFrames > 0 && frames >= maxFrames);
        if (s.targetFrameRate > 0 && !finalFrame) {
            // Measured from the start of the frame, so the work counts towards the wait: at 50
            // frames per second, a frame that took 5 ms sleeps about 15 ms. One that overran its
            // 20 ms does not sleep.
            auto next = frameStart + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(1.0 / s.targetFrameRate));
            std::this_thread::sleep_until(next);
        }
    }
    return frames;
}

void Loop::Quit() { State().quit = true; }
bool Loop::QuitRequested() { return State().quit; }

void Loop::Post(std::function<void()> work) {
    if (!work) return;
    LoopState& s = State();
    std::lock_guard lock(s.postMutex);
    s.posted.push_back(std::move(work));
}

void Loop::AtEndOfFrame(std::function<void()> callback) {
    if (!callback) return;
    LoopState& s = State();
    // Keeps a callback that adds itself again from running twice in one frame.
    if (s.inEndOfFramePhase) s.endOfFrameNext.push_back(std::move(callback));
    else s.endOfFrame.push_back(std::move(callback));
}

Loop::HookId Loop::AddHook(Phase phase, std::function<void()> hook) {
    LoopState& s = State();
    // Ids keep counting up, even across Reset, so an old id does not match a newer hook.
    HookId id = s.nextHookId++;
    s.hooks.push_back({id, phase, std::move(hook)});
    return id;
}

void Loop::RemoveHook(HookId id) {
    LoopState& s = State();
    // Erasing during a walk would shift the later hooks and make RunHooks skip one, so the hook is
    // only emptied and RunHooks erases it afterwards.
    if (s.runningHooks) {
        for (auto& h : s.hooks)
            if (h.id == id) {
                h.fn = nullptr;
                s.hooksDirty = true;
            }
        return;
    }
    std::erase_if(s.hooks, [id](const auto& h) { return h.id == id; });
}

void Loop::SetApplicationPaused(bool paused) {
    LoopState& s = State();
    s.paused = paused;
    std::size_t count = s.updateList.size();
    for (std::size_t i = 0; i < count && i < s.updateList.size(); ++i) {
        Component* c = s.updateList[i];
        if (!c || !c->IsActiveAndEnabled()) continue;
        auto keep = c->shared_from_this(); // outside a frame nothing else keeps a self-destroyer alive
        SceneAccess::CallPause(c, paused);
    }
}

bool Loop::IsApplicationPaused() { return State().paused; }
bool Loop::InFrame() { return State().inFrame; }

void Loop::Reset() {
    LoopState& s = State();
    // Called from a hook, the reset frees nothing that hook or the frame around it still runs in.
    GraveyardHold hold;
    // Destroy hooks may create new objects; those are torn down too (within a bound).
    for (int round = 0; round < 100 && !s.roots.empty(); ++round) {
        // A copy, so the walk holds each root and does not depend on the scene's list staying
        // unchanged.
        auto roots = s.roots;
        for (auto& root : roots) root->DestroyImmediate();
        ProcessDestroys();
    }
    // Also handles destroys that were queued while the scene had no roots, when the rounds above
    // do not run.
    ProcessDestroys();
    Routines::Clear();
    SceneAccess::CompactUpdateList();
    s.roots.clear();
    s.updateList.clear();
    s.destroyObjects.clear();
    s.destroyComponents.clear();
    {
        std::lock_guard lock(s.postMutex);
        s.posted.clear();
    }
    s.endOfFrame.clear();
    s.endOfFrameNext.clear();
    s.hooks.clear();
    s.runningHooks = false;
    s.hooksDirty = false;
    s.frameCount = 0;
    s.gameTime = 0;
    s.deltaTime = 0;
    s.paused = false;
    s.quit = false;
    // A frame that reset the loop still runs to its end.
    if (s.graveyardHolds <= 1) {
        // One hold is this function's own; more mean that a frame is still running further up the
        // stack, and clearing inFrame would let RunFrame be entered again inside it.
        s.inFrame = false;
        s.inEndOfFramePhase = false;
    }
    s.start = std::chrono::steady_clock::now();
    Input::Reset();
}

// ---- Time ----

float Time::DeltaTime() { return State().deltaTime; }
double Time::GameTime() { return State().gameTime; }
// Real time since the start or the last Reset. Unlike GameTime it is not clamped and moves on
// within a frame.
double Time::RealTimeSinceStartup() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - State().start).count();
}
std::int64_t Time::FrameCount() { return State().frameCount; }
int Time::TargetFrameRate() { return State().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }

} // namespace Host
