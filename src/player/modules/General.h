#pragma once

#include "host/core/Component.h"
#include "player/engine/EngineModule.h"

namespace Quillora::Player {

// Flow control of a story script: unconditional jumps, statements on the story variables and
// conditional jumps, each scheduled as one timed event. Keeps no state of its own.
class General : public Host::Component, public EngineModule {
public:
    void SetActive(bool active) override;
    void CollectResources(const CommandList& commands, ResourceCollector& collector) override;
    bool Apply(Timeline& timeline, const CommandPtr& command, AssetSource& assets) override;
    void OnTimelineStart(Timeline& timeline, const CommandList& commands, AssetSource& assets) override;
    void UpdateModule(Timeline& timeline, float dt) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Quillora::Player
