/*
 * Loads particle bundles and runs their effects as nodes of an object's tree. Preload queues a
 * Loader for each description; the loader reads the bundle file, the atlas file and then the
 * texture the atlas names. Create later looks the bundle up by the same two names, spawns one
 * emitter and hands the effect to an Instance, which forwards visibility, depth, colour and time
 * to it until Destroy.
 */
#include "player/stage/ParticlesNode.h"

#include "player/particles/ParticleFiles.h"
#include "player/stage/Scene2D.h"
#include "resources/AssetCache.h"
#include "resources/ResourceProvider.h"
#include "resources/TextureLoader.h"

namespace Quillora::Player::Scene2DNodes {
namespace {

using Particles::ParticleBundle;
using Particles::ParticleFiles;

// A name that stays inside the resource tree: relative, without "..", "." or empty segments.
bool StaysInside(std::string_view name) {
    // Backslashes and embedded zero characters are refused outright, since the segment check below
    // splits at "/" only.
    if (name.empty() || name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (true) {
        std::size_t end = name.find('/', start);
        std::string_view segment = name.substr(start, end == std::string_view::npos ? name.npos : end - start);
        // An empty segment covers a leading, doubled or trailing slash: "/a", "a//b" and "a/" all
        // fail here.
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

} // namespace

// ---- Loader ----

std::optional<std::string> ParticlesNode::Loader::TextureName(const std::string& atlasPath, const std::string& image) {
    std::string name = image;
    if (image.find('/') == std::string::npos) {
        std::size_t slash = atlasPath.rfind('/');
        // For example, atlas "fx/fire.json" with image "fire.png" gives "fx/fire.png", while image
        // "tex/fire.png" is kept.
        if (slash != std::string::npos) name = atlasPath.substr(0, slash + 1) + image;
    }
    // The check runs on the joined name, so a bad folder part from the atlas path is refused too.
    if (!StaysInside(name)) return std::nullopt;
    return name;
}

// Runs three loads, each started from the callback of the one before. Every way out goes through
// finish, so onComplete also runs on failure, with a null asset.
void ParticlesNode::Loader::Load(const std::vector<std::string>& names, std::function<void()> onComplete) {
    auto finish = [this, token = alive.Token(), onComplete](std::shared_ptr<ParticleBundle> bundle) {
        // The loader may be gone when a load ends. The token is tested before any member is
        // touched, and a bundle nobody will own is unloaded on the spot.
        if (!token.IsAlive()) {
            if (bundle) bundle->Unload();
            return;
        }
        asset = std::move(bundle);
        if (onComplete) onComplete();
    };
    // Both names are needed; a short list or an empty name finishes at once with null.
    if (names.size() < 2 || names[0].empty() || names[1].empty()) return finish(nullptr);
    const std::string atlasPath = names[1];
    ResourceProvider::LoadText(names[0], [finish, atlasPath](std::optional<std::string> bundleText) {
        auto bundle = bundleText ? ParticleFiles::ReadBundle(*bundleText) : nullptr;
        if (!bundle) return finish(nullptr);
        ResourceProvider::LoadText(atlasPath, [finish, atlasPath, bundle](std::optional<std::string> atlasText) {
            auto atlas = atlasText ? ParticleFiles::ReadAtlas(*atlasText) : nullptr;
            if (!atlas || !atlas->hasMeta || atlas->meta.image.empty()) return finish(nullptr);
            auto textureName = TextureName(atlasPath, atlas->meta.image);
            if (!textureName) return finish(nullptr);
            TextureLoader::LoadTexture(*textureName, [finish, bundle, atlas](Host::TexturePtr texture) {
                if (!texture) return finish(nullptr);
                finish(std::make_shared<ParticleBundle>(bundle, atlas, std::move(texture)));
            });
        });
    });
}

void ParticlesNode::Loader::Unload() {
    if (asset) asset->Unload();
    asset = nullptr;
}

// ---- Instance ----

ParticlesNode::Instance::Instance(std::string_view id, TransformNodeInstance&,
                                  std::unique_ptr<Particles::ParticleEffect> e, std::string layerName)
    : Node(id), effect(std::move(e)), layer(std::move(layerName)) {}

ParticlesNode::Instance::~Instance() { Destroy(); }

// This and the other setters do nothing once Destroy has released the effect.
void ParticlesNode::Instance::SetZ(float z) {
    if (effect) effect->SetZ(z);
}

void ParticlesNode::Instance::SetVisible(bool visible) {
    if (effect) effect->SetRunning(visible);
}

void ParticlesNode::Instance::SetColor(std::string_view layerName, Host::Color color, float saturation) {
    // Colours arrive for each stage layer in turn; only the one the effect draws on counts.
    if (effect && layerName == layer) effect->SetColor(color, saturation);
}

void ParticlesNode::Instance::UpdateNode(float dt) {
    if (effect) effect->Update(dt);
}

void ParticlesNode::Instance::Destroy() {
    // Destroy can be called by the owner and again by the destructor; the second call finds no
    // effect.
    if (!effect) return;
    effect->Destroy();
    effect.reset();
}

// ---- factory ----

std::span<const NodeDescriptionPtr> ParticlesNode::GetChildren(const NodeDescription&, const ObjectVariables&) {
    return {};
}

void ParticlesNode::Preload(ResourceCollector& collector, const NodeDescription& description) {
    auto* particles = dynamic_cast<const Description*>(&description);
    if (particles && !particles->path.empty()) collector.Add<Loader>(particles->path, {particles->atlasPath});
}

// Returns null as soon as one part is missing, so a node is added only around a running effect.
// The layer transform is made before the bundle is looked up and stays even if the lookup fails.
Node* ParticlesNode::Create(AssetSource& assets, const NodeDescriptionPtr& description, TransformNodeInstance& parent) {
    auto typed = std::dynamic_pointer_cast<const Description>(description);
    if (!typed || typed->path.empty()) return nullptr;
    Host::GameObject* layerObject = parent.GetOrAdd(typed->layer);
    if (!layerObject) return nullptr;
    auto bundle = assets.Get<std::shared_ptr<ParticleBundle>>(typed->path, {typed->atlasPath});
    if (!bundle) return nullptr;
    auto effect = bundle->Spawn(typed->emitter, layerObject);
    if (!effect) return nullptr;
    effect->SetName(typed->id);
    effect->SetX(typed->x);
    effect->SetY(typed->y);
    effect->SetScale(typed->scale);
    effect->SetRotation(typed->rotation);
    return AddNode<Instance>(parent, typed->id, parent, std::move(effect), typed->layer);
}

// The description type is the key by which the stage finds this factory.
void ParticlesNode::OnEnable() { Scene2D::RegisterFactory<Description>(this); }
void ParticlesNode::OnDisable() { Scene2D::UnregisterFactory<Description>(this); }

} // namespace Quillora::Player::Scene2DNodes
