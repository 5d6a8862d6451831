#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "host/core/Alive.h"
#include "host/core/Component.h"
#include "player/story/Chapter.h"
#include "player/engine/EngineModule.h"
#include "player/engine/ScriptVariables.h"
#include "player/engine/Timeline.h"

namespace Host {
class Texture;
}

namespace Quillora::Player {

class AssetCache;
struct PrepareRequest;

// The main loop of a chapter: one engine component lives in the play scene and everything reaches
// it through the static operations, which act on the first engine constructed. Without an engine
// the queries answer false / 0 / empty and completion callbacks are still called.
//
// Once per frame the engine advances the current timeline, tells modules about changed variables,
// routes a tap to the input modules and updates every module. A jump to a jump block prepares its
// commands into a new timeline (preprocess, collect assets, load them, let every module schedule
// every command) and installs it; a jump to any other id replays the installed block up to it.
class Engine : public Host::Component {
public:
    using VariableMap = ScriptVariables::Map;

    Engine();
    ~Engine() override;

    static Engine* Instance();

    // ---- Playing ----
    // Jump to a block or a command; dropped (with a warning, onDone still called) while preparing.
    static void Jump(const std::string& id, bool play, std::function<void()> onDone = {});
    // Start at a block (its id) or resume at a command id.
    static void Load(const std::string& id, std::function<void()> onReady = {});
    static void Load(const std::string& stateId, const std::string& commandId, std::function<void()> onReady);
    static void SetChapter(std::shared_ptr<Chapter> chapter, std::function<void()> onDone = {});
    static void Reset();
    static bool IsBusy();    // a preparation is pending
    static bool IsRunning(); // playing and not preparing
    static bool IsPaused();
    static void SetPaused(bool paused);
    static bool IsEnabled();
    static void SetEnabled(bool enabled);
    static bool HasId(const std::string& id);
    static bool SkipToSegmentEnd();
    // True while the current timeline replays entries that lie before the target of a jump (a
    // resume or a jump inside a block): one-shot effects (statements, jumps) must not run again.
    static bool IsReplaying();
    // True while a resume at a saved command replays what lies before it: what the reader saw and
    // heard before saving (a one-shot sound, say) does not come again.
    static bool IsResuming();
    static void SetSpan(float startTime, float endTime, bool loop, std::function<void()> onReady = {});
    // Prepares a list of commands that belongs to no chapter; it becomes the target of the next jump.
    static void SetCommands(CommandList commands, std::function<void()> onDone = {});
    // Rendering commands off-screen is not offered: onDone receives no texture at once.
    static void RenderCommands(int width, int height, const CommandList& commands, float time,
                               std::function<void(std::shared_ptr<Host::Texture>)> onDone);

    // ---- Variables ----
    static bool EvalCondition(std::string_view condition);
    // Runs the statement unless this very command already ran one since its block was installed.
    static void ExecuteOnce(const Command& command, std::string_view statement);
    // Replaces '<variable name/>' tags (last to first) with the variables' values.
    static std::string ExpandVariables(const std::string& text);
    // The live variables map; fetching it marks the variables for the next change broadcast.
    static VariableMap& Variables();
    // The live constants map (fetching it marks nothing).
    static VariableMap& Constants();

    // ---- Settings ----
    static void ApplySettings(const EngineSettings* settings);
    static void SetContentOptions(bool autoMode, bool tapStopsAuto, bool autoStopsAtChoice);
    // How the engine asks whether the pointer is over a user-interface widget (the UI installs it).
    static void SetPointerOverUI(std::function<bool()> query);

    // ---- Module registry ----
    // A negative order puts the module at the front, any other at the end. A module of exactly
    // class T already registered stays (replace false) or is removed first (replace true).
    template <class T>
    static void RegisterModule(const std::shared_ptr<T>& module, bool replace, int order) {
        RegisterModuleImpl(std::static_pointer_cast<EngineModule>(module), typeid(T), replace, order);
    }
    static void UnregisterModule(const EngineModule* module);
    // Registered modules in registry order (expired ones skipped).
    static std::vector<std::shared_ptr<EngineModule>> Modules();
    static bool IsRegistryLocked();
    // Runs application callbacks for commands of class T (or a subclass); defined with
    // ExtraCommandModule (player/engine/ExtraCommandModule.h).
    template <class T>
    static void RegisterExtraCommand(std::function<void(const std::shared_ptr<T>&)> onPrepare,
                                     std::function<void(const std::shared_ptr<T>&)> onExecute);

    // ---- Inspection (tests and tools) ----
    static std::shared_ptr<Timeline> CurrentTimeline();
    static std::shared_ptr<Timeline> StateTimeline();
    static std::shared_ptr<Chapter> CurrentChapter();
    static std::shared_ptr<AssetCache> CurrentResources();
    static int FrameSkip();

protected:
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    // A destroyed engine is gone for the static operations and for its own pending work, even
    // while its memory still stands.
    void OnDestroy() override;

private:
    struct ModuleEntry {
        std::weak_ptr<EngineModule> module;
        const EngineModule* raw;
    };

    static void RegisterModuleImpl(std::shared_ptr<EngineModule> module, const std::type_info& type, bool replace,
                                   int order);
    static bool IsRegistered(const EngineModule* module);
    // Walks a snapshot of the registry; modules that left meanwhile are skipped.
    template <class F>
    static void ForEachModule(F&& f);
    // The registry walk over the modules implementing I: a module's failure is logged with the
    // operation's name and the walk goes on. (The preparation's own walk drops failures quietly.)
    template <class I, class F>
    static void ForEachGuarded(const char* operation, F&& f);

    // resume: a jump inside the block replays everything before its target (Timeline::ResumeAt).
    void JumpImpl(const std::string& id, bool play, bool tickBeforeCallback, std::function<void()> onDone,
                  bool resume = false);
    void ResetImpl();
    void LoadImpl(std::string stateId, const std::string& commandId, std::function<void()> onReady);
    void PrepareCommands(const CommandList& commands, const std::string& nextStateId,
                         std::shared_ptr<PrepareRequest> request);
    void CompletePreparation(const std::shared_ptr<PrepareRequest>& request, const std::shared_ptr<Timeline>& t,
                             const std::shared_ptr<CommandList>& list,
                             const std::vector<std::weak_ptr<EngineModule>>& moduleList,
                             const std::shared_ptr<AssetCache>& prev);
    void InstallBlock(const std::shared_ptr<Timeline>& t);
    bool ProcessInput();
    void AssignChoiceKeys(Chapter& chapter);
    std::string FindStateID(const std::string& commandId) const;

    static inline std::vector<ModuleEntry> modules;
    static inline bool registryLocked = false;
    static inline Engine* instance = nullptr;

    std::shared_ptr<PrepareRequest> pending;
    std::shared_ptr<AssetCache> resources;
    std::weak_ptr<void> providerRef;
    std::shared_ptr<Timeline> timeline = std::make_shared<Timeline>();
    std::shared_ptr<Timeline> stateTimeline = std::make_shared<Timeline>();
    std::shared_ptr<Chapter> chapter;
    bool playing = false;
    std::unordered_set<const Command*> executedCommands;
    ScriptVariables script;
    VariableMap variablesSnapshot;
    bool variablesTouched = false;
    int frameSkip = 0;
    bool resuming = false;
    Host::Alive alive;
};

} // namespace Quillora::Player
