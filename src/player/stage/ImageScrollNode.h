#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/render/Material.h"
#include "player/stage/ImageNode.h"

namespace Quillora::Player::Scene2DNodes {

// An image whose texture scrolls endlessly inside its rectangle. It is an ordinary image node
// moved onto the scroll shader, whose texture offset follows the time since the node was made.
// It keeps the colours of its description whatever the object's or the layer's colour.
class ImageScrollNode : public Host::Component, public NodeFactory {
public:
    struct Description : ImageNode::Description {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.ImageScrollNode+Description";
        float speedx = 0; // texture widths per second
        float speedy = 0; // texture heights per second
        float perspx = 0; // narrows the right edge (above 0) or the left edge (below 0)
        float perspy = 0; // narrows the top edge (above 0) or the bottom edge (below 0)
        float scalex = 1; // texture tiling
        float scaley = 1;
    };

    static constexpr float MinimumScale = 0.001f;

    class Instance : public Node {
    public:
        // image: already out of its parent's children, whose place this node takes.
        Instance(std::string_view id, std::shared_ptr<ImageNode::Instance> image,
                 std::vector<Host::MaterialPtr> materials, float speedx, float speedy);

        void SetZ(float z) override { image->SetZ(z); }
        void SetVisible(bool visible) override { image->SetVisible(visible); }
        bool GetBounds(Bounds& bounds) override { return image->GetBounds(bounds); }
        bool HitTest(Host::Vec2 point) override { return image->HitTest(point); }
        std::vector<std::string> GetLayers() override { return image->GetLayers(); }
        void Destroy() override { image->Destroy(); }
        // Sets the offset from the total time, so it never drifts: each axis wraps at every whole
        // texture width or height.
        void UpdateNode(float dt) override;

        ImageNode::Instance& GetImage() const { return *image; }

    private:
        std::shared_ptr<ImageNode::Instance> image;
        std::vector<Host::MaterialPtr> materials;
        float speedx;
        float speedy;
        float elapsed = 0;
        int offsetId;
    };

    // ---- Settings ----
    Host::ShaderPtr _shader;         // the scroll shader; the host's built-in one when unset
    ImageNode* _imageNode = nullptr; // the stage's image node type, which makes the picture

    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription& description,
                                                    const ObjectVariables& variables) override;
    void Preload(ResourceCollector& collector, const NodeDescription& description) override;
    Node* Create(AssetSource& assets, const NodeDescriptionPtr& description, TransformNodeInstance& parent) override;

    // The shader's edge factors for the two perspective factors: bottom, left, top, right.
    static Host::Vec4 Perspective(float perspx, float perspy);
    // A texture scale kept at least MinimumScale away from zero, keeping its sign (0 goes up).
    static float ClampScale(float scale);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

QUILLORA_DERIVED_RECORD(ImageScrollNode::Description, ImageNode::Description, ImageScrollNode::Description::TypeName,
                        speedx, speedy, perspx, perspy, scalex, scaley)

} // namespace Quillora::Player::Scene2DNodes
