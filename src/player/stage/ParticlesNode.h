#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Alive.h"
#include "host/core/Component.h"
#include "player/particles/ParticleBundle.h"
#include "player/particles/ParticleEffect.h"
#include "player/stage/TransformNode.h"
#include "resources/AssetLoader.h"

namespace Quillora::Player::Scene2DNodes {

// One running particle effect on one layer, started from a bundle (bundle file, atlas file and
// the atlas texture) by emitter name.
class ParticlesNode : public Host::Component, public NodeFactory {
public:
    struct Description : NodeDescription {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.ParticlesNode+Description";
        std::string path;      // the bundle file; empty: no effect
        std::string atlasPath; // the atlas file
        std::string emitter;   // the emitter to start
        std::string layer;     // the stage layer it draws on
        float x = 0; // in the parent, canvas pixels
        float y = 0;
        float scale = 1;
        float rotation = 0; // radians, about the view axis
    };

    // The asset of the names (bundle file, atlas file): the loaded bundle, or null when any part of
    // it could not be read. Logs nothing.
    class Loader : public TypedAssetLoader<std::shared_ptr<Particles::ParticleBundle>> {
    public:
        void Load(const std::vector<std::string>& names, std::function<void()> onComplete) override;
        void Unload() override;

        // The texture's resource name for an atlas file's image name: joined to the atlas file's
        // folder when it has no "/", else as it is; none when it would leave the resource tree
        // (absolute, "..", "." or empty segments, backslashes).
        static std::optional<std::string> TextureName(const std::string& atlasPath, const std::string& image);

    private:
        Host::Alive alive;
    };

    class Instance : public Node {
    public:
        Instance(std::string_view id, TransformNodeInstance& parent, std::unique_ptr<Particles::ParticleEffect> effect,
                 std::string layer);
        ~Instance() override;

        void SetZ(float z) override;
        // Hiding stops the effect where it is; showing runs it on from there.
        void SetVisible(bool visible) override;
        void SetColor(std::string_view layerName, Host::Color color, float saturation) override;
        void UpdateNode(float dt) override;
        void Destroy() override;

        Particles::ParticleEffect* Effect() const { return effect.get(); }

    private:
        std::unique_ptr<Particles::ParticleEffect> effect;
        std::string layer;
    };

    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription& description,
                                                    const ObjectVariables& variables) override;
    void Preload(ResourceCollector& collector, const NodeDescription& description) override;
    Node* Create(AssetSource& assets, const NodeDescriptionPtr& description, TransformNodeInstance& parent) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

QUILLORA_DERIVED_RECORD(ParticlesNode::Description, NodeDescription, ParticlesNode::Description::TypeName, path,
                        atlasPath, emitter, layer, x, y, scale, rotation)

} // namespace Quillora::Player::Scene2DNodes
