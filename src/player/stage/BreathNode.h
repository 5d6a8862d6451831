#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Random.h"
#include "host/render/Material.h"
#include "host/render/Texture.h"
#include "player/stage/TransformNode.h"

namespace Quillora::Player::Scene2DNodes::Legacy {

// Makes an image of the same scene object breathe: switches it to the breath shader, gives it a
// heightmap and feeds the shader sine-driven offsets every frame. It draws nothing itself.
class BreathNode : public Host::Component, public NodeFactory {
public:
    struct Description : NodeDescription {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.Legacy.BreathNode+Description";
        std::optional<std::string> target;    // the image's id
        std::optional<std::string> heightmap; // texture resource name
        float weightRX = 0, weightRY = 0, weightGX = 0, weightGY = 0; // "_OffsetRG"
        float weightBX = 0, weightBY = 0, weightAX = 0, weightAY = 0; // "_OffsetBA"
        float speedR = 1, speedG = 1, speedB = 1, speedA = 1;
    };

    class Instance : public Node {
    public:
        Instance(TransformNodeInstance& parent, std::shared_ptr<const Description> description,
                 Host::TexturePtr heightmap, Host::ShaderPtr shader, Host::Random& random);

        // Showing sets the target up once it is found; hiding does nothing.
        void SetVisible(bool visible) override;
        void UpdateNode(float dt) override;

        const std::vector<Host::MaterialPtr>& GetMaterials() const { return materials; }

    private:
        TransformNodeInstance* root;
        std::shared_ptr<const Description> description;
        Host::TexturePtr heightmap;
        Host::ShaderPtr shader;
        int offsetRG, offsetBA;
        Host::Vec4 weightsRG, weightsBA;
        std::array<float, 4> phases{};
        std::array<float, 4> speeds{};
        float time = 0;
        bool setUp = false;
        std::vector<Host::MaterialPtr> materials;
    };

    Host::ShaderPtr _shader;  // the breath shader; the host's built-in one when unset
    Host::Random* _random = nullptr; // the phases' source; the shared one when unset

    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription& description,
                                                    const ObjectVariables& variables) override;
    void Preload(ResourceCollector& collector, const NodeDescription& description) override;
    Node* Create(AssetSource& assets, const NodeDescriptionPtr& description, TransformNodeInstance& parent) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

QUILLORA_DERIVED_RECORD(BreathNode::Description, NodeDescription, BreathNode::Description::TypeName, target,
                        heightmap, weightRX, weightRY, weightGX, weightGY, weightBX, weightBY, weightAX, weightAY,
                        speedR, speedG, speedB, speedA)

} // namespace Quillora::Player::Scene2DNodes::Legacy
