#pragma once

// Loop-internal state shared by the scene, the loop and the routine scheduler. Not for use
// outside src/host/core.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "host/core/Component.h"
#include "host/core/GameObject.h"
#include "host/core/Loop.h"

namespace Host {

struct LoopState {
    std::int64_t frameCount = 0;
    double gameTime = 0;
    float deltaTime = 0;
    int targetFrameRate = 60;
    bool inFrame = false;
    int graveyardHolds = 0; // frames and resets in progress; the graveyard empties when none is left
    bool inEndOfFramePhase = false;
    bool paused = false;
    bool quit = false;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

    std::vector<std::shared_ptr<GameObject>> roots;
    std::vector<Component*> updateList; // null slots are compacted at the end of the frame
    bool updateListDirty = false;
    std::vector<std::shared_ptr<GameObject>> destroyObjects;
    std::vector<std::shared_ptr<Component>> destroyComponents;
    // What was torn down stays allocated until the outermost frame or reset returns (outside a
    // frame: until the next one ends), so a hook that destroys its own object at once still
    // returns into live memory, and so does the caller of the call that ran the hook.
    std::vector<std::shared_ptr<GameObject>> graveyardObjects;
    std::vector<std::shared_ptr<Component>> graveyardComponents;

    std::mutex postMutex;
    std::vector<std::function<void()>> posted;
    std::vector<std::function<void()>> running; // reused between frames
    std::vector<std::function<void()>> endOfFrame;
    std::vector<std::function<void()>> endOfFrameNext;

    struct Hook {
        Loop::HookId id;
        Loop::Phase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks;
    // While a phase's hooks run, a removed hook is only blanked, so the walk skips none of the others.
    bool runningHooks = false;
    bool hooksDirty = false;
    Loop::HookId nextHookId = 1;
};

LoopState& State();

struct SceneAccess {
    static void Register(Component* c);
    static void Unregister(Component* c);
    // Awake (first time) and OnEnable, as the component becomes part of an active object.
    static void Activate(Component* c);
    // OnDisable and routine stop, as the component leaves an active object or is disabled.
    static void Deactivate(Component* c, bool stopRoutines);
    static void FinishDestroy(Component* c);
    static void FinishDestroyObject(GameObject* o);
    static void CallStart(Component* c);
    static void CallUpdate(Component* c);
    static void CallLateUpdate(Component* c);
    static void CallPause(Component* c, bool paused);
    static void RunGuarded(const char* what, const std::function<void()>& fn);
    static void CompactUpdateList();
};

} // namespace Host
