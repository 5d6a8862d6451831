#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "host/core/Component.h"
#include "host/text/TextLayout.h"
#include "player/stage/TransformNode.h"

namespace Host {
class GameObject;
class TextRenderer;
} // namespace Host

namespace Quillora::Player::Scene2DNodes {

// A line of text on one layer at its parent's origin: a fixed text from the scene data, or the
// value of one of the object's variables. Not wrapped; centred vertically on the origin and
// anchored horizontally by the alignment. Its size does not follow the layer's canvas-to-world
// scale.
class TextNode : public Host::Component, public NodeFactory {
public:
    // Stored numbers: never renumber.
    enum class TextAlignment : std::int32_t { Left = 0, Center = 1, Right = 2 };

    struct Description : NodeDescription {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.TextNode+Description";
        std::string text;         // shown until a variable value replaces it; empty shows nothing
        std::int32_t fontSize = 16; // 0 or less: no node
        float r = 0, g = 0, b = 0;
        float a = 1;
        TextAlignment alignment = TextAlignment::Center;
        std::string layer;
        std::string variable; // empty: the fixed text
    };

    // The text mesh's size is this many times the description's font size, and its object's scale
    // this factor over the layer's canvas-to-world scale.
    static constexpr int FontSizeFactor = 2;
    static constexpr float ScaleFactor = 0.125f;

    class Instance : public Node {
    public:
        Instance(std::shared_ptr<Host::GameObject> textObject, std::shared_ptr<const Description> description);
        ~Instance() override;

        void SetZ(float z) override;
        void SetVisible(bool visible) override;
        void SetColor(std::string_view layer, Host::Color color, float saturation) override;
        void SetVariables(const ObjectVariables& variables) override;
        bool GetBounds(Bounds& bounds) override;
        bool HitTest(Host::Vec2 point) override;
        void Destroy() override;

        // The text mesh's renderer; null after Destroy.
        Host::TextRenderer* GetTextRenderer() const { return renderer; }
        Host::GameObject* GetTextObject() const { return textObject.get(); }

    private:
        std::shared_ptr<Host::GameObject> textObject;
        Host::TextRenderer* renderer = nullptr;
        std::shared_ptr<const Description> description;
    };

    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription& description,
                                                    const ObjectVariables& variables) override;
    void Preload(ResourceCollector& collector, const NodeDescription& description) override;
    Node* Create(AssetSource& assets, const NodeDescriptionPtr& description, TransformNodeInstance& parent) override;

    // The text mesh's rectangle and anchor for an alignment: the anchor point of the rectangle
    // lies at the origin. An alignment outside the three keeps the mesh's default (upper left).
    static void Anchor(TextAlignment alignment, Host::TextSettings& settings, Host::Rect& rect);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

QUILLORA_ENUM(TextNode::TextAlignment, Left, Center, Right)
QUILLORA_DERIVED_RECORD(TextNode::Description, NodeDescription, TextNode::Description::TypeName, text, fontSize, r, g,
                        b, a, alignment, layer, variable)

} // namespace Quillora::Player::Scene2DNodes
