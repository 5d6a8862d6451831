/*
 * Shows a texture, or a plain white one when no path is given, as a sprite scaled to the described
 * size and blended in one or two passes. Create picks the blend settings, makes a material for
 * each pass and hands the scene object and materials to an Instance, which keeps them until
 * Destroy. A second pass lives on a child object, so moving, hiding or destroying the image covers
 * both. Colour changes go through a material list that is gathered on first use and must be
 * gathered again after the shader is replaced.
 */
#include "player/stage/ImageNode.h"

#include <cmath>

#include "host/core/GameObject.h"
#include "host/render/Graphics.h"
#include "host/render/Renderer.h"
#include "host/render/RenderTarget.h"
#include "host/render/Sprite.h"
#include "player/stage/Scene2D.h"
#include "resources/AssetCache.h"
#include "resources/TextureLoader.h"

namespace Quillora::Player::Scene2DNodes {

namespace {

// Blend factors: 0 zero, 1 one, 2 destination colour, 5 source alpha, 6 one minus source colour,
// 10 one minus source alpha. Operations: 0 add, 2 reverse subtract, 3 minimum, 4 maximum.
constexpr ImageNode::BlendSetup BlendSetups[] = {
    /* Normal      */ {{nullptr, 5, 10, 0}, false, {}},
    /* Darken      */ {{"BLEND_DARKEN", 1, 1, 3}, false, {}},
    /* Multiply    */ {{"BLEND_MULTIPLY", 2, 10, 0}, false, {}},
    /* ColorBurn   */ {{"BLEND_COLOR_BURN", 1, 6, 0}, false, {}},
    /* LinearBurn  */ {{"BLEND_LINEAR_BURN", 1, 1, 0}, false, {}},
    /* Lighten     */ {{"BLEND_LIGHTEN", 1, 1, 4}, false, {}},
    // Screen shares the multiply keyword; its blend factors make the difference.
    /* Screen      */ {{"BLEND_MULTIPLY", 1, 6, 0}, false, {}},
    /* ColorDodge  */ {{"BLEND_COLOR_DODGE", 2, 0, 0}, false, {}},
    /* LinearDodge */ {{nullptr, 5, 1, 0}, false, {}},
    /* Overlay     */ {{"BLEND_OVERLAY", 2, 2, 0}, true, {"BLEND_OVERLAY2", 2, 0, 0}},
    /* SoftLight   */ {{"BLEND_SOFT_LIGHT", 2, 2, 0}, true, {"BLEND_SOFT_LIGHT2", 2, 0, 0}},
    /* HardLight   */ {{"BLEND_HARD_LIGHT", 1, 1, 0}, true, {"BLEND_HARD_LIGHT2", 2, 0, 0}},
    /* VividLight  */ {{"BLEND_VIVID_LIGHT", 2, 0, 0}, true, {"BLEND_VIVID_LIGHT2", 1, 6, 0}},
    /* LinearLight */ {{"BLEND_LINEAR_LIGHT", 1, 1, 0}, true, {"BLEND_LINEAR_LIGHT2", 1, 1, 2}},
};

// Infinite or NaN coordinates can come out of inverting a degenerate transform.
bool Finite(Host::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The alpha of one texel: from the retained CPU pixels when the texture keeps them, else read back
// through a temporary 1 x 1 target that is handed back at once.
std::uint8_t TexelAlpha(const Host::TexturePtr& texture, int x, int y) {
    if (texture->IsReadable() && !Host::Texture::IsCompressed(texture->Format())) return texture->GetPixel(x, y).a;
    auto target = Host::RenderTarget::GetTemporary(1, 1);
    // Zero reads as transparent, so in HitTest a failure here or in the read-back counts as a
    // miss.
    if (!target) return 0;
    float w = static_cast<float>(texture->Width());
    float h = static_cast<float>(texture->Height());
    // The scale and offset stretch one texel over the whole target. For texel (3, 1) of a 4 x 2
    // texture the sampled area runs from 0.75 to 1 in x and from 0.5 to 1 in y.
    Host::Graphics::Blit(Host::TextureRef{texture, nullptr}, target, {1 / w, 1 / h},
                         {static_cast<float>(x) / w, static_cast<float>(y) / h});
    auto image = Host::Graphics::ReadPixels(target);
    // Released before the result is examined, so a failed read-back still returns the target.
    Host::RenderTarget::ReleaseTemporary(target);
    return image && !image->IsEmpty() ? image->At(0, 0).a : 0;
}

} // namespace

// The mode's number is the row index, so the table has to keep the order of the enum. Values
// outside the table give null, and Create then uses a material with the shader's own defaults.
const ImageNode::BlendSetup* ImageNode::GetBlendSetup(BlendMode mode) {
    auto index = static_cast<std::int32_t>(mode);
    if (index < 0 || index >= static_cast<std::int32_t>(std::size(BlendSetups))) return nullptr;
    return &BlendSetups[index];
}

// ---- Factory ----

void ImageNode::OnEnable() {
    // Found before registering, because registration makes Create reachable and Create builds its
    // materials from this shader. The shader is kept when the component is disabled.
    if (!_shader) _shader = Host::Shader::Find(Host::BuiltinShaders::Image);
    Scene2D::RegisterFactory<Description>(this);
}

void ImageNode::OnDisable() { Scene2D::UnregisterFactory<Description>(this); }

std::span<const NodeDescriptionPtr> ImageNode::GetChildren(const NodeDescription&, const ObjectVariables&) {
    return {};
}

void ImageNode::Preload(ResourceCollector& collector, const NodeDescription& description) {
    collector.SetLimit<TextureLoader>(TextureKeepLimit);
    auto* image = dynamic_cast<const Description*>(&description);
    // An empty path means the built-in white texture, which needs no loading. Otherwise the
    // request has the same path and empty options as the one in Create.
    if (image && !image->path.empty()) collector.Add<TextureLoader>(image->path, {});
}

// Makes a new material at each call. Instances recolour and destroy their materials, so a shared
// one would carry those changes over to other images.
Host::MaterialPtr ImageNode::MakeMaterial(const BlendPass& pass) const {
    auto material = Host::Material::Create(_shader);
    if (pass.keyword) material->EnableKeyword(pass.keyword);
    material->SetInt(Host::Material::SrcBlendId(), pass.srcBlend);
    material->SetInt(Host::Material::DstBlendId(), pass.dstBlend);
    material->SetInt(Host::Material::BlendOpId(), pass.blendOp);
    return material;
}

Node* ImageNode::Create(AssetSource& assets, const NodeDescriptionPtr& node, TransformNodeInstance& parent) {
    auto description = std::dynamic_pointer_cast<const Description>(node);
    if (!description) return nullptr;
    Host::GameObject* layerTransform = parent.GetOrAdd(description->layer);
    if (!layerTransform) return nullptr;
    Host::TexturePtr texture = description->path.empty()
                                   ? Host::Texture::White()
                                   : assets.Get<Host::TexturePtr>(description->path, {});
    if (!texture) return nullptr;
    // Clamping keeps filtering at the edges from mixing in texels of the opposite side. The
    // setting is made on the texture itself, not on this image's sprite.
    texture->SetWrapMode(Host::TextureWrapMode::Clamp);

    std::vector<Host::MaterialPtr> materials;
    const BlendSetup* setup = GetBlendSetup(description->blendMode);
    materials.push_back(setup ? MakeMaterial(setup->first) : Host::Material::Create(_shader));
    if (setup && setup->hasSecond) materials.push_back(MakeMaterial(setup->second));

    // The sprite covers the whole texture, with its origin at a corner and one unit per texel.
    // HitTest relies on this when it turns a local position straight into a texel index.
    auto sprite = Host::Sprite::Create(
        texture, {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())}, {0, 0}, 1);
    if (!sprite) return nullptr;
    Host::Color tint{description->r, description->g, description->b, description->a};
    auto imageObject = Host::GameObject::Create(description->id, layerTransform);
    imageObject->SetLayer(layerTransform->GetLayer());
    auto* renderer = imageObject->AddComponent<Host::SpriteRenderer>();
    renderer->SetSprite(sprite);
    renderer->SetColor(tint);
    renderer->SetMaterial(materials[0]);
    Host::Vec2 size = sprite->LocalMax() - sprite->LocalMin();
    // The scale turns the sprite's own size into the described one: a 100-texel-wide texture with
    // w = 200 gets a scale of 2. Depth keeps a scale of 1, so the second pass's offset below is
    // not stretched.
    imageObject->SetLocalScale({description->w / size.x, description->h / size.y, 1});
    imageObject->SetLocalPosition({description->x, description->y, 0});

