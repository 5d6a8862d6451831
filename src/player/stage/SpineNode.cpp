/*
 * Loads Spine skeletons and plays them as nodes of the stage. Preload queues a skeleton and atlas
 * pair; the loader reads both texts, then the page images, and builds one asset from them. Create
 * later asks for the same pair and wraps the asset in a game object under the parent's layer; a
 * failed load is a null asset, for which it makes no node. The instance is then driven by Animate,
 * for looped play or a held pose on track 0, and by PlayAnimation, for a given track. After
 * Destroy the object is gone, and the methods that use it test for that first.
 */
#include "player/stage/SpineNode.h"

#include <cmath>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "player/stage/MaterialTint.h"
#include "player/stage/Scene2D.h"
#include "resources/AssetCache.h"
#include "resources/ResourceProvider.h"
#include "resources/TextureLoader.h"

namespace Quillora::Player::Scene2DNodes {

using Host::Skeletal::SkeletonAnimation;
using Host::Skeletal::SpineSkeletonDataAsset;
using Host::Skeletal::SpineSkeletonDataAssetPtr;

namespace {

std::string FileStem(const std::string& name) {
    std::string stem = name;
    // The folder goes first, so a dot in it is not taken for the extension: "a.b/hero.json" gives
    // "hero". Only the last extension is cut, so "hero.skel.json" gives "hero.skel".
    if (auto slash = stem.find_last_of('/'); slash != std::string::npos) stem = stem.substr(slash + 1);
    if (auto dot = stem.find_last_of('.'); dot != std::string::npos) stem = stem.substr(0, dot);
    return stem;
}

std::string Trimmed(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

} // namespace

// ---- Loader ----

std::vector<std::string> SpineNode::Loader::PageImages(const std::string& atlasName, const std::string& atlasText) {
    std::string text;
    text.reserve(atlasText.size());
    // Dropping every carriage return lets lines be split on the newline alone and keeps the suffix
    // test working on text with Windows line ends.
    for (char c : atlasText)
        if (c != '\r') text.push_back(c);
    std::string folder;
    if (auto slash = atlasName.find_last_of('/'); slash != std::string::npos) folder = atlasName.substr(0, slash);
    std::vector<std::string> pages;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (!EndsWith(line, PageSuffix)) continue;
        std::string page = Trimmed(line);
        // Page names in the atlas are relative to its own folder: a page P listed in
        // "spine/hero.atlas" becomes "spine/P".
        pages.push_back(folder.empty() ? page : folder + "/" + page);
    }
    return pages;
}

void SpineNode::Loader::Load(const std::vector<std::string>& names,
                             std::function<void(SpineSkeletonDataAssetPtr)> onLoaded) {
    // names holds the skeleton's name, then the atlas's; without both there is nothing to load and
    // the callback gets null at once.
    if (names.size() < 2 || names[0].empty() || names[1].empty()) return onLoaded(nullptr);
    const std::string skeletonName = names[0], atlasName = names[1];
    auto provider = ResourceProvider::GetProvider();
    Host::ShaderPtr templateShader = shader ? shader : Host::Skeletal::SkeletalShader();
    ResourceProvider::LoadText(provider, skeletonName, [=](std::optional<std::string> skeletonText) {
        if (!skeletonText || skeletonText->empty()) return onLoaded(nullptr);
        ResourceProvider::LoadText(provider, atlasName, [=](std::optional<std::string> atlasText) {
            if (!atlasText || atlasText->empty()) return onLoaded(nullptr);
            auto build = [=](const std::vector<Host::TexturePtr>& textures) {
                SpineSkeletonDataAssetPtr asset;
                try {
                    auto material = Host::Material::Create(templateShader);
                    auto atlas = Host::Skeletal::MakeSpineAtlasAsset(*atlasText, textures, material, atlasName);
                    std::string error;
                    auto document = Host::Skeletal::ParseJsonObject(*skeletonText, &error);
                    // Thrown so that a parse error takes the same way out as an exception from the
                    // atlas or skeleton reader: logged, textures destroyed, null asset.
                    if (!document) throw std::runtime_error(error);
                    asset = std::make_shared<SpineSkeletonDataAsset>();
                    asset->atlas = atlas;
                    asset->skeleton = Host::Skeletal::ReadSpineSkeleton(*document, FileStem(skeletonName), 1);
                } catch (const std::exception& e) {
                    Host::Log::Info(std::string(LoadMessage) + skeletonName + ": " + e.what());
                    for (const auto& t : textures) TextureLoader::DestroyTexture(t);
                    asset.reset();
                }
                onLoaded(asset);
            };
            std::vector<std::string> pages = PageImages(atlasName, *atlasText);
            if (pages.empty()) return build({});
            auto textures = std::make_shared<std::vector<Host::TexturePtr>>();
            for (const std::string& page : pages)
                TextureLoader::LoadTexture(
                    page,
                    [=](Host::TexturePtr texture) {
                        // A page that failed gets a 2 x 2 texture in its place, so the count below
                        // still reaches the number of pages and build runs once.
                        if (!texture) texture = Host::Texture::Create(2, 2, Host::TextureFormat::ARGB32, false);
                        // Textures are collected in the order their loads finish, which may not be
                        // page order; the name ties each one to its page.
                        if (texture) texture->SetName(FileStem(page));
                        textures->push_back(std::move(texture));
                        if (textures->size() == pages.size()) build(*textures);
                    },
                    provider);
        });
    });
}

void SpineNode::Loader::Load(const std::vector<std::string>& names, std::function<void()> onComplete) {
    Load(names, [this, token = alive.Token(), onComplete = std::move(onComplete)](SpineSkeletonDataAssetPtr data) {
        // The load may finish after this loader is gone, so the token is tested before any member
        // is touched; onComplete is not called then.
        if (!token.IsAlive()) return;
        asset = std::move(data);
        if (onComplete) onComplete();
    });
}

void SpineNode::Loader::Unload() {
    if (!asset) return;
    if (asset->atlas)
        for (auto& page : asset->atlas->pages) {
            if (!page.material) continue;
            // The texture is reached through the material, so it has to be fetched and destroyed
            // before the material is.
            if (auto texture = page.material->GetMainTexture()) TextureLoader::DestroyTexture(texture);
            Host::Material::Destroy(page.material);
        }
    asset.reset();
}

// ---- Factory ----

void SpineNode::OnEnable() {
    if (!_shader) _shader = Host::Skeletal::SkeletalShader();
    Scene2D::RegisterFactory<Description>(this);
}

void SpineNode::OnDisable() { Scene2D::UnregisterFactory<Description>(this); }

std::span<const NodeDescriptionPtr> SpineNode::GetChildren(const NodeDescription&, const ObjectVariables&) { return {}; }

void SpineNode::Preload(ResourceCollector& collector, const NodeDescription& description) {
    auto* d = dynamic_cast<const Description*>(&description);
    if (!d) return;
    collector.SetLimit<Loader>(LoaderLimit);
    // Shared by all loaders and read when a load starts, so it is set before the request is added.
    Loader::shader = _shader;
    collector.Add<Loader>(d->path, {d->atlasPath});
}

Node* SpineNode::Create(AssetSource& assets, const NodeDescriptionPtr& node, TransformNodeInstance& parent) {
    auto d = std::dynamic_pointer_cast<const Description>(node);
    if (!d) return nullptr;
    Host::GameObject* layerTransform = parent.GetOrAdd(d->layer);
    if (!layerTransform) return nullptr;
    auto asset = assets.Get<SpineSkeletonDataAssetPtr>(d->path, {d->atlasPath});
    if (!asset) return nullptr;
    std::vector<Host::MaterialPtr> materials;
    // These are the asset's own page materials, not copies, and SetColor tints them directly.
    if (asset->atlas)
        for (const auto& page : asset->atlas->pages)
            if (page.material) materials.push_back(page.material);
    std::shared_ptr<Host::GameObject> object;
    try {
        object = SkeletonAnimation::NewSkeletonAnimationGameObject(asset);
    } catch (const std::exception&) {
        return nullptr;
    }
    object->SetName(d->id);
    object->SetParent(layerTransform);
    // Gives the skeleton's whole subtree the render layer of its parent, so that the same cameras
    // see it.
    std::function<void(Host::GameObject&)> setLayer = [&](Host::GameObject& o) {
        o.SetLayer(layerTransform->GetLayer());
        for (const auto& c : o.GetChildren()) setLayer(*c);
    };
    setLayer(*object);
    auto* instance = AddNode<Instance>(parent, std::move(object), std::move(materials), d);
    // The skin is in place before the animation starts; the -1 below asks Animate for looped play
    // instead of a held pose.
    if (!d->skin.empty()) instance->SetSkin(d->skin);
    if (!d->animation.empty()) instance->Animate(d->animation, -1);
    return instance;
}

// ---- Instance ----

SpineNode::Instance::Instance(std::shared_ptr<Host::GameObject> skeletonObject, std::vector<Host::MaterialPtr> list,
                              std::shared_ptr<const Description> d)
    : Node(d->id), object(std::move(skeletonObject)), materials(std::move(list)), description(std::move(d)) {
    animation = object->GetComponent<SkeletonAnimation>();
}

SpineNode::Instance::~Instance() { Destroy(); }

void SpineNode::Instance::SetZ(float z) {
    if (!object) return;
    Host::Vec3 p = object->GetLocalPosition();
    object->SetLocalPosition({p.x, p.y, z});
}

void SpineNode::Instance::SetVisible(bool visible) {
    if (object) object->SetActive(visible);
}

void SpineNode::Instance::SetColor(std::string_view layerName, Host::Color color, float saturation) {
    if (!object || layerName != description->layer) return;
    TintMaterials(materials, color, saturation, saturationOn);
}

void SpineNode::Instance::Animate(std::string_view name, float t) {
    if (!animation) return;
    auto& state = animation->State();
    if (name.empty()) {
        state.ClearTracks();
        currentEntry.reset();
        return;
    }
    const Host::Skeletal::AnimationData* data = animation->GetSkeleton().Data().FindAnimation(name);
    if (!data) return;
    // A negative t plays the animation in a loop on track 0; from 0 up, t is the share of the
    // animation at which to hold the pose.
    if (t < 0) {
        try {
            currentEntry = state.SetAnimation(0, name, true);
        } catch (const std::exception& e) {
            Host::Log::Info(std::string(AnimationMessage) + e.what());
        }
        return;
    }
    // An entry already held for the same animation is reused, so stepping through values of t does
    // not start it again each time.
    if (!(currentEntry && &currentEntry->Animation() == data && !currentEntry->loop)) {
        try {
            currentEntry = state.SetAnimation(0, name, false);
            currentEntry->timeScale = 0; // held at the pose
        } catch (const std::exception& e) {
            Host::Log::Info(std::string(AnimationMessage) + e.what());
            if (!currentEntry) return;
        }
    }
    // A duration of 2 with t = 0.25 sets the track time to 0.5; Advance(0) then poses the skeleton
    // there without moving time on.
    currentEntry->trackTime = currentEntry->Animation().duration * t;
    animation->Advance(0);
}

bool SpineNode::Instance::GetBounds(Bounds& bounds) {
    bounds = NoBounds;
    Host::Skeletal::SkeletonRenderer* renderer = animation ? animation->MainRenderer() : nullptr;
    if (!object || !object->ActiveInHierarchy() || !renderer) return false;
    Bounds b = renderer->GetBounds();
    if (b.IsEmpty()) return false;
    bounds = b;
    return true;
}

bool SpineNode::Instance::HitTest(Host::Vec2 point) {
    Bounds b;
    if (!GetBounds(b)) return false;
    // Tests the bounding box with its edges included, so its empty corners count as a hit; an
    // inactive node is never hit because GetBounds fails.
    return point.x >= b.min.x && point.x <= b.max.x && point.y >= b.min.y && point.y <= b.max.y;
}

std::vector<std::string> SpineNode::Instance::GetLayers() {
    if (description->layer.empty()) return {};
    return {description->layer};
}

void SpineNode::Instance::SetSkin(std::string_view skin) {
    if (!animation) return;
    try {
        animation->SetSkin(skin);
    } catch (const std::invalid_argument& e) {
        Host::Log::Info(std::string(SkinMessage) + std::string(skin) + " " + e.what());
        return;
    }
    // The slots go back to their setup attachments, now taken from the new skin; applying the
    // state then puts what the running animations set back on top.
    animation->GetSkeleton().SetSlotsToSetupPose();
    animation->State().Apply(animation->GetSkeleton());
    animation->Advance(0.001f);
    animation->RefreshMesh();
}

void SpineNode::Instance::PlayAnimation(std::string_view name, std::int32_t track, float, float speed, float mix,
                                        bool loop) {
    if (!animation || name.empty() || !animation->GetSkeleton().Data().FindAnimation(name)) return;
    auto& state = animation->State();
    if (loop)
        for (const auto& entry : state.Tracks())
            if (entry && entry->TrackIndex() == track && entry->Animation().name == name) {
                // The same animation on the same track only has its settings changed, so a
                // repeated looping command does not jump back to the start; a call with loop false
                // starts it anew.
                entry->mixDuration = mix;
                entry->timeScale = speed;
                entry->loop = true;
                animation->Advance(0);
                return;
            }
    try {
        auto entry = state.SetAnimation(track, name, loop);
        entry->mixDuration = mix;
        entry->timeScale = speed;
        animation->Advance(0);
    } catch (const std::exception& e) {
        Host::Log::Info(std::string(AnimationMessage) + e.what());
    }
}

void SpineNode::Instance::Destroy() {
    if (!object) return;
    // Moved out first, so a second call, such as the destructor's after an explicit Destroy,
    // returns at once.
    auto o = std::move(object);
    object.reset();
    // A raw pointer to a component of the object, cleared so that later calls return early instead
    // of using it.
    animation = nullptr;
    currentEntry.reset();
    if (!o->IsDestroyPending()) {
        o->SetActive(false);
        for (const auto& child : o->GetChildren()) child->Destroy();
        o->Destroy();
    }
}

} // namespace Quillora::Player::Scene2DNodes
