/*
 * Drives a breathing effect by writing sine offsets into the materials of one image. Create
 * fetches the heightmap and adds the node, whose constructor tries to set the image up through
 * SetVisible; until that succeeds UpdateNode does nothing, and afterwards it writes two offset
 * vectors per call. The image's materials are collected once, at set-up, and reused from then on.
 */
#include "player/stage/BreathNode.h"

#include <cmath>

#include "host/render/Shader.h"
#include "player/stage/ImageNode.h"
#include "player/stage/Scene2D.h"
#include "resources/AssetCache.h"
#include "resources/TextureLoader.h"

namespace Quillora::Player::Scene2DNodes::Legacy {

BreathNode::Instance::Instance(TransformNodeInstance& parent, std::shared_ptr<const Description> desc,
                               Host::TexturePtr height, Host::ShaderPtr breathShader, Host::Random& random)
    : Node(desc->id), root(parent.Root()), description(std::move(desc)), heightmap(std::move(height)),
      shader(std::move(breathShader)), offsetRG(Host::Shader::PropertyToID("_OffsetRG")),
      offsetBA(Host::Shader::PropertyToID("_OffsetBA")) {
    // Read through the member, because desc was moved from in the initialiser list.
    const Description& d = *description;
    weightsRG = {d.weightRX, d.weightRY, d.weightGX, d.weightGY};
    weightsBA = {d.weightBX, d.weightBY, d.weightAX, d.weightAY};
    // Random start phases keep nodes with equal speeds from moving in step.
    for (float& phase : phases) phase = random.Range(0.0f, 10.0f);
    // The doubled speed is the sine's angular rate: speed 1 repeats after a time of pi, about
    // 3.14, speed 2 after half that.
    speeds = {2 * d.speedR, 2 * d.speedG, 2 * d.speedB, 2 * d.speedA};
    SetVisible(true);
}

void BreathNode::Instance::SetVisible(bool visible) {
    // Set-up happens once. While the image is not found setUp stays false, so a later show tries
    // again.
    if (!visible || setUp || !root || !description->target) return;
    auto* image = dynamic_cast<ImageNode::Instance*>(root->FindNode(*description->target));
    if (!image) return;
    image->ReplaceShader(shader);
    // Taken after the shader switch, so that the heightmap and the offsets go to the materials the
    // image has with the breath shader.
    materials = image->GetMaterials();
    for (const auto& material : materials)
        if (material) material->SetTexture("_HeightTex", heightmap);
    setUp = true;
}

void BreathNode::Instance::UpdateNode(float dt) {
    if (!setUp) return;
    time += dt;
    Host::Vec4 s{std::sin(phases[0] + time * speeds[0]), std::sin(phases[1] + time * speeds[1]),
                 std::sin(phases[2] + time * speeds[2]), std::sin(phases[3] + time * speeds[3])};
    // A sine lies in -1..1, so an offset swings between minus and plus its weight: weight 0.02 at
    // sine 0.5 gives 0.01, and weight 0 leaves that component still.
    Host::Vec4 rg{s.x * weightsRG.x, s.y * weightsRG.y, s.z * weightsRG.z, s.w * weightsRG.w};
    Host::Vec4 ba{s.x * weightsBA.x, s.y * weightsBA.y, s.z * weightsBA.z, s.w * weightsBA.w};
    for (const auto& material : materials) {
        if (!material) continue;
        material->SetVector(offsetRG, rg);
        material->SetVector(offsetBA, ba);
    }
}

std::span<const NodeDescriptionPtr> BreathNode::GetChildren(const NodeDescription&, const ObjectVariables&) {
    return {};
}

void BreathNode::Preload(ResourceCollector& collector, const NodeDescription& description) {
    auto* breath = dynamic_cast<const Description*>(&description);
    if (breath && breath->heightmap && !breath->heightmap->empty())
        collector.Add<TextureLoader>(*breath->heightmap, {});
}

Node* BreathNode::Create(AssetSource& assets, const NodeDescriptionPtr& description, TransformNodeInstance& parent) {
    auto typed = std::dynamic_pointer_cast<const Description>(description);
    if (!typed || !typed->heightmap || !_shader) return nullptr;
    auto texture = assets.Get<Host::TexturePtr>(*typed->heightmap, {});
    if (!texture) return nullptr;
    // Clamping makes samples beyond the edge repeat the edge texel instead of wrapping round to
    // the opposite side.
    texture->SetWrapMode(Host::TextureWrapMode::Clamp);
    // The first parent is where AddNode puts the node, the second is the constructor's own
    // argument.
    return AddNode<Instance>(parent, parent, std::move(typed), std::move(texture), _shader,
                             _random ? *_random : Host::Random::Shared());
}

void BreathNode::OnEnable() {
    if (!_shader) _shader = Host::Shader::Find(Host::BuiltinShaders::ImageBreath);
    Scene2D::RegisterFactory<Description>(this);
}
void BreathNode::OnDisable() { Scene2D::UnregisterFactory<Description>(this); }

} // namespace Quillora::Player::Scene2DNodes::Legacy
