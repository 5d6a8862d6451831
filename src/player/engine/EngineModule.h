#pragma once

#include <map>
#include <memory>
#include <string>

#include "player/story/CommandFwd.h"

namespace Host {
class GameObject;
class RenderTarget;
} // namespace Host

namespace Quillora::Player {

class Timeline;
class ResourceCollector;
class AssetSource;
struct EngineSettings;

// Every engine module. The engine calls these in registry order.
class EngineModule {
public:
    virtual ~EngineModule() = default;

    // Shows or hides everything the module owns (engine enabled or disabled).
    virtual void SetActive(bool active) = 0;
    // Requests every asset the module will fetch in Apply or later (once per preparation).
    virtual void CollectResources(const CommandList& commands, ResourceCollector& collector) = 0;
    // Schedules what the command does; true when the command is one of the module's own. Every
    // module sees every command, also after another module claimed it.
    virtual bool Apply(Timeline& timeline, const CommandPtr& command, AssetSource& assets) = 0;
    // Resets per-timeline state. Fires from the timeline's time-0 event, so it may run more than
    // once for one timeline and must be safe to repeat.
    virtual void OnTimelineStart(Timeline& timeline, const CommandList& commands, AssetSource& assets) = 0;
    // Once per frame, last in the engine's frame; dt is 0 in the two frames after a jump.
    virtual void UpdateModule(Timeline& timeline, float dt) = 0;
};

// Base of a module's state snapshot.
struct ModuleState {
    virtual ~ModuleState() = default;
};

class InputModule {
public:
    virtual ~InputModule() = default;
    // True while the module keeps every tap from everyone.
    virtual bool IsBlockingInput() = 0;
    // A tap at pixel (x, y), origin bottom left, on a width x height screen. True: consumed.
    virtual bool OnInput(int x, int y, int width, int height) = 0;
};

class StatefulModule {
public:
    virtual ~StatefulModule() = default;
    virtual std::shared_ptr<ModuleState> GetState() = 0;
    // Ignores a state of another module's kind.
    virtual void SetState(const std::shared_ptr<ModuleState>& state) = 0;
};

class RenderTargetModule {
public:
    virtual ~RenderTargetModule() = default;
    virtual int GetCameraDepth() = 0;
    // Renders the module's camera once into the target; nothing without one.
    virtual void RenderTo(Host::RenderTarget* target) = 0;
    virtual void SetVisible(bool visible) = 0;
};

class SettingsListener {
public:
    virtual ~SettingsListener() = default;
    virtual void ApplySettings(const EngineSettings& settings) = 0;
};

class VariablesListener {
public:
    virtual ~VariablesListener() = default;
    // The engine's live variables map, at most once per frame, when it changed.
    virtual void OnVariablesChanged(const std::map<std::string, std::string, std::less<>>& variables) = 0;
};

class InstantiableModule {
public:
    virtual ~InstantiableModule() = default;
    // A copy of the module's scene object under parent, returned as a module (the scene owns it).
    virtual EngineModule* Instantiate(Host::GameObject* parent) = 0;
};

// The dialogue module's automatic-play options, which the engine passes on from the settings menu.
class DialogueOptionsModule {
public:
    virtual ~DialogueOptionsModule() = default;
    virtual void SetDialogueOptions(bool autoMode, bool tapStopsAuto, bool autoStopsAtChoice) = 0;
};

class StoppableModule {
public:
    virtual ~StoppableModule() = default;
    // Stops at once everything the module is playing.
    virtual void Stop() = 0;
};

} // namespace Quillora::Player