    if (materials.size() > 1) {
        // As a child of the image object it inherits position, scale and active state, so only the
        // depth offset has to be set on it.
        auto pass = Host::GameObject::Create(description->id + SecondPassSuffix, imageObject.get());
        pass->SetLayer(layerTransform->GetLayer());
        auto* second = pass->AddComponent<Host::SpriteRenderer>();
        second->SetSprite(sprite);
        second->SetColor(tint);
        second->SetMaterial(materials[1]);
        pass->SetLocalPosition({0, 0, -_blendZOffset});
    }
    return AddNode<Instance>(parent, std::move(imageObject), std::move(description), std::move(materials));
}

// ---- Instance ----

ImageNode::Instance::Instance(std::shared_ptr<Host::GameObject> object, std::shared_ptr<const Description> desc,
                              std::vector<Host::MaterialPtr> ownMaterials)
    : Node(desc->id), imageObject(std::move(object)), description(std::move(desc)), owned(std::move(ownMaterials)) {}

// Destroy returns early once the object is gone, so it may already have been called explicitly.
ImageNode::Instance::~Instance() { Destroy(); }

// Lists the image's own renderer first, then those of its direct children, which include the
// second pass.
std::vector<Host::SpriteRenderer*> ImageNode::Instance::Renderers() const {
    std::vector<Host::SpriteRenderer*> renderers;
    if (!imageObject) return renderers;
    if (auto* r = imageObject->GetComponent<Host::SpriteRenderer>()) renderers.push_back(r);
    for (const auto& child : imageObject->GetChildren())
        if (auto* r = child->GetComponent<Host::SpriteRenderer>()) renderers.push_back(r);
    return renderers;
}

// Gathers the materials once and returns a reference to the member, whose contents change when
// ReplaceShader or Destroy runs. After Destroy the list is empty.
const std::vector<Host::MaterialPtr>& ImageNode::Instance::GetMaterials() {
    if (!materialsBuilt && imageObject) {
        materials.clear();
        for (auto* r : Renderers())
            if (r->GetMaterial()) materials.push_back(r->GetMaterial());
        materialsBuilt = true;
    }
    return materials;
}

// Keeps x and y; a second pass moves along and keeps its distance.
void ImageNode::Instance::SetZ(float z) {
    if (!imageObject) return;
    Host::Vec3 p = imageObject->GetLocalPosition();
    imageObject->SetLocalPosition({p.x, p.y, z});
}

void ImageNode::Instance::SetVisible(bool visible) {
    if (imageObject) imageObject->SetActive(visible);
}

void ImageNode::Instance::SetColor(std::string_view layer, Host::Color color, float saturation) {
    // Colours are set per layer, so a call for a different layer name is ignored.
    if (!imageObject || layer != description->layer) return;
    Host::Color d = Scene2D::Desaturate({description->r, description->g, description->b, 1}, saturation);
    const auto& list = GetMaterials();
    // A saturation within 0.001 of 1 does not turn the keyword on. The flag spares later calls
    // from enabling it on each material again.
    if (std::fabs(saturation - 1) > 0.001f && !saturationKeywordOn) {
        for (const auto& m : list) m->EnableKeyword(SaturationKeyword);
        saturationKeywordOn = true; // never switched off again
    }
    static const int saturationId = Host::Shader::PropertyToID(SaturationProperty);
    for (const auto& m : list) {
        // The material's own alpha is kept; color supplies only red, green and blue.
        float alpha = m->GetColor().a;
        m->SetColor(Host::Color{color.r * d.r, color.g * d.g, color.b * d.b, alpha});
        m->SetFloat(saturationId, saturation);
    }
}

// The bounds are written even for a hidden image, and the result tells whether it is active. Only
// the first renderer is measured, as the second pass draws the same sprite at the same scale.
bool ImageNode::Instance::GetBounds(Bounds& bounds) {
    auto* renderer = imageObject ? imageObject->GetComponent<Host::SpriteRenderer>() : nullptr;
    if (!renderer) return Node::GetBounds(bounds);
    bounds = renderer->GetBounds();
    return imageObject->ActiveInHierarchy();
}

bool ImageNode::Instance::HitTest(Host::Vec2 point) {
    auto* renderer = imageObject ? imageObject->GetComponent<Host::SpriteRenderer>() : nullptr;
    const Host::SpritePtr& sprite = renderer ? renderer->GetSprite() : nullptr;
    if (!sprite) return false;
    // A zero-size image covers nothing (and has no inverse to map the point with).
    Host::Vec3 size = renderer->GetBounds().Size();
    if (!(size.x > 0 && size.y > 0)) return false;
    // Undoes position and scale: on a 64-texel-wide texture drawn 128 wide, unrotated and with no
    // further scaling above it, a point 100 from the left edge becomes local x 50 and so texel 50.
    Host::Vec3 local = imageObject->InverseTransformPoint({point.x, point.y, 0});
    // NaN would slip through the rectangle test below, where each comparison with it is false, and
    // converting it to int is undefined.
    if (!Finite(local)) return false;
    Host::Vec2 min = sprite->LocalMin(), max = sprite->LocalMax();
    if (local.x < min.x || local.y < min.y || local.x > max.x || local.y > max.y) return false;
    const Host::TexturePtr& texture = sprite->GetTexture();
    // The plain rectangle is hit anywhere inside, whatever its tint.
    if (texture == Host::Texture::White()) return true;
    // The far edge counts as inside, so local x 64 on a 64-texel width would give index 64; the
    // limit brings it back to 63.
    int tx = std::min(static_cast<int>(local.x - min.x), texture->Width() - 1);
    int ty = std::min(static_cast<int>(local.y - min.y), texture->Height() - 1);
    // Even the faintest texel counts as a hit; the tint's alpha plays no part.
    return TexelAlpha(texture, tx, ty) > 0;
}

std::vector<std::string> ImageNode::Instance::GetLayers() {
    if (!description || description->layer.empty()) return {};
    return {description->layer};
}

void ImageNode::Instance::ReplaceShader(const Host::ShaderPtr& shader) {
    materials.clear();
    // Makes the next GetMaterials call collect the new materials instead of returning the emptied
    // list.
    materialsBuilt = false;
    std::vector<Host::MaterialPtr> replaced;
    for (auto* r : Renderers()) {
        // This may refer to the renderer's own pointer, so everything needed from the old material
        // is read before SetMaterial replaces it.
        const Host::MaterialPtr& old = r->GetMaterial();
        if (!old) continue;
        auto material = Host::Material::Create(shader);
        // The saturation keyword is carried over with the rest, which keeps saturationKeywordOn
        // true of the new materials.
        for (const auto& keyword : old->Keywords()) material->EnableKeyword(keyword);
        for (int id : {Host::Material::SrcBlendId(), Host::Material::DstBlendId(), Host::Material::BlendOpId()})
            material->SetInt(id, old->GetInt(id));
        r->SetMaterial(material);
        replaced.push_back(std::move(material));
    }
    // The old materials are destroyed only now, when the renderers have been given their
    // replacements.
    FreeMaterials();
    owned = std::move(replaced);
}

void ImageNode::Instance::FreeMaterials() {
    for (const auto& m : owned) Host::Material::Destroy(m);
    // Clearing the list keeps a later call from destroying the same materials twice.
    owned.clear();
}

void ImageNode::Instance::Destroy() {
    if (!imageObject) return;
    // Taken out of the member first, so a nested call to Destroy during the teardown returns at
    // once.
    auto object = std::move(imageObject);
    imageObject.reset();
    // An object already due for destruction is left alone, but the materials below still have to
    // be freed because this instance owns them.
    if (!object->IsDestroyPending()) {
        // Deactivated first so that the image disappears at once, even while destruction is
        // pending.
        object->SetActive(false);
        for (const auto& child : object->GetChildren()) child->Destroy();
        object->Destroy();
    }
    materials.clear();
    FreeMaterials();
}

} // namespace Quillora::Player::Scene2DNodes
