/*
 * Makes an image whose texture scrolls by wrapping an ordinary image node. Create has the image
 * factory build the picture, takes it out of the parent, moves it onto the scroll shader and adds
 * the wrapper in its place. The wrapper holds the same materials as the image, so UpdateNode
 * scrolls the picture just by writing their offset. Create returns null while either the shader or
 * the image factory is unset.
 */
#include "player/stage/ImageScrollNode.h"

#include <algorithm>
#include <cmath>

#include "host/render/Shader.h"
#include "player/stage/Scene2D.h"

namespace Quillora::Player::Scene2DNodes {

namespace {

// The fraction of a whole turn, kept in 0..1 against rounding.
float Wrap(float turns) { return std::clamp(turns - std::floor(turns), 0.0f, 1.0f); }

} // namespace

ImageScrollNode::Instance::Instance(std::string_view id, std::shared_ptr<ImageNode::Instance> inner,
                                    std::vector<Host::MaterialPtr> ownMaterials, float speedX, float speedY)
    : Node(id), image(std::move(inner)), materials(std::move(ownMaterials)), speedx(speedX), speedy(speedY),
      offsetId(Host::Shader::PropertyToID("_Offset")) {}

void ImageScrollNode::Instance::UpdateNode(float dt) {
    elapsed += dt;
    // With speedx 0.25, 5 seconds make 1.25 turns and an offset of 0.25; with -0.25, floor(-1.25)
    // is -2 and the offset is 0.75.
    const Host::Vec4 offset{Wrap(elapsed * speedx), Wrap(elapsed * speedy), 0, 0};
    for (const auto& material : materials) material->SetVector(offsetId, offset);
}

// ---- ImageScrollNode ----

Host::Vec4 ImageScrollNode::Perspective(float perspx, float perspy) {
    // A perspx of 0.3 gives a right factor of 0.7 and leaves left at 1; a perspy of -0.2 gives a
    // bottom factor of 0.8.
    return {perspy < 0 ? 1 + perspy : 1, perspx < 0 ? 1 + perspx : 1, perspy > 0 ? 1 - perspy : 1,
            perspx > 0 ? 1 - perspx : 1};
}

float ImageScrollNode::ClampScale(float scale) {
    // So -0.0002 becomes -0.001; a NaN fails this test too and comes out as MinimumScale.
    if (std::fabs(scale) >= MinimumScale) return scale;
    return scale < 0 ? -MinimumScale : MinimumScale;
}

std::span<const NodeDescriptionPtr> ImageScrollNode::GetChildren(const NodeDescription&, const ObjectVariables&) {
    return {};
}

void ImageScrollNode::Preload(ResourceCollector& collector, const NodeDescription& description) {
    if (_imageNode) _imageNode->Preload(collector, description);
}

Node* ImageScrollNode::Create(AssetSource& assets, const NodeDescriptionPtr& node, TransformNodeInstance& parent) {
    auto description = std::dynamic_pointer_cast<const Description>(node);
    if (!description || !_imageNode || !_shader) return nullptr;
    auto* made = dynamic_cast<ImageNode::Instance*>(_imageNode->Create(assets, node, parent));
    if (!made) return nullptr;
    // The image put itself into the parent's children; the scroll node takes its place there.
    std::shared_ptr<ImageNode::Instance> image;
    for (const auto& child : parent.Children())
        if (child.get() == made) image = std::static_pointer_cast<ImageNode::Instance>(child);
    // The shared pointer taken above keeps the image alive once the parent lets go of it.
    parent.RemoveChild(made);
    if (!image) return nullptr;

    // Must precede GetMaterials: it frees the old materials, which a list copied earlier would
    // still hold.
    image->ReplaceShader(_shader);
    std::vector<Host::MaterialPtr> materials = image->GetMaterials();
    const Host::Vec4 perspective = Perspective(description->perspx, description->perspy);
    const Host::Vec4 scale{ClampScale(description->scalex), ClampScale(description->scaley), 0, 0};
    for (const auto& material : materials) {
        material->SetVector("_Perspective", perspective);
        material->SetVector("_Scale", scale);
    }
    // The wrapper takes the description's id, so looking that id up in the parent finds it.
    auto scroll = std::make_shared<Instance>(description->id, image, std::move(materials), description->speedx,
                                             description->speedy);
    Instance* raw = scroll.get();
    parent.AddChild(std::move(scroll));
    return raw;
}

void ImageScrollNode::OnEnable() {
    if (!_shader) _shader = Host::Shader::Find(Host::BuiltinShaders::ImageScroll);
    Scene2D::RegisterFactory<Description>(this);
}

void ImageScrollNode::OnDisable() { Scene2D::UnregisterFactory<Description>(this); }

} // namespace Quillora::Player::Scene2DNodes
