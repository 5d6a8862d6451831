/*
 * Plays a video on a rectangle in one stage layer. A loader first obtains the file, as bytes in
 * memory or as a local path; Create takes that data, sets up an object and a material, and starts
 * the player. The rectangle has no mesh until the player's ready callback runs OnVideoLoad, which
 * reads the picture size, works out a missing width or height and attaches the renderer. Destroy
 * releases the mesh, object, player and material, and may be called again.
 */
#include "player/stage/VideoNode.h"

#include <cmath>

#include "host/core/GameObject.h"
#include "host/render/Mesh.h"
#include "host/render/Renderer.h"
#include "host/render/VideoShader.h"
#include "platform/video/NativeVideoPlayer.h"
#include "player/stage/Scene2D.h"
#include "resources/AssetCache.h"
#include "resources/ResourceProvider.h"

namespace Quillora::Player::Scene2DNodes {

using Tellcore::NativeVideoPlayer;

// ---- Loaders ----

void VideoNode::Loader::Load(const std::vector<std::string>& names, std::function<void()> onComplete) {
    // Only the first name is used. Without one, the load still completes, so a caller waiting for
    // onComplete is not left hanging.
    if (names.empty() || names[0].empty()) {
        if (onComplete) onComplete();
        return;
    }
    ResourceProvider::LoadData(names[0], [this, token = alive.Token(), onComplete](std::optional<ByteArray> bytes) {
        // The callback holds a plain this, so it must stop here if the loader is gone; onComplete
        // is then not called.
        if (!token.IsAlive()) return;
        // When the read fails, the asset stays as it was and completion is still reported. Create
        // makes no node if it gets no data.
        if (bytes) asset = std::make_shared<VideoData>(VideoData{std::make_shared<ByteArray>(std::move(*bytes)), {}});
        if (onComplete) onComplete();
    });
}

void VideoNode::StreamLoader::Load(const std::vector<std::string>& names, std::function<void()> onComplete) {
    std::string path;
    // With a local path the load finishes inside this call, without reading the file. Otherwise
    // the base class reads the bytes.
    if (!names.empty() && ResourceProvider::TryGetLocalPath(names[0], path) && !path.empty()) {
        asset = std::make_shared<VideoData>(VideoData{nullptr, path});
        if (onComplete) onComplete();
        return;
    }
    Loader::Load(names, std::move(onComplete));
}

// ---- factory ----

std::span<const NodeDescriptionPtr> VideoNode::GetChildren(const NodeDescription&, const ObjectVariables&) {
    return {};
}

void VideoNode::Preload(ResourceCollector& collector, const NodeDescription& description) {
    auto* video = dynamic_cast<const Description*>(&description);
    if (!video || video->path.empty()) return;
    // Both loaders produce the same data type, so Create need not know which one ran.
    if (video->loop)
        collector.Add<Loader>(video->path, {});
    else
        collector.Add<StreamLoader>(video->path, {});
}

namespace {

// Where a player's ready callback finds its node: set once the node exists, cleared when it goes.
struct NodeSlot {
    VideoNode::Instance* node = nullptr;
};

} // namespace

Node* VideoNode::Create(AssetSource& assets, const NodeDescriptionPtr& node, TransformNodeInstance& parent) {
    auto description = std::dynamic_pointer_cast<const Description>(node);
    if (!description) return nullptr;
    Host::GameObject* layerTransform = parent.GetOrAdd(description->layer);
    // No object for the layer, for instance because its name is empty, means no node.
    if (!layerTransform) return nullptr;
    auto data = assets.Get<VideoDataPtr>(description->path, {});
    if (!data) return nullptr;

    auto quad = Host::GameObject::Create(description->id, layerTransform);
    quad->SetLayer(layerTransform->GetLayer());
    auto material = Host::Material::Create(_shader ? _shader : Host::BuiltinShaders::VideoShader());
    material->SetInt(SrcBlendProperty, 5);
    material->SetInt(DstBlendProperty, 10);
    material->SetInt(BlendOpProperty, 0);
    // Interleaved matches neither branch and leaves the keyword and offset unset.
    if (description->separateAlpha == SeparateAlpha::AlphaOnRight) {
        material->EnableKeyword(Host::BuiltinShaders::SeparateAlphaKeyword);
        material->SetVector(Host::BuiltinShaders::AlphaOffsetProperty, {0.5f, 1, 0.5f, 0});
    } else if (description->separateAlpha == SeparateAlpha::AlphaOnBottom) {
        material->EnableKeyword(Host::BuiltinShaders::SeparateAlphaKeyword);
        material->SetVector(Host::BuiltinShaders::AlphaOffsetProperty, {1, 0.5f, 0, 0.5f});
    }

    auto player = std::make_unique<NativeVideoPlayer>();
    auto slot = std::make_shared<NodeSlot>();
    // Captures the slot rather than the instance, because the instance is made only after the
    // player has accepted the video.
    auto onLoad = [slot] {
        if (slot->node) slot->node->OnVideoLoad();
    };
    // A path that is present but empty counts as no path, and the bytes are used.
    const bool loading = data->localPath && !data->localPath->empty()
                             ? player->LoadPath(*data->localPath, description->loop, onLoad)
                             : player->LoadBytes(data->bytes.get(), description->loop, onLoad);
    if (!loading) {
        // Nothing will show: the rectangle's object and material go at once.
        quad->Destroy();
        Host::Material::Destroy(material);
        return nullptr;
    }
    player->Play();
    auto* instance = AddNode<Instance>(parent, std::move(description), std::move(quad), std::move(material),
                                       std::move(player));
    // From here on the ready callback can reach the node.
    slot->node = instance;
    return instance;
}

// No loop flag is known here, so the stream loader is requested for looping videos too.
void VideoNode::RequestVideo(ResourceCollector& collector, const std::string& path) {
    collector.Add<StreamLoader>(path, {});
}

// Colour, opacity and alpha layout keep their defaults: white, opaque and Interleaved.
NodeDescriptionPtr VideoNode::MakeDescription(const std::string& path, const std::string& layer, bool loop, float x,
                                              float y, float w, float h) {
    auto d = std::make_shared<Description>();
    d->path = path;
    d->layer = layer;
    d->loop = loop;
    d->x = x;
    d->y = y;
    d->w = w;
    d->h = h;
    return d;
}

void VideoNode::OnEnable() {
    Scene2D::RegisterFactory<Description>(this);
    RegisterVideoSpawner(this);
}

void VideoNode::OnDisable() {
    Scene2D::UnregisterFactory<Description>(this);
    UnregisterVideoSpawner(this);
}

// ---- Instance ----

VideoNode::Instance::Instance(std::shared_ptr<const Description> desc, std::shared_ptr<Host::GameObject> quadObject,
                              Host::MaterialPtr mat, std::unique_ptr<NativeVideoPlayer> videoPlayer)
    : Node(desc->id),
      description(std::move(desc)),
      quad(std::move(quadObject)),
      material(std::move(mat)),
      player(std::move(videoPlayer)) {}

// Covers a node dropped without an explicit Destroy; after one, this call finds nothing left to
// release.
VideoNode::Instance::~Instance() { Destroy(); }

void VideoNode::Instance::OnVideoLoad() {
    // Destroy empties both members, so a callback that arrives during or after it ends here.
    if (!player || !quad) return;
    Host::TexturePtr texture = player->Texture();
    const int width = player->GetWidth(), height = player->GetHeight();
    if (!texture || width == 0 || height == 0) return;
    const Description& d = *description;
    float x = d.x, y = d.y, w = d.w, h = d.h;
    // Keeps the video's aspect. For a 1920x1080 video with h = 540, w becomes 540 / 1080 * 1920 =
    // 960, and x moves back by 480, half of that.
    if (std::fabs(w) < DerivedBelow) {
        w = h / static_cast<float>(height) * static_cast<float>(width);
        x = x - w / 2;
    }
    // The same for the height: w = 960 gives h = 540, and y moves back by 270.
    if (std::fabs(h) < DerivedBelow) {
        h = d.w / static_cast<float>(width) * static_cast<float>(height);
        y = y - h / 2;
    }
    material->SetMainTexture(texture);
    Host::Vec2 uvMin{0, 0}, uvMax{1, 1};
    // A 1920x1080 frame keeps its full width, as 1920 is a multiple of 16. Its height is not, so
    // uvMin.y becomes 1.5 / 1080, about 0.0014.
    if (width % TrimAlignment != 0) uvMax.x = 1 - TrimPixels / static_cast<float>(width);
    if (height % TrimAlignment != 0) uvMin.y = TrimPixels / static_cast<float>(height);
    auto* renderer = quad->AddComponent<Host::MeshRenderer>();
    renderer->SetMesh(Host::Mesh::Quad(w, h, {0, 0}, uvMin, uvMax));
    material->SetColor(Host::Color{d.r, d.g, d.b, d.a});
    renderer->SetMaterial(material);
    quad->SetLocalPosition({x, y, 0});
}

void VideoNode::Instance::SetZ(float z) {
    if (!quad) return;
    Host::Vec3 p = quad->GetLocalPosition();
    quad->SetLocalPosition({p.x, p.y, z});
}

void VideoNode::Instance::SetVisible(bool visible) {
    if (quad) quad->SetActive(visible);
    if (!player) return;
    if (visible)
        player->Play();
    else
        player->Pause();
}

void VideoNode::Instance::SetColor(std::string_view layer, Host::Color color, float saturation) {
    if (!material || layer != description->layer) return;
    Host::Color tint = Scene2D::Desaturate({description->r, description->g, description->b, 1}, saturation);
    // The material's current alpha is kept and the alpha of the passed colour is not used. The
    // other channels are multiplied: 0.5 over a tint of 0.8 gives 0.4.
    const float alpha = material->GetColor().a;
    material->SetColor(Host::Color{color.r * tint.r, color.g * tint.g, color.b * tint.b, alpha});
    material->SetFloat(SaturationProperty, saturation);
}

bool VideoNode::Instance::GetBounds(Bounds& bounds) {
    auto* renderer = quad ? quad->GetComponent<Host::MeshRenderer>() : nullptr;
    // There is no renderer before OnVideoLoad has run, so the base class answers.
    if (!renderer) return Node::GetBounds(bounds);
    bounds = renderer->GetBounds();
    // For an inactive object the bounds are filled in but the result is false, which also makes
    // HitTest miss a hidden video.
    return quad->ActiveInHierarchy();
}

bool VideoNode::Instance::HitTest(Host::Vec2 point) {
    Bounds bounds;
    if (!GetBounds(bounds)) return false;
    return point.x >= bounds.min.x && point.x <= bounds.max.x && point.y >= bounds.min.y && point.y <= bounds.max.y;
}

void VideoNode::Instance::Destroy() {
    if (quad) {
        // The mesh is reached through the object's renderer, so it must go before the object. A
        // video that never became ready has none.
        if (auto* renderer = quad->GetComponent<Host::MeshRenderer>()) Host::Mesh::Destroy(renderer->GetMesh());
        quad->Destroy();
        quad.reset();
    }
    if (player) {
        // A ready callback still pending runs now and finds no texture.
        std::unique_ptr<NativeVideoPlayer> closing = std::move(player);
        // The member is already null at this point, so a callback run by Close returns at the
        // first check in OnVideoLoad.
        closing->Close();
    }
    if (material) {
        Host::Material::Destroy(material);
        material = nullptr;
    }
}

} // namespace Quillora::Player::Scene2DNodes
