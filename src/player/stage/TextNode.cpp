/*
 * Draws a line of text as a stage node. While enabled, the component is the factory for its
 * Description; Create turns such a description into a text object below the layer's transform and
 * wraps it in an Instance. The Instance then owns that object, keeps a borrowed pointer to its
 * renderer, and changes colour, text, depth and visibility by writing to them. Destroy drops both
 * pointers together, and the other methods test them first, so calls after it are harmless.
 */
#include "player/stage/TextNode.h"

#include <cmath>

#include "host/core/GameObject.h"
#include "host/text/TextRenderer.h"
#include "player/stage/Scene2D.h"

namespace Quillora::Player::Scene2DNodes {

namespace {

// The text is never wrapped: its rectangle only has to be wider and taller than any line.
constexpr float RectSize = 16384;

} // namespace

// ---- Factory ----

void TextNode::OnEnable() { Scene2D::RegisterFactory<Description>(this); }

void TextNode::OnDisable() { Scene2D::UnregisterFactory<Description>(this); }

std::span<const NodeDescriptionPtr> TextNode::GetChildren(const NodeDescription&, const ObjectVariables&) {
    // Text is a leaf of the node tree.
    return {};
}

void TextNode::Preload(ResourceCollector&, const NodeDescription&) {}

// Picks the rectangle so that the object's origin is the point the text is aligned to, because the
// rectangle is far larger than the text.
void TextNode::Anchor(TextAlignment alignment, Host::TextSettings& settings, Host::Rect& rect) {
    switch (alignment) {
    case TextAlignment::Left:
        settings.alignment = Host::TextAnchor::MiddleLeft;
        // Spans x from 0 to 16384 and y from -8192 to 8192, so middle-left text starts at the
        // origin and is centred on it vertically.
        rect = {0, -RectSize / 2, RectSize, RectSize};
        return;
    case TextAlignment::Center:
        settings.alignment = Host::TextAnchor::MiddleCenter;
        rect = {-RectSize / 2, -RectSize / 2, RectSize, RectSize};
        return;
    case TextAlignment::Right:
        settings.alignment = Host::TextAnchor::MiddleRight;
        rect = {-RectSize, -RectSize / 2, RectSize, RectSize};
        return;
    }
    // Reached for an alignment value outside the three cases: the text hangs below and to the
    // right of the origin.
    settings.alignment = Host::TextAnchor::UpperLeft;
    rect = {0, -RectSize, RectSize, RectSize};
}

Node* TextNode::Create(AssetSource&, const NodeDescriptionPtr& node, TransformNodeInstance& parent) {
    auto description = std::dynamic_pointer_cast<const Description>(node);
    // The cast gives null for a null node as well as for another description type.
    if (!description || description->fontSize <= 0) return nullptr;
    Host::GameObject* layerTransform = parent.GetOrAdd(description->layer);
    if (!layerTransform) return nullptr;
    // The layer's canvas-to-world scale, undone so the text keeps its size whatever the canvas.
    // Without the transforms above the object's layer transform, or with a scale that cannot be
    // divided by, there is no node.
    Host::GameObject* rootLayer = parent.Root()->GetLayerTransform(description->layer);
    // The scale to undo sits two levels above the root's layer transform, so a change to that
    // hierarchy has to be matched here.
    Host::GameObject* above = rootLayer ? rootLayer->GetParent() : nullptr;
    Host::GameObject* layerRoot = above ? above->GetParent() : nullptr;
    if (!layerRoot) return nullptr;
    const Host::Vec3 s = layerRoot->GetLocalScale();
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || s.x == 0 || s.y == 0) return nullptr;
    // A layer root scaled by 0.5 doubles the text's scale, and the two cancel. A tiny nonzero
    // scale can still push the quotient to infinity, hence the second test.
    const float scaleX = ScaleFactor / s.x, scaleY = ScaleFactor / s.y;
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY)) return nullptr;

    // Created only after every check has passed, so a refused description leaves no text object
    // behind.
    auto textObject = Host::GameObject::Create(description->id, layerTransform);
    textObject->SetLayer(layerTransform->GetLayer());
    textObject->SetLocalScale({scaleX, scaleY, 1});
    auto* renderer = textObject->AddComponent<Host::TextRenderer>();
    Host::TextSettings settings;
    settings.wrap = false;
    settings.style.size = FontSizeFactor * description->fontSize;
    settings.style.color = {description->r, description->g, description->b, description->a};
    Host::Rect rect;
    Anchor(description->alignment, settings, rect);
    renderer->Mesh().SetSettings(settings);
    renderer->Mesh().SetRect(rect);
    renderer->Mesh().SetText(description->text);
    return AddNode<Instance>(parent, std::move(textObject), std::move(description));
}

