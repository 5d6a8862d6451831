/*
 * Plays a chapter by turning one block at a time into a timeline and ticking it each frame. The
 * static calls act on a single current engine and mostly report completion through a callback. A
 * jump to a block preprocesses its commands, gathers and loads their assets, lets the registered
 * modules put events on a fresh timeline, then installs it. While such a preparation is pending,
 * further jumps and loads are dropped, and a reset cancels it. Modules can re-enter or destroy the
 * engine from their calls, so code that runs after them checks a liveness token before touching
 * members.
 */
#include "player/engine/Engine.h"

#include <algorithm>
#include <exception>

#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "player/engine/CommandPreprocessor.h"
#include "player/story/StoryCommands.h"
#include "resources/AssetCache.h"
#include "resources/ResourceProvider.h"


namespace Quillora::Player {

// One pending preparation of a command list.
struct PrepareRequest {
    std::function<void(const std::shared_ptr<Timeline>&)> onPrepared; // installs; cleared to cancel
    std::function<void()> onDone;                                      // the requester's completion
    std::shared_ptr<AssetCache> resources;                             // the cache made for it
    bool tickBeforeCallback = false; // the new timeline's first zero tick runs before onDone
};


namespace {

constexpr const char* ChoiceKeyPrefix = "choice_";
constexpr const char* VariableTagStart = "<variable";
constexpr const char* VariableTagEnd = "/>";
constexpr const char* DroppedWhilePreparing = "Engine: a jump block is still being prepared; dropped ";

// The query sits in a function-local static, not in the engine, so it can be set before an engine
// exists and outlives a reset.
std::function<bool()>& PointerOverUI() {
    static std::function<bool()> query;
    return query;
}

// Names an exception for the log without letting a second one escape.
std::string Describe(const std::exception_ptr& e) {
    // Rethrowing is the way to get a typed exception back out of an exception_ptr; anything not
    // derived from std::exception carries no text to read.
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

void LogModuleFailure(const char* operation, const std::exception_ptr& e) {
    Host::Log::Error(std::string("Engine: a module's ") + operation + " failed: " + Describe(e));
}

// A plain function that looks the engine up at call time, so the pointer handed to Timeline stays
// usable after the engine is gone and then answers false.
bool ConditionThroughEngine(std::string_view condition) { return Engine::EvalCondition(condition); }

// The preparation's walk over the modules it started with (those still alive): a module that
// fails to name its assets or to schedule a command is passed over without a word, and the
// preparation goes on.
template <class F>
void ForEachQuiet(const std::vector<std::weak_ptr<EngineModule>>& moduleList, F&& f) {
    // The locked pointer holds the module for the length of its call. The registry is not
    // consulted, so a module that has unregistered but is still alive is called too.
    for (const auto& weak : moduleList) {
        auto m = weak.lock();
        if (!m) continue;
        try {
            f(*m);
        } catch (...) {
        }
    }
}

bool SameMaps(const ScriptVariables::Map& a, const ScriptVariables::Map& b) {
    if (&a == &b) return true;
    return a == b;
}

} // namespace

// ---- Registry ----

template <class F>
void Engine::ForEachModule(F&& f) {
    // Walk a snapshot: modules that register or leave during the walk cannot disturb it, and one
    // that left is not called again.
    // The snapshot buffers are reused (one per nesting level) so a frame's walks do not allocate.
    static std::deque<std::vector<std::shared_ptr<EngineModule>>> buffers;
    static std::size_t depth = 0;
    // A nested walk may grow the deque here while an outer walk still holds a reference to its own
    // buffer; emplace_back on a deque leaves references to existing elements valid, which a vector
    // would not.
    if (buffers.size() <= depth) buffers.emplace_back();
    auto& snapshot = buffers[depth];
    snapshot.clear();
    for (const auto& entry : modules)
        if (auto m = entry.module.lock()) snapshot.push_back(std::move(m));
    ++depth;
    // Runs on exceptions as well, so depth cannot stay raised. Clearing comes before the decrement
    // because it may destroy the last owner of a module: a walk started from that destructor then
    // takes the next buffer instead of the one being cleared.
    struct Leave {
        std::vector<std::shared_ptr<EngineModule>>& s;
        ~Leave() {
            s.clear();
            --depth;
        }
    } leave{snapshot};
    for (std::size_t i = 0; i < snapshot.size(); ++i)
        if (IsRegistered(snapshot[i].get())) f(*snapshot[i]);
}

// Calls f on the modules that also implement I; with I = EngineModule that is all of them. An
// exception is logged under the operation's name and the walk goes on with the next module.
template <class I, class F>
void Engine::ForEachGuarded(const char* operation, F&& f) {
    ForEachModule([&](EngineModule& m) {
        auto* i = dynamic_cast<I*>(&m);
        if (!i) return;
        try {
            f(*i);
        } catch (...) {
            LogModuleFailure(operation, std::current_exception());
        }
    });
}

bool Engine::IsRegistered(const EngineModule* module) {
    // The expired check matters as well as the address: a new object can be created where a dead
    // module used to be, and a stale entry must not vouch for it.
    for (const auto& entry : modules)
        if (entry.raw == module && !entry.module.expired()) return true;
    return false;
}

void Engine::RegisterModuleImpl(std::shared_ptr<EngineModule> module, const std::type_info& type, bool replace, int order) {
    if (registryLocked || !module) return;
    // Dead entries go first because the loop below dereferences the result of lock() without
    // testing it.
    std::erase_if(modules, [](const ModuleEntry& e) { return e.module.expired(); });
    for (auto it = modules.begin(); it != modules.end(); ++it) {
        auto m = it->module.lock();
        const EngineModule& registered = *m;
        // The same object never sits in the registry twice, whatever type it is registered as.
        if (typeid(registered) != type && m != module) continue;
        if (!replace) return;
        modules.erase(it);
        break;
    }
    // The order value is not stored, only its sign counts: a negative one goes to the front, zero
    // or more to the back. Registering A and then B with -1 gives B, A. A replacement is placed by
    // the same rule and does not inherit the position of the module it replaces.
    ModuleEntry entry{module, module.get()};
    if (order < 0) modules.insert(modules.begin(), entry);
    else modules.push_back(entry);
}

void Engine::UnregisterModule(const EngineModule* module) {
    if (registryLocked) return;
    // Matched by raw address, so an entry can be removed even when its weak pointer has already
    // expired, as it has inside the module's destructor.
    for (auto it = modules.begin(); it != modules.end(); ++it)
        if (it->raw == module) {
            modules.erase(it);
            return;
        }
}

std::vector<std::shared_ptr<EngineModule>> Engine::Modules() {
    std::vector<std::shared_ptr<EngineModule>> out;
    for (const auto& entry : modules)
        if (auto m = entry.module.lock()) out.push_back(std::move(m));
    return out;
}

bool Engine::IsRegistryLocked() { return registryLocked; }

// ---- Lifetime ----

Engine::Engine() {
    // The first engine wins: one constructed while another is current does not take its place, and
    // the static calls keep going to the first.
    if (!instance) instance = this;
    // Conditional timeline events ask the engine's variables (none without an engine).
    Timeline::SetConditionEvaluator(&ConditionThroughEngine);
}

Engine::~Engine() {
    if (instance == this) instance = nullptr;
    // A preparation still loading finishes without us: its completion sees the dead token.
    if (pending) pending->onPrepared = nullptr;
}

Engine* Engine::Instance() { return instance; }

void Engine::OnEnable() {}
void Engine::OnDisable() {}

void Engine::OnDestroy() {
    if (instance == this) instance = nullptr;
    alive.Reset(); // its callbacks and walks see it gone
}

// ---- Static operations ----

void Engine::Jump(const std::string& id, bool play, std::function<void()> onDone) {
    Engine* e = instance;
    if (!e) {
        if (onDone) onDone();
        return;
    }
    // A dropped jump still runs its callback, so a caller that waits for it is not left hanging;
    // the callback alone does not prove that the jump took place.
    if (e->pending) {
        Host::Log::Warning(std::string(DroppedWhilePreparing) + "the jump to '" + id + "'");
        if (onDone) onDone();
        return;
    }
    e->JumpImpl(id, play, false, std::move(onDone));
}

void Engine::Load(const std::string& id, std::function<void()> onReady) {
    Engine* e = instance;
    if (!e) {
        if (onReady) onReady();
        return;
    }
    // The id may name a block or a command, and a block wins when both share it. An empty id skips
    // the search and ends up at the chapter's first block.
    bool isBlock = false;
    if (!id.empty() && e->chapter)
        for (const auto& s : e->chapter->states)
            if (s && s->id == id) {
                isBlock = true;
                break;
            }
    if (isBlock) e->LoadImpl(id, std::string(), std::move(onReady));
    else e->LoadImpl(std::string(), id, std::move(onReady));
}

void Engine::Load(const std::string& stateId, const std::string& commandId, std::function<void()> onReady) {
    Engine* e = instance;
    if (!e) {
        if (onReady) onReady();
        return;
    }
    e->LoadImpl(stateId, commandId, std::move(onReady));
}

void Engine::SetChapter(std::shared_ptr<Chapter> chapter, std::function<void()> onDone) {
    Engine* e = instance;
    if (e) {
        if (chapter) e->AssignChoiceKeys(*chapter);
        // ResetImpl clears the chapter, so the new one can only be assigned after it. Nothing of
        // the new chapter is prepared here; that takes a jump or a load.
        e->ResetImpl();
        e->chapter = std::move(chapter);
    }
    if (onDone) onDone();
}

void Engine::Reset() {
    if (instance) instance->ResetImpl();
}

bool Engine::IsBusy() { return instance && instance->pending != nullptr; }
bool Engine::IsRunning() { return instance && instance->playing && !instance->pending; }
// Not simply the opposite of IsRunning: during a preparation with playing set, both answer false,
// and so they do without an engine.
bool Engine::IsPaused() { return instance ? !instance->playing : false; }
void Engine::SetPaused(bool paused) {
    if (instance) instance->playing = !paused;
}
bool Engine::IsEnabled() { return instance && instance->Component::IsEnabled(); }

bool Engine::HasId(const std::string& id) {
    Engine* e = instance;
    if (!e) return false;
    // With a chapter the whole of it is searched, blocks and commands alike; without one, as after
    // SetCommands, the current timeline's events are asked.
    if (e->chapter) {
        for (const auto& s : e->chapter->states) {
            if (!s) continue;
            if (s->id == id) return true;
            for (const auto& c : s->commands)
                if (c && c->id == id) return true;
        }
        return false;
    }
    return e->timeline && e->timeline->HasEvent(id);
}

bool Engine::SkipToSegmentEnd() {
    Engine* e = instance;
    if (!e || !e->playing || !e->timeline) return false;
    // The local copy keeps the timeline alive should an event fired by the skip install another
    // one.
    auto t = e->timeline;
    return t->SkipToSegmentEnd();
}

bool Engine::IsResuming() { return instance && instance->resuming; }

bool Engine::IsReplaying() {
    Engine* e = instance;
    if (!e) return false;
    return (e->timeline && e->timeline->IsReplaying()) || (e->stateTimeline && e->stateTimeline->IsReplaying());
}

void Engine::SetSpan(float startTime, float endTime, bool loop, std::function<void()> onReady) {
    Engine* e = instance;
    if (!e || e->pending) {
        if (e) Host::Log::Warning(std::string(DroppedWhilePreparing) + "a span change");
        if (onReady) onReady();
        return;
    }
    // The empty id selects the first non-null block, or the command list's timeline when there is
    // no chapter. The span can only be set once that timeline is in place, and the engine is
    // looked up again because it may have gone while assets were loading.
    Jump(std::string(), false, [startTime, endTime, loop, onReady = std::move(onReady)] {
        if (Engine* now = instance; now && now->timeline) now->timeline->SetSpan(startTime, endTime, loop);
        if (onReady) onReady();
    });
}

void Engine::SetCommands(CommandList commands, std::function<void()> onDone) {
    Engine* e = instance;
    if (!e || e->pending) {
        if (e) Host::Log::Warning(std::string(DroppedWhilePreparing) + "a command list");
        if (onDone) onDone();
        return;
    }
    e->chapter = nullptr;
    e->executedCommands.clear(); // the commands they name may be gone, their addresses reused
    auto request = std::make_shared<PrepareRequest>();
    // Only stateTimeline is set, so the list does not start by itself: timeline keeps its old
    // value until a jump without a chapter switches it over in JumpImpl.
    request->onPrepared = [e](const std::shared_ptr<Timeline>& t) { e->stateTimeline = t; };
    request->onDone = std::move(onDone);
    e->PrepareCommands(commands, std::string(), std::move(request));
}

void Engine::RenderCommands(int, int, const CommandList&, float, std::function<void(std::shared_ptr<Host::Texture>)> onDone) {
    if (onDone) onDone(nullptr);
}

bool Engine::EvalCondition(std::string_view condition) { return instance && instance->script.Compare(condition); }

void Engine::ExecuteOnce(const Command& command, std::string_view statement) {
    Engine* e = instance;
    if (!e) return;
    // Keyed by the command's address, not its id. The set lasts until another block is installed,
    // so moving about within one timeline does not repeat a statement, while entering the block
    // again allows it once more.
    if (e->executedCommands.insert(&command).second) e->script.Execute(statement);
}

std::string Engine::ExpandVariables(const std::string& input) {
    if (input.empty()) return input;
    static const ScriptVariables::Map none;
    const ScriptVariables::Map& vars = instance ? instance->script.variables : none;
    std::string text = input;
    const std::string_view start(VariableTagStart), end(VariableTagEnd);
    // Works from the last tag to the first, so a tag nested in another's name is replaced before
    // the outer one is read. With name = Ann, "Hi <variable=name/>!" has its tag at 3 and its end
    // mark at 17; the 16 characters from 3 on are replaced, giving "Hi Ann!". An unknown name
    // gives empty text, and a tag without an end mark stops the pass.
    std::size_t p = text.rfind(start);
    while (p != std::string::npos) {
        std::size_t e = text.find(end, p);
        if (e == std::string::npos) return text;
        std::string_view name(text.data() + p + start.size(), e - (p + start.size()));
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.front() == '=') name.remove_prefix(1);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        // The value is copied before the replace because name is a view into text, which the
        // replace changes.
        std::string value;
        if (auto it = vars.find(name); it != vars.end()) value = it->second;
        text.replace(p, e + end.size() - p, value);
        // The next tag must end at or before p: its last character may be the one now at p.
        p = p + 1 >= start.size() ? text.rfind(start, p + 1 - start.size()) : std::string::npos;
    }
    return text;
}

Engine::VariableMap& Engine::Variables() {
    if (Engine* e = instance) {
        // The caller gets a writable reference, so any call may mean a change. The flag makes the
        // next Update compare the map with its snapshot, which means that mere readers cost one
        // comparison but cause no notification.
        e->variablesTouched = true;
        return e->script.variables;
    }
    static VariableMap none;
    // Emptied on each call, so what one caller writes while there is no engine is not seen by the
    // next.
    none.clear();
    return none;
}

Engine::VariableMap& Engine::Constants() {
    if (Engine* e = instance) return e->script.constants;
    static VariableMap none;
    none.clear();
    return none;
}

void Engine::ApplySettings(const EngineSettings* settings) {
    if (!settings || !instance) return;
    ForEachGuarded<SettingsListener>("ApplySettings", [&](SettingsListener& l) {
        l.ApplySettings(*settings);
    });
}

void Engine::SetContentOptions(bool autoMode, bool tapStopsAuto, bool autoStopsAtChoice) {
    if (!instance) return;
    ForEachGuarded<DialogueOptionsModule>("SetDialogueOptions", [&](DialogueOptionsModule& m) {
        m.SetDialogueOptions(autoMode, tapStopsAuto, autoStopsAtChoice);
    });
}

void Engine::SetPointerOverUI(std::function<bool()> query) { PointerOverUI() = std::move(query); }

std::shared_ptr<Timeline> Engine::CurrentTimeline() { return instance ? instance->timeline : nullptr; }
std::shared_ptr<Timeline> Engine::StateTimeline() { return instance ? instance->stateTimeline : nullptr; }
std::shared_ptr<Chapter> Engine::CurrentChapter() { return instance ? instance->chapter : nullptr; }
std::shared_ptr<AssetCache> Engine::CurrentResources() { return instance ? instance->resources : nullptr; }
int Engine::FrameSkip() { return instance ? instance->frameSkip : 0; }

// ---- Per frame ----

void Engine::Update() {
    float dt = Host::Time::DeltaTime();
    // A jump sets frameSkip to 2: the next two updates see 2 and 1 and run with a time step of 0,
    // the third sees 0 and uses the real one. The counter then runs on below zero, and the
    // INT32_MIN test keeps it from overflowing.
    int skip = frameSkip;
    frameSkip = frameSkip > INT32_MIN ? frameSkip - 1 : frameSkip;
    if (skip >= 1) dt = 0;

    if (playing && timeline) {
        // An event fired by the tick may jump and replace the timeline; the copy keeps the old one
        // alive until its tick returns. The new one then gets a zero tick, so it is brought up to
        // its start within this same frame.
        auto t = timeline;
        t->Tick(dt);
        if (timeline != t && timeline) {
            auto installed = timeline;
            installed->Tick(0);
        }
    }

    if (variablesTouched) {
        // The flag and the snapshot are both updated before the listeners run. A listener that
        // writes through Variables() sets the flag again, and its change is reported on the next
        // update instead of being lost.
        variablesTouched = false;
        if (!SameMaps(script.variables, variablesSnapshot)) {
            variablesSnapshot = script.variables;
            ForEachGuarded<VariablesListener>("OnVariablesChanged", [&](VariablesListener& l) {
                l.OnVariablesChanged(script.variables);
            });
        }
    }

    ProcessInput();

    // A module may destroy the engine during its update. The registry is static, so the walk
    // itself goes on, and the token stops the remaining calls from reading members.
    auto token = alive.Token();
    ForEachGuarded<EngineModule>("UpdateModule", [&](EngineModule& m) {
        if (!token.IsAlive()) return;
        // Read anew for each module, since the one before may have jumped, and held so that the
        // reference passed on outlives a jump made inside the call.
        auto current = timeline;
        m.UpdateModule(*current, dt);
    });
}

bool Engine::ProcessInput() {
    if (!Host::Input::GetPointerDown()) return false;
    Host::Vec2 pos = Host::Input::PointerPosition();
    int width = Host::Screen::Width(), height = Host::Screen::Height();
    // The far edges are exclusive: at a width of 1920, x = 1919.5 is inside and x = 1920 is not.
    bool withinScreen = pos.x >= 0 && pos.x < static_cast<float>(width) && pos.y >= 0 && pos.y < static_cast<float>(height);
    if (!withinScreen) return false;
    if (auto& overUI = PointerOverUI(); overUI && overUI()) return false;

    // Blocking is settled in a walk of its own before any module is offered the press; in a single
    // walk an early module could consume it before a later one had said that input is blocked. The
    // walk has no early exit, so the flag turns the rest of the calls into no-ops.
    bool blocked = false;
    ForEachGuarded<InputModule>("IsBlockingInput", [&](InputModule& m) {
        if (blocked) return;
        if (m.IsBlockingInput()) blocked = true;
    });
    if (blocked) return false;
    bool consumed = false;
    int x = static_cast<int>(pos.x), y = static_cast<int>(pos.y);
    ForEachGuarded<InputModule>("OnInput", [&](InputModule& m) {
        if (consumed) return;
        consumed = m.OnInput(x, y, width, height);
    });
    return consumed;
}

// ---- Jumps and preparation ----

void Engine::JumpImpl(const std::string& id, bool play, bool tickBeforeCallback, std::function<void()> onDone,
                      bool resume) {
    playing = play;
    if (chapter) {
        const auto& states = chapter->states;
        for (std::size_t i = 0; i < states.size(); ++i) {
            const auto& block = states[i];
            if (!block) continue;
            // An empty id matches the first non-null block.
            bool match = id.empty() ? true : block->id == id;
            if (!match) continue;
            // The block reference points into the chapter, and its command list is passed on by
            // reference; this copy keeps the block alive should the chapter be dropped meanwhile.
            auto keepBlock = block;
            timeline->Reset();
            std::string nextStateId;
            // Null blocks are passed over: with A, null, B a jump to A gets B's id, and a jump to
            // B leaves it empty. It becomes the nextID of a dialogue wait that ends the block.
            for (std::size_t k = i + 1; k < states.size(); ++k)
                if (states[k]) {
                    nextStateId = states[k]->id;
                    break;
                }
            auto request = std::make_shared<PrepareRequest>();
            request->onPrepared = [this](const std::shared_ptr<Timeline>& t) { InstallBlock(t); };
            request->onDone = std::move(onDone);
            request->tickBeforeCallback = tickBeforeCallback;
            PrepareCommands(keepBlock->commands, nextStateId, std::move(request));
            return;
        }
    }
    // Reached without a chapter or when the id names no block. The id is then taken as a place in
    // the prepared stateTimeline; a command of another block is not searched for here, which is
    // what Load does through FindStateID. The reset is skipped when the current timeline is the
    // very one to be jumped in.
    if (timeline != stateTimeline) timeline->Reset();
    auto token = alive.Token();
    if (stateTimeline) {
        timeline = stateTimeline;
        auto t = stateTimeline;
        if (resume) {
            resuming = true;
            t->ResumeAt(id);
            if (token.IsAlive()) resuming = false;
        } else {
            t->JumpImpl(id, play);
        }
    }
    // A module may have destroyed the engine from inside the jump.
    if (token.IsAlive()) frameSkip = 2;
    if (onDone) onDone();
}

void Engine::InstallBlock(const std::shared_ptr<Timeline>& t) {
    executedCommands.clear();
    // Both pointers are set before the jump, because the jump fires the start event and modules
    // that ask for the current timeline from there must get the new one.
    timeline = t;
    stateTimeline = t;
    auto token = alive.Token();
    t->JumpImpl(std::string(), false); // fires the start event: a module may destroy the engine
    if (token.IsAlive()) frameSkip = 2;
}

void Engine::ResetImpl() {
    ForEachGuarded<StoppableModule>("Stop", [](StoppableModule& m) {
        m.Stop();
    });
    if (pending) {
        // Clearing onPrepared is the cancel signal: when the load finishes, CompletePreparation
        // releases that request's assets instead of installing them, yet still runs its onDone.
        pending->onPrepared = nullptr;
        pending = nullptr;
    }
    chapter = nullptr;
    script.variables.clear();
    executedCommands.clear(); // the commands they name may be gone, their addresses reused
    timeline = std::make_shared<Timeline>();
    stateTimeline = nullptr;
    playing = false;
    // Preparing an empty list sends the modules a timeline start with no commands and releases the
    // previous assets by the usual route. Its timeline serves just for that event and is swapped
    // for a blank one straight after, so the completion's zero tick passes it by.
    auto request = std::make_shared<PrepareRequest>();
    request->onPrepared = [this](const std::shared_ptr<Timeline>& t) {
        timeline = t;
        t->JumpImpl(std::string(), false);
        timeline = std::make_shared<Timeline>();
    };
    PrepareCommands(CommandList{}, std::string(), std::move(request));
}

void Engine::LoadImpl(std::string stateId, const std::string& commandId, std::function<void()> onReady) {
    if (pending) {
        Host::Log::Warning(std::string(DroppedWhilePreparing) + "the load of '" + (commandId.empty() ? stateId : commandId) + "'");
        if (onReady) onReady();
        return;
    }
    ForEachGuarded<StoppableModule>("Stop", [](StoppableModule& m) {
        m.Stop();
    });
    if (!chapter) {
        if (onReady) onReady();
        return;
    }
    if (stateId.empty()) {
        if (commandId.empty()) {
            JumpImpl(std::string(), true, true, std::move(onReady));
            return;
        }
        // The first block in chapter order that holds the command is used.
        stateId = FindStateID(commandId);
        if (stateId.empty()) {
            if (onReady) onReady();
            return;
        }
    }
    if (commandId.empty()) {
        JumpImpl(stateId, true, true, std::move(onReady));
        return;
    }
    auto token = alive.Token();
    // Two steps: the block is prepared first, then its callback resumes at the command. Passing
    // false for tickBeforeCallback puts the zero tick after this callback, so it happens at the
    // command's position and not at the block's start.
    JumpImpl(stateId, true, false, [this, token, commandId, onReady = std::move(onReady)]() mutable {
        if (!token.IsAlive()) {
            if (onReady) onReady();
            return;
        }
        JumpImpl(commandId, true, true, std::move(onReady), true);
    });
}

std::string Engine::FindStateID(const std::string& commandId) const {
    if (!chapter) return {};
    for (const auto& s : chapter->states) {
        if (!s) continue;
        for (const auto& c : s->commands)
            if (c && c->id == commandId) return s->id;
    }
    return {};
}

void Engine::AssignChoiceKeys(Chapter& ch) {
    // g counts the blocks that received a key and k the keys given within one. For chapter "c1"
    // with two unkeyed choices in the first block, none in the second and one in the third, the
    // keys are choice_c1_0_0, choice_c1_0_1 and choice_c1_1_0. Choices that already have a key
    // keep it and use up no number, so a second pass over the same chapter changes nothing.
    int g = 0;
    for (const auto& block : ch.states) {
        if (!block) continue;
        int k = 0;
        for (const auto& c : block->commands) {
            auto* choice = dynamic_cast<Commands::UI::Choice*>(c.get());
            if (!choice || !choice->purchaseID.empty()) continue;
            choice->purchaseID = ChoiceKeyPrefix + ch.id + "_" + std::to_string(g) + "_" + std::to_string(k);
            ++k;
        }
        if (k > 0) ++g;
    }
}

void Engine::PrepareCommands(const CommandList& commands, const std::string& nextStateId,
                             std::shared_ptr<PrepareRequest> request) {
    // Set before any module is called, so a jump requested from CollectResources is dropped rather
    // than started inside this one.
    pending = request;
    // Set once the completion has started, so a failure caught below never reports a second time.
    auto completed = std::make_shared<bool>(false);
    try {
        auto list = std::make_shared<CommandList>(CommandPreprocessor::Preprocess(commands, nextStateId));
        request->resources = std::make_shared<AssetCache>();
        auto t = std::make_shared<Timeline>();
        // The same modules take part from gathering assets to scheduling events; one that
        // registers while the load runs joins with the next preparation. Weak pointers let a
        // module die in between.
        std::vector<std::weak_ptr<EngineModule>> moduleList;
        for (const auto& entry : modules)
            if (!entry.module.expired()) moduleList.push_back(entry.module);

        ForEachQuiet(moduleList, [&](EngineModule& m) { m.CollectResources(*list, *request->resources); });

        std::shared_ptr<AssetCache> prev;
        auto provider = ResourceProvider::GetProvider();
        auto previousProvider = providerRef.lock();
        // The test for null keeps two missing providers from counting as the same one. With an
        // unchanged provider the old cache is handed to the new one and released only after the
        // install; with a changed one it is unloaded before anything new is loaded.
        if (previousProvider && previousProvider == provider) {
            prev = resources;
            if (prev) request->resources->Adopt(prev.get(), true);
        } else {
            providerRef = provider;
            if (resources) resources->UnloadAll();
            resources = nullptr;
        }

        auto token = alive.Token();
        auto cache = request->resources;
        cache->Load([this, token, request, t, list, moduleList, prev, completed] {
            *completed = true;
            if (!token.IsAlive()) {
                // The engine is gone: nothing to install into; release and report.
                request->resources->UnloadAll();
                if (prev) prev->UnloadAll();
                if (request->onDone) request->onDone();
                return;
            }
            CompletePreparation(request, t, list, moduleList, prev);
        });
    } catch (...) {
        // A preparation that fails must not leave the engine busy for good.
        if (pending == request) pending = nullptr;
        Host::Log::Error("Engine: preparing commands failed: " + Describe(std::current_exception()));
        if (!*completed && request->onDone) request->onDone();
    }
}

void Engine::CompletePreparation(const std::shared_ptr<PrepareRequest>& request, const std::shared_ptr<Timeline>& t,
                                 const std::shared_ptr<CommandList>& list,
                                 const std::vector<std::weak_ptr<EngineModule>>& moduleList,
                                 const std::shared_ptr<AssetCache>& prev) {
    auto token = alive.Token();
    try {
        if (request->onPrepared) {
            // The start event is stored in the timeline it refers to, so it captures a raw
            // pointer: a shared one would form a cycle and the timeline would never be freed.
            auto cache = request->resources;
            Timeline* raw = t.get();
            t->AddEvent(std::string(), 0.0f, [raw, list, cache, moduleList](float) {
                ForEachQuiet(moduleList, [&](EngineModule& m) { m.OnTimelineStart(*raw, *list, *cache); });
            });
            for (const auto& c : *list) {
                if (!c) continue;
                bool handled = false;
                // The call stands left of the || so that it is made even when an earlier module
                // has already handled the command.
                ForEachQuiet(moduleList, [&](EngineModule& m) { handled = m.Apply(*t, c, *cache) || handled; });
                // A command that no module took still gets an event without an action, so that its
                // id can be found and jumped to. An empty id is left out, as that one belongs to
                // the start event.
                if (!handled && !c->id.empty()) t->AddEvent(c->id, c->startTime, nullptr);
            }
            // Called through a copy: a reset made from inside the install clears
            // request->onPrepared, which would otherwise destroy the function while it runs.
            auto onPrepared = request->onPrepared;
            onPrepared(t);
            if (!token.IsAlive()) return;
            resources = request->resources;
        } else {
            request->resources->UnloadAll();
        }
    } catch (...) {
        Host::Log::Error("Engine: installing prepared commands failed: " + Describe(std::current_exception()));
    }
    if (!token.IsAlive()) return;
    // Cleared before onDone so that the callback can start another jump. The comparison leaves a
    // newer request alone if a reset has put one in place.
    if (pending == request) pending = nullptr;
    // After a cancelled or failed install, prev is still the engine's current cache and must stay
    // loaded.
    if (prev && prev != resources) prev->UnloadAll();
    if (request->tickBeforeCallback && t == timeline) t->Tick(0);
    if (!token.IsAlive()) return;
    if (request->onDone) {
        // The requester's failure must not cut the preparation's last step short.
        try {
            request->onDone();
        } catch (...) {
            Host::Log::Error("Engine: a preparation's completion callback failed: " + Describe(std::current_exception()));
        }
    }
    if (!token.IsAlive()) return;
    // The zero tick falls before or after onDone, as the request asks, and is skipped if the
    // timeline is not the current one, as with a command list or after a jump made in the
    // callback.
    if (!request->tickBeforeCallback && t == timeline) t->Tick(0);
}

// ---- Enabling ----

void Engine::SetEnabled(bool enabled) {
    Engine* e = instance;
    if (!e) return;
    // The registry is locked before anything is switched off and released after everything is back
    // on. Modules that register or unregister from inside SetActive therefore change nothing, and
    // the list and its order come through a disable and enable intact.
    if (!enabled) registryLocked = true;
    e->Component::SetEnabled(enabled);
    ForEachGuarded<EngineModule>("SetActive", [&](EngineModule& m) {
        m.SetActive(enabled);
    });
    if (enabled) registryLocked = false;
}

} // namespace Quillora::Player
