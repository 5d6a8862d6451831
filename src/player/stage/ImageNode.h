#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/render/Material.h"
#include "player/stage/TransformNode.h"

namespace Host {
class GameObject;
class SpriteRenderer;
} // namespace Host

namespace Quillora::Player::Scene2DNodes {

// One texture (or a plain rectangle) on one layer, stretched to a size in canvas pixels, tinted
// and drawn with one of fourteen blend modes; five of them draw a second pass just in front.
class ImageNode : public Host::Component, public NodeFactory {
public:
    // Stored numbers: never renumber.
    enum class BlendMode : std::int32_t {
        Normal = 0,
        Darken = 1,
        Multiply = 2,
        ColorBurn = 3,
        LinearBurn = 4,
        Lighten = 5,
        Screen = 6,
        ColorDodge = 7,
        LinearDodge = 8,
        Overlay = 9,
        SoftLight = 10,
        HardLight = 11,
        VividLight = 12,
        LinearLight = 13,
    };

    struct Description : NodeDescription {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.ImageNode+Description";
        std::string path;  // empty: a plain rectangle (the built-in white texture)
        std::string layer; // the stage layer it draws on
        float x = 0;       // lower-left corner in the parent, canvas pixels
        float y = 0;
        float w = 0; // drawn size, canvas pixels
        float h = 0;
        BlendMode blendMode = BlendMode::Normal;
        float r = 1, g = 1, b = 1, a = 1;
    };

    // The material set-up of one pass of a blend mode.
    struct BlendPass {
        const char* keyword; // null: none
        int srcBlend;
        int dstBlend;
        int blendOp;
    };
    struct BlendSetup {
        BlendPass first;
        bool hasSecond;
        BlendPass second;
    };
    // The set-up of a mode; null for a value outside the fourteen (the shader's defaults apply).
    static const BlendSetup* GetBlendSetup(BlendMode mode);

    static constexpr const char* SecondPassSuffix = "_add_blend";
    static constexpr const char* SaturationKeyword = "SATURATION";
    static constexpr const char* SaturationProperty = "_Saturation";
    static constexpr std::int32_t TextureKeepLimit = 3;

    class Instance : public Node {
    public:
        Instance(std::shared_ptr<Host::GameObject> imageObject, std::shared_ptr<const Description> description,
                 std::vector<Host::MaterialPtr> ownMaterials);
        ~Instance() override;

        void SetZ(float z) override;
        void SetVisible(bool visible) override;
        void SetColor(std::string_view layer, Host::Color color, float saturation) override;
        bool GetBounds(Bounds& bounds) override;
        // Whether the world point lies on a texel that is not fully transparent.
        bool HitTest(Host::Vec2 point) override;
        std::vector<std::string> GetLayers() override;
        void Destroy() override;

        // The image's material, then its second pass's.
        const std::vector<Host::MaterialPtr>& GetMaterials();
        // Rebuilds the materials on another shader with the old keywords and blend properties; the
        // old materials are freed.
        void ReplaceShader(const Host::ShaderPtr& shader);

        Host::GameObject* GetImageObject() const { return imageObject.get(); }
        const Description& GetDescription() const { return *description; }

    private:
        // The sprite renderers of the image object and of its direct children, in that order.
        std::vector<Host::SpriteRenderer*> Renderers() const;
        void FreeMaterials();

        std::shared_ptr<Host::GameObject> imageObject;
        std::shared_ptr<const Description> description;
        std::vector<Host::MaterialPtr> materials;
        bool materialsBuilt = false;
        bool saturationKeywordOn = false;
        std::vector<Host::MaterialPtr> owned; // every material this node made and still uses
    };

    // ---- Settings ----
    Host::ShaderPtr _shader; // the image shader; the host's built-in one when unset
    float _blendZOffset = 0.001f;

    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription& description,
                                                    const ObjectVariables& variables) override;
    void Preload(ResourceCollector& collector, const NodeDescription& description) override;
    Node* Create(AssetSource& assets, const NodeDescriptionPtr& description, TransformNodeInstance& parent) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Host::MaterialPtr MakeMaterial(const BlendPass& pass) const;
};

QUILLORA_ENUM(ImageNode::BlendMode, Normal, Darken, Multiply, ColorBurn, LinearBurn, Lighten, Screen, ColorDodge,
              LinearDodge, Overlay, SoftLight, HardLight, VividLight, LinearLight)
QUILLORA_DERIVED_RECORD(ImageNode::Description, NodeDescription, ImageNode::Description::TypeName, path, layer, x, y,
                        w, h, blendMode, r, g, b, a)

} // namespace Quillora::Player::Scene2DNodes