// ---- Instance ----

TextNode::Instance::Instance(std::shared_ptr<Host::GameObject> object, std::shared_ptr<const Description> desc)
    : Node(desc->id), textObject(std::move(object)), description(std::move(desc)) {
    // Borrowed from the object, so it is set only when textObject is; GetBounds relies on that.
    renderer = textObject ? textObject->GetComponent<Host::TextRenderer>() : nullptr;
}

// Covers an instance dropped without an explicit Destroy; after one, this call does nothing.
TextNode::Instance::~Instance() { Destroy(); }

void TextNode::Instance::SetZ(float z) {
    if (!textObject) return;
    Host::Vec3 p = textObject->GetLocalPosition();
    textObject->SetLocalPosition({p.x, p.y, z});
}

void TextNode::Instance::SetVisible(bool visible) {
    if (textObject) textObject->SetActive(visible);
}

void TextNode::Instance::SetColor(std::string_view layer, Host::Color color, float saturation) {
    // The colour is addressed to a layer, and text on another layer ignores it.
    if (!renderer || layer != description->layer) return;
    // Starts from the description's colour, not the one now shown, so repeated calls do not
    // compound: a red of 0.5 tinted by 0.5 stays 0.25 if saturation leaves it alone.
    const Host::Color d = Scene2D::Desaturate({description->r, description->g, description->b, 1}, saturation);
    Host::TextSettings settings = renderer->Mesh().Settings();
    // The description's opacity is not part of the product: from now on the given alpha holds.
    settings.style.color = {color.r * d.r, color.g * d.g, color.b * d.b, color.a};
    renderer->Mesh().SetSettings(settings);
}

void TextNode::Instance::SetVariables(const ObjectVariables& variables) {
    // Text without a variable name keeps the description's fixed text.
    if (!renderer || description->variable.empty()) return;
    auto it = variables.find(description->variable);
    // A variable that is absent blanks the text; the description's text does not come back.
    renderer->Mesh().SetText(it == variables.end() ? std::string_view{} : std::string_view{it->second});
}

bool TextNode::Instance::GetBounds(Bounds& bounds) {
    if (!renderer) return Node::GetBounds(bounds);
    bounds = renderer->GetBounds();
    if (bounds.IsEmpty()) bounds = NoBounds;
    // The bounds are filled in even when this returns false, which only says that the text is
    // hidden by itself or by a parent.
    return textObject->ActiveInHierarchy();
}

bool TextNode::Instance::HitTest(Host::Vec2 point) {
    Bounds bounds;
    // Hidden text cannot be hit. The edges of the box count as inside, and z is ignored.
    if (!GetBounds(bounds)) return false;
    return point.x >= bounds.min.x && point.x <= bounds.max.x && point.y >= bounds.min.y && point.y <= bounds.max.y;
}

void TextNode::Instance::Destroy() {
    if (!textObject) return;
    // The member is emptied before the object is touched, so a repeated call returns at the first
    // test.
    auto object = std::move(textObject);
    textObject.reset();
    renderer = nullptr;
    // An object already marked for destruction is left alone. Otherwise it is deactivated first,
    // so its disappearance does not depend on when Destroy takes effect.
    if (!object->IsDestroyPending()) {
        object->SetActive(false);
        object->Destroy();
    }
}

} // namespace Quillora::Player::Scene2DNodes
