#pragma once

// Modules for driving the engine in tests: a recording module that claims what it is told to and
// logs every call, and a flow module that plays jumps, statements and conditions the way story
// flow control does (skipping one-shot effects while the engine replays).

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "player/engine/Engine.h"
#include "player/story/StoryCommands.h"
#include "player/engine/Timeline.h"

namespace Quillora::Testing {

struct EventLog {
    std::vector<std::string> entries;
    void Add(std::string e) { entries.push_back(std::move(e)); }
    std::vector<std::string> Take() { return std::exchange(entries, {}); }
};

class RecordingModule : public Host::Component,
                        public Player::EngineModule,
                        public Player::InputModule,
                        public Player::VariablesListener,
                        public Player::StoppableModule {
public:
    std::string name = "rec";
    int order = 0;
    bool registerOnEnable = true;
    EventLog* log = nullptr;
    // Which commands this module claims; claimed commands fire "name:fire:id" at their start.
    std::function<bool(const Player::Command&)> claims;
    // Extra work when a claimed command's event fires (jumps, loads, leaving the registry...).
    std::map<std::string, std::function<void()>> onFire;
    std::function<void()> onApply; // thrown from, etc.
    // Claimed commands after which a new wait segment begins (as jumps and waits do).
    std::set<std::string> segmentAfter;
    bool blockInput = false;
    bool consumeInput = false;

    int timelineStarts = 0;
    int stops = 0;
    int collects = 0;
    std::vector<float> updateDts;
    std::vector<std::string> applied;
    std::vector<std::pair<int, int>> inputs;
    int variableBroadcasts = 0;
    std::vector<bool> activeCalls;

    void Note(const std::string& what) {
        if (log) log->Add(name + ":" + what);
    }

    void OnEnable() override {
        if (registerOnEnable) Register();
    }
    // The registry holds one module per exact class; Recorder<N> gives tests several.
    virtual void Register() { Player::Engine::RegisterModule(Weak<RecordingModule>().lock(), false, order); }
    void OnDisable() override { Player::Engine::UnregisterModule(this); }

    void SetActive(bool active) override { activeCalls.push_back(active); }
    void CollectResources(const Player::CommandList&, Player::ResourceCollector&) override { ++collects; }
    bool Apply(Player::Timeline& timeline, const Player::CommandPtr& command, Player::AssetSource&) override {
        applied.push_back(command->id);
        if (onApply) onApply();
        if (!claims || !claims(*command)) return false;
        std::string id = command->id;
        timeline.AddEvent(id, command->startTime, [this, id](float) {
            Note("fire:" + id);
            if (auto it = onFire.find(id); it != onFire.end()) {
                auto work = it->second; // the work may change onFire
                work();
            }
        });
        if (segmentAfter.count(id)) timeline.AddSegment();
        return true;
    }
    void OnTimelineStart(Player::Timeline&, const Player::CommandList&, Player::AssetSource&) override {
        ++timelineStarts;
        Note("start");
    }
    void UpdateModule(Player::Timeline&, float dt) override { updateDts.push_back(dt); }
    bool IsBlockingInput() override { return blockInput; }
    bool OnInput(int x, int y, int, int) override {
        inputs.emplace_back(x, y);
        return consumeInput;
    }
    void OnVariablesChanged(const Player::Engine::VariableMap&) override { ++variableBroadcasts; }
    void Stop() override { ++stops; }
};

template <int N>
class Recorder : public RecordingModule {
public:
    void Register() override { Player::Engine::RegisterModule(Weak<Recorder<N>>().lock(), false, order); }
};

// Jumps, statements and conditions, as story flow control plays them.
class FlowModule : public Host::Component, public Player::EngineModule {
public:
    EventLog* log = nullptr;

    void OnEnable() override { Player::Engine::RegisterModule(Weak<FlowModule>().lock(), false, 0); }
    void OnDisable() override { Player::Engine::UnregisterModule(this); }
    void SetActive(bool) override {}
    void CollectResources(const Player::CommandList&, Player::ResourceCollector&) override {}
    void OnTimelineStart(Player::Timeline&, const Player::CommandList&, Player::AssetSource&) override {}
    void UpdateModule(Player::Timeline&, float) override {}

    bool Apply(Player::Timeline& timeline, const Player::CommandPtr& command, Player::AssetSource&) override {
        using namespace Player;
        auto live = [] { return Engine::IsRunning() && !Engine::IsReplaying(); };
        if (auto jump = std::dynamic_pointer_cast<Commands::Jump>(command)) {
            timeline.AddEvent(jump->id, jump->startTime, [this, jump, live](float) {
                if (!live()) return;
                Note("jump:" + jump->nextID);
                Engine::Jump(jump->nextID, true);
            });
            timeline.AddSegment();
            return true;
        }
        if (auto expr = std::dynamic_pointer_cast<Commands::Expression>(command)) {
            timeline.AddEvent(expr->id, expr->startTime, [this, expr, live](float) {
                if (!live()) return;
                Note("exec:" + expr->expression);
                Engine::ExecuteOnce(*expr, expr->expression);
            });
            return true;
        }
        if (auto cond = std::dynamic_pointer_cast<Commands::Condition>(command)) {
            timeline.AddEvent(cond->id, cond->startTime, [this, cond, live](float) {
                if (!live()) return;
                bool holds = Engine::EvalCondition(cond->condition);
                Note(std::string("cond:") + (holds ? "true" : "false"));
                Engine::Jump(holds ? cond->nextID : cond->elseID, true);
            });
            timeline.AddSegment();
            return true;
        }
        return false;
    }

private:
    void Note(const std::string& what) {
        if (log) log->Add(what);
    }
};

} // namespace Quillora::Testing
