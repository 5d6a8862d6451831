#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "player/engine/Engine.h"
#include "player/engine/EngineModule.h"
#include "player/engine/Timeline.h"
#include "player/story/Command.h"

namespace Quillora::Player {

// Runs application callbacks for commands of class T or a subclass: onPrepare while resources are
// collected, onExecute once per command id when its event fires (ids cleared at timeline start).
template <class T>
class ExtraCommandModule : public EngineModule {
public:
    std::function<void(const std::shared_ptr<T>&)> onPrepare;
    std::function<void(const std::shared_ptr<T>&)> onExecute;
    std::set<std::string> executedIds;

    void SetActive(bool) override {}
    void CollectResources(const CommandList& commands, ResourceCollector&) override {
        if (!onPrepare) return;
        for (const auto& c : commands)
            if (auto typed = std::dynamic_pointer_cast<T>(c)) onPrepare(typed);
    }
    bool Apply(Timeline& timeline, const CommandPtr& command, AssetSource&) override {
        auto typed = std::dynamic_pointer_cast<T>(command);
        if (!typed) return false;
        if (!onExecute) return true;
        std::weak_ptr<EngineModule> self = selfRef;
        timeline.AddEvent(command->id, command->startTime, [this, self, typed](float) {
            auto keep = self.lock();
            if (!keep) return;
            if (!typed->id.empty() && executedIds.count(typed->id)) return;
            onExecute(typed);
            if (!typed->id.empty()) executedIds.insert(typed->id);
        });
        return true;
    }
    void OnTimelineStart(Timeline&, const CommandList&, AssetSource&) override { executedIds.clear(); }
    void UpdateModule(Timeline&, float) override {}

    std::weak_ptr<EngineModule> selfRef;
};

// The extra-command modules live here, owned by the engine's registry of them.
class ExtraCommandModules {
public:
    static std::vector<std::shared_ptr<EngineModule>>& All() {
        static std::vector<std::shared_ptr<EngineModule>> all;
        return all;
    }
};

template <class T>
void Engine::RegisterExtraCommand(std::function<void(const std::shared_ptr<T>&)> onPrepare,
                                  std::function<void(const std::shared_ptr<T>&)> onExecute) {
    // Removes the previous module of this command type, even while the registry is locked.
    for (auto it = modules.begin(); it != modules.end(); ++it) {
        auto m = it->module.lock();
        if (!m) continue;
        const EngineModule& registered = *m;
        if (typeid(registered) == typeid(ExtraCommandModule<T>)) {
            modules.erase(it);
            auto& owned = ExtraCommandModules::All();
            for (auto o = owned.begin(); o != owned.end(); ++o)
                if (o->get() == m.get()) {
                    owned.erase(o);
                    break;
                }
            break;
        }
    }
    auto module = std::make_shared<ExtraCommandModule<T>>();
    module->onPrepare = std::move(onPrepare);
    module->onExecute = std::move(onExecute);
    module->selfRef = module;
    ExtraCommandModules::All().push_back(module);
    RegisterModule(module, false, 0);
}

} // namespace Quillora::Player
