#pragma once

#include "host/core/Component.h"
#include "player/stage/StageSpawners.h"

namespace Quillora::Player::Scene2DNodes {

// The stage's particle command on the particles node type: bundles through its loader, effects
// spawned from them wrapped in its instances. Registered as the stage's particle spawner while
// enabled.
class ParticleCommandSpawner : public Host::Component, public ParticleSpawner {
public:
    void RequestBundle(ResourceCollector& collector, const std::string& path, const std::string& atlasPath) override;
    bool HasBundle(AssetSource& assets, const std::string& path, const std::string& atlasPath) override;
    Node* Spawn(AssetSource& assets, const std::string& path, const std::string& atlasPath, const std::string& emitter,
                Host::GameObject& layerTransform, const ParticlePlacement& placement, std::string_view nodeId,
                std::string_view layer, TransformNodeInstance& root) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Quillora::Player::Scene2DNodes
