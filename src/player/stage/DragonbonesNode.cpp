/*
 * Turns a pair of DragonBones JSON files and their textures into a posed, tinted and draggable
 * armature on a scene layer. Loading goes armature first, then atlases, then images, through two
 * process-wide JSON caches that are emptied when the resource provider changes. Create registers
 * atlases and armature under a shared temporary name, builds the display from them and clears the
 * registry again, and the resulting instance owns the display and its materials. UpdateNode then
 * drives each frame in a fixed order: queued slot displays, animation time, pointer drags,
 * springs, and a final pose. Hit tests borrow a process-wide camera and put it back afterwards.
 */
#include "player/stage/DragonbonesNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/core/Log.h"
#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/render/RenderTarget.h"
#include "host/render/Renderer.h"
#include "player/stage/MaterialTint.h"
#include "player/stage/Scene2D.h"
#include "resources/AssetCache.h"
#include "resources/ResourceProvider.h"
#include "resources/TextureLoader.h"

namespace Quillora::Player::Scene2DNodes {

using Host::Skeletal::ArmatureDisplay;
using Host::Skeletal::DragonBonesFactory;
using Host::Skeletal::JsonPtr;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// A 2 x 2 stand-in for an atlas image that is missing or does not decode.
Host::TexturePtr PlaceholderTexture(const std::string& name) {
    auto texture = Host::Texture::Create(2, 2, Host::TextureFormat::ARGB32, false);
    if (texture) texture->SetName(name);
    return texture;
}

// The image an atlas names, placed beside the atlas (the folder after a "Resources" folder) with
// its extension replaced by ".png".
std::string DerivedImageName(const std::string& atlasName, const std::string& imagePath) {
    // For atlas "art/Resources/hero/a_tex.json" and image "a_tex.png", the base becomes
    // "hero/a_tex.json", the folder "hero/" goes in front of the image, and the result is
    // "hero/a_tex.png". The min keeps substr in range when the path ends right after "Resources".
    std::string base = atlasName;
    if (auto at = base.rfind("Resources"); at != std::string::npos && at >= 1)
        base = base.substr(std::min(base.size(), at + std::string_view("Resources").size() + 1));
    std::string result = imagePath;
    if (auto slash = base.rfind('/'); slash != std::string::npos && slash >= 1) result = base.substr(0, slash + 1) + result;
    if (auto dot = result.rfind('.'); dot != std::string::npos && dot >= 1) result = result.substr(0, dot);
    return result + ".png";
}

// Faces count as inside, so a box with no depth still contains a point that lies in its plane.
bool Contains(const Bounds& b, Host::Vec3 p) {
    return p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y && p.z >= b.min.z && p.z <= b.max.z;
}

// Recursion is needed because the renderers sit on child objects of the armature, not on its root.
void SetLayerDeep(Host::GameObject& object, std::int32_t layer) {
    object.SetLayer(layer);
    for (const auto& child : object.GetChildren()) SetLayerDeep(*child, layer);
}

} // namespace

// ---- Process-wide state ----

LruCache<JsonPtr>& DragonbonesNode::ArmatureCache() {
    static LruCache<JsonPtr> cache(ArmatureCacheCapacity);
    return cache;
}

LruCache<JsonPtr>& DragonbonesNode::AtlasCache() {
    static LruCache<JsonPtr> cache(AtlasCacheCapacity);
    return cache;
}

float DragonbonesNode::NormalizeAngle(float a) {
    // fmod keeps the sign of its first argument, hence the two cases. For a = 3 pi / 2 the
    // remainder is pi / 2 and the result -pi / 2; for a = -3 pi / 2 the remainder is -pi / 2 and
    // the result pi / 2.
    float b = std::fmod(a + Pi, 2 * Pi);
    return b >= 0 ? b - Pi : b + Pi;
}

// ---- Loader ----

JsonPtr DragonbonesNode::Loader::ParseJson(const std::optional<std::string>& text) {
    if (!text || text->empty()) return nullptr;
    std::string error;
    JsonPtr parsed = Host::Skeletal::ParseJsonObject(*text, &error);
    if (!parsed) Host::Log::Info(std::string(ParseMessage) + error);
    return parsed;
}

// The first name is the armature and the rest are atlases. With no atlas named, a single one is
// derived by suffix, so "hero_ske.json" leads to "hero_tex.json"; an armature name without the
// suffix then delivers null.
void DragonbonesNode::Loader::Load(const std::vector<std::string>& names, std::function<void(DragonBonesDataPtr)> onLoaded) {
    if (names.empty() || names[0].empty()) return onLoaded(nullptr);
    const std::string armatureName = names[0];
    std::vector<std::string> atlasNames(names.begin() + 1, names.end());
    const bool explicitNames = !atlasNames.empty() && !atlasNames[0].empty();
    if (!explicitNames) {
        auto at = armatureName.rfind(ArmatureSuffix);
        if (at == std::string::npos) return onLoaded(nullptr);
        atlasNames = {armatureName.substr(0, at) + AtlasSuffix};
    }
    auto provider = ResourceProvider::GetProvider();
    // The caches are keyed by name alone, and the same name can mean other content under another
    // provider. Holding the provider weakly lets it die, and an expired one also empties the
    // caches.
    auto owner = cacheProvider.lock();
    if (!owner || owner != provider) {
        cacheProvider = provider;
        ArmatureCache().Clear();
        AtlasCache().Clear();
    }

    // Captures are by value because the callbacks may run after Load has returned.
    auto withArmature = [atlasNames, explicitNames, provider, onLoaded](JsonPtr armature) {
        auto record = std::make_shared<DragonBonesData>();
        record->armature = std::move(armature);
        struct Pending {
            std::size_t outstanding;
            bool delivered = false;
        };
        // The count starts at the full number of atlases before the first request goes out. If two
        // atlases are wanted and the first is answered at once from the cache, the count drops to
        // 1, not 0, and delivery still waits for the second.
        auto pending = std::make_shared<Pending>(Pending{atlasNames.size()});
        auto finishOne = [record, pending, onLoaded] {
            if (pending->delivered) return;
            if (pending->outstanding > 0) --pending->outstanding;
            if (pending->outstanding == 0) {
                pending->delivered = true;
                onLoaded(record);
            }
        };
        if (atlasNames.empty()) {
            pending->delivered = true;
            return onLoaded(record);
        }
        for (const std::string& atlasName : atlasNames) {
            auto withAtlas = [record, finishOne, atlasName, explicitNames, provider](JsonPtr atlas) {
                // The fetch below checks that the key exists before it caches an atlas or passes
                // it here. A value that is not a string counts as an empty name.
                const auto& image = (*atlas)["imagePath"];
                std::string imageName = image.is_string() ? image.get<std::string>() : std::string();
                // Explicitly listed atlases use the image name as written; only a derived atlas
                // has its image looked up in its own folder.
                if (!explicitNames) imageName = DerivedImageName(atlasName, imageName);
                TextureLoader::LoadTexture(
                    imageName,
                    [record, finishOne, atlas, imageName](Host::TexturePtr texture) {
                        if (!texture) texture = PlaceholderTexture(imageName);
                        // JSON and texture are stored as a pair, so the order in which images
                        // arrive cannot match an atlas with the wrong image.
                        record->atlases.emplace_back(atlas, std::move(texture));
                        finishOne();
                    },
                    provider);
            };
            if (JsonPtr cached = AtlasCache().Get(atlasName)) {
                withAtlas(std::move(cached));
                continue;
            }
            ResourceProvider::LoadText(provider, atlasName, [atlasName, withAtlas, finishOne](std::optional<std::string> text) {
                JsonPtr parsed = ParseJson(text);
                // An atlas that is missing, unparsable or without an image still counts as
                // finished. The record is then delivered with fewer atlases instead of waiting
                // forever.
                if (!parsed || !parsed->contains("imagePath")) return finishOne();
                AtlasCache().Add(atlasName, parsed);
                withAtlas(std::move(parsed));
            });
        }
    };

    if (JsonPtr cached = ArmatureCache().Get(armatureName)) return withArmature(std::move(cached));
    ResourceProvider::LoadText(provider, armatureName, [armatureName, withArmature, onLoaded](std::optional<std::string> text) {
        // Unlike a failed atlas, a failed armature gives up the whole load. Nothing is cached in
        // that case, so a later load asks the provider again.
        if (!text) return onLoaded(nullptr);
        JsonPtr parsed = ParseJson(text);
        if (!parsed) return onLoaded(nullptr);
        ArmatureCache().Add(armatureName, parsed);
        withArmature(std::move(parsed));
    });
}

void DragonbonesNode::Loader::Load(const std::vector<std::string>& names, std::function<void()> onComplete) {
    Load(names, [this, token = alive.Token(), onComplete = std::move(onComplete)](DragonBonesDataPtr data) {
        // The token is checked before any member is touched, since this may already be gone. A
        // record that arrives too late has no loader left to unload it, so its textures are
        // destroyed here and onComplete is not called.
        if (!token.IsAlive()) {
            if (data)
                for (auto& [json, texture] : data->atlases) TextureLoader::DestroyTexture(texture);
            return;
        }
        asset = std::move(data);
        if (onComplete) onComplete();
    });
}

void DragonbonesNode::Loader::Unload() {
    if (asset)
        for (auto& [json, texture] : asset->atlases) TextureLoader::DestroyTexture(texture);
}

// ---- Materials ----

std::vector<Host::MaterialPtr> DragonbonesNode::CreateMaterials(
    const std::string& dataName, const Host::ShaderPtr& shader,
    const std::vector<std::pair<JsonPtr, Host::TexturePtr>>& atlases) {
    std::vector<Host::MaterialPtr> result;
    auto& factory = DragonBonesFactory::Shared();
    for (const auto& [json, texture] : atlases) {
        // A material is made even when the atlas is null or fails to parse, so the result matches
        // the atlases index for index. Such a material is just not tied to an atlas page.
        auto atlas = json ? factory.ParseTextureAtlasData(*json, dataName, 1) : nullptr;
        auto material = Host::Material::Create(shader);
        material->SetName((texture ? texture->Name() : std::string()) + MaterialSuffix);
        material->SetMainTexture(texture);
        if (atlas && texture) {
            auto& page = atlas->pages.front();
            // A page size below 2 is taken as not given and replaced by the real texture size:
            // width 0 with a 1024 pixel wide texture becomes 1024.
            if (page.width < 2) page.width = static_cast<float>(texture->Width());
            if (page.height < 2) page.height = static_cast<float>(texture->Height());
            page.texture = texture; // the atlas does not own it: the loader destroys it
            page.material = material;
        }
        result.push_back(std::move(material));
    }
    return result;
}

void DragonbonesNode::DestroyMaterials(std::vector<Host::MaterialPtr>& list) {
    for (const auto& m : list) Host::Material::Destroy(m);
    // Emptying the list makes a second call harmless.
    list.clear();
}

// ---- Factory ----

void DragonbonesNode::OnEnable() {
    if (!_shader) _shader = Host::Skeletal::SkeletalShader();
    Scene2D::RegisterFactory<Description>(this);
}

void DragonbonesNode::OnDisable() {
    Scene2D::UnregisterFactory<Description>(this);
    // The camera goes with this component's scene: never leave it behind for hit tests.
    if (hitTestCamera == __hitTestCamera) hitTestCamera = nullptr;
}

void DragonbonesNode::Start() { hitTestCamera = __hitTestCamera; }

std::span<const NodeDescriptionPtr> DragonbonesNode::GetChildren(const NodeDescription&, const ObjectVariables&) {
    return {};
}

void DragonbonesNode::Preload(ResourceCollector& collector, const NodeDescription& description) {
    auto* d = dynamic_cast<const Description*>(&description);
    if (!d) return;
    collector.SetLimit<Loader>(LoaderLimit);
    // Create asks for the asset with the same path and atlas list, so the two calls have to be
    // changed together.
    collector.Add<Loader>(d->path, d->atlasPaths.value_or(std::vector<std::string>{}));
}

Node* DragonbonesNode::Create(AssetSource& assets, const NodeDescriptionPtr& node, TransformNodeInstance& parent) {
    auto* d = dynamic_cast<const Description*>(node.get());
    if (!d) return nullptr;
    Host::GameObject* layerTransform = parent.GetOrAdd(d->layer);
    if (!layerTransform) return nullptr;
    DragonBonesDataPtr data = assets.Get<DragonBonesDataPtr>(d->path, d->atlasPaths.value_or(std::vector<std::string>{}));
    if (!data || !data->armature) return nullptr;
    auto& factory = DragonBonesFactory::Shared();
    // This must come before the armature is built, because it registers the atlases that the build
    // looks up under DataName. All nodes share that name, which is why both registrations are
    // removed below before anything else can use it.
    auto materials = CreateMaterials(DataName, _shader ? _shader : Host::Skeletal::SkeletalShader(), data->atlases);
    auto file = factory.ParseDragonBonesData(*data->armature, DataName, 1);
    std::unique_ptr<ArmatureDisplay> display;
    if (file) {
        std::string armatureName = d->armature ? *d->armature
                                   : file->armatures.empty() ? std::string()
                                                             : file->armatures.front()->name;
        if (!armatureName.empty()) {
            // A failed build is turned into an empty display so that the registry cleanup below
            // still runs.
            try {
                display = factory.BuildArmatureDisplay(armatureName, DataName);
            } catch (const std::exception&) {
                display.reset();
            }
        }
    }
    // The display keeps what it uses; the registry does not grow with the nodes.
    factory.RemoveTextureAtlasData(DataName);
    factory.RemoveDragonBonesData(DataName);
    if (!display) {
        // No instance has taken over the materials at this point, so they have to be freed here.
        DestroyMaterials(materials);
        return nullptr;
    }
    display->Object()->SetName(d->id);
    display->Object()->SetParent(layerTransform);
    // From here on the instance owns the display and the materials and frees both in Destroy.
    auto* instance = AddNode<Instance>(parent, parent, std::move(display), std::move(materials), *d);
    instance->SetLayer(layerTransform->GetLayer());
    if (!d->animation.empty()) instance->Animate(d->animation, -1);
    return instance;
}

// ---- Instance ----

DragonbonesNode::Instance::Instance(TransformNodeInstance&, std::unique_ptr<ArmatureDisplay> armature,
                                    std::vector<Host::MaterialPtr> ownMaterials, const Description& description)
    : Node(description.id), materials(std::move(ownMaterials)), display(std::move(armature)), layer(description.layer) {
    // Without described interactions the optional stays empty, and UpdateNode returns before any
    // input or spring work.
    if (!description.interactions) return;
    std::vector<BoneInteraction> list;
    for (const auto& entry : *description.interactions) {
        std::int32_t bone = display->Data().FindBone(entry.bone);
        // An entry for a bone the armature lacks is dropped, so the stored bone indices can be
        // used without a further check.
        if (bone < 0) continue;
        display->GetSkeleton().Bones()[bone].additive = true;
        BoneInteraction b;
        b.bone = bone;
        b.interaction = entry;
        list.push_back(std::move(b));
    }
    // TouchStart gives a touch to the first entry that matches. Reversing makes the last described
    // entry win: with "head" then "hair" both under the finger, "hair" is grabbed.
    std::reverse(list.begin(), list.end());
    interactions = std::move(list);
}

// Destroy returns at once if it has already run, so an explicit call followed by destruction frees
// nothing twice.
DragonbonesNode::Instance::~Instance() { Destroy(); }

void DragonbonesNode::Instance::SetZ(float z) {
    if (!display) return;
    Host::Vec3 p = display->Object()->GetLocalPosition();
    display->Object()->SetLocalPosition({p.x, p.y, z});
}

void DragonbonesNode::Instance::SetVisible(bool visible) {
    if (display) display->Object()->SetActive(visible);
}

void DragonbonesNode::Instance::SetColor(std::string_view layerName, Host::Color color, float saturation) {
    if (!display || layerName != layer) return;
    TintMaterials(materials, color, saturation, saturationOn);
}

// An empty name stops playback and an unknown one changes nothing. A negative t starts playback
// that UpdateNode advances by frame time, while t from 0 up holds the pose at that fraction of the
// duration.
void DragonbonesNode::Instance::Animate(std::string_view name, float t) {
    if (!display) return;
    if (name.empty()) {
        display->Stop();
        return;
    }
    if (!display->HasAnimation(name)) return;
    if (t < 0) {
        animationState = display->Play(name, -1);
        return;
    }
    // A state that runs on frame time reports fewer than 1 play times, so posing the same
    // animation after playing it starts a fresh one-shot state.
    if (!animationState || animationState->Name() != name || animationState->PlayTimes() < 1)
        animationState = display->Play(name, 1);
    float target = animationState->Duration() * t;
    float current = animationState->CurrentTime();
    // With a duration of 2 and t = 0.25 the target is 0.5. From 0.2 the state is advanced by 0.3;
    // from 0.8 it is set back to 0.5, and the advance by 0 applies the pose.
    if (current > target) {
        animationState->SetCurrentTime(target);
        display->AdvanceTime(0);
    } else display->AdvanceTime(target - current);
}

bool DragonbonesNode::Instance::GetBounds(Bounds& bounds) {
    bounds = NoBounds;
    if (!display || !display->Object()->ActiveInHierarchy()) return false;
    bool found = false;
    for (const auto& child : display->Object()->GetChildren()) {
        auto* r = child->GetComponent<Host::Renderer>();
        if (!r) continue;
        Bounds b = r->GetBounds();
        if (b.IsEmpty()) continue; // a slot showing nothing has no place
        // The first box is copied, not merged, so the NoBounds start value never enters the union.
        if (!found) bounds = b;
        else bounds.Encapsulate(b);
        found = true;
    }
    return found;
}

// Works in two stages: a cheap box test, then a render of this node alone into a single pixel
// whose alpha decides. The box centre is used as z so that only x and y matter.
bool DragonbonesNode::Instance::HitTest(Host::Vec2 point) {
    Bounds box;
    if (!GetBounds(box) || !Contains(box, {point.x, point.y, box.Center().z})) return false;
    // Applies queued slot displays and the current pose, so the pixel shows what the node should
    // look like now.
    UpdateNode(0);
    Host::Camera* camera = hitTestCamera;
    if (!camera || !display) return false;
    Host::GameObject* cameraObject = camera->GetGameObject();
    Host::Vec3 oldPosition = cameraObject->GetLocalPosition();
    float oldSize = camera->GetOrthographicSize();
    Host::Vec3 world = cameraObject->GetPosition();
    // Keeping the camera's own z moves it sideways only. The point is then converted to the
    // parent's frame because the position is set locally.
    Host::Vec3 target{point.x, point.y, world.z};
    if (Host::GameObject* p = cameraObject->GetParent()) target = p->InverseTransformPoint(target);
    cameraObject->SetLocalPosition(target);
    float pixelHeight = static_cast<float>(camera->PixelHeight());
    // Narrows the view to a tiny spot around the point. With 1080 pixels and a size of 5.4 this
    // gives 0.5 / (200 * 2) = 0.00125; the guard keeps a zero out of both divisions.
    if (pixelHeight > 0 && oldSize > 0) camera->SetOrthographicSize(0.5f / (pixelHeight / oldSize * 2));
    auto renderTarget = Host::RenderTarget::GetTemporary(1, 1);
    // SetLayer writes the whole tree, so restoring from the root's layer relies on root and
    // children sharing one layer, as Create sets them up.
    std::int32_t previousLayer = display->Object()->GetLayer();
    std::optional<Host::Image> image;
    if (renderTarget) {
        camera->SetTargetTexture(renderTarget);
        SetLayer(cameraObject->GetLayer());
        camera->Render();
        SetLayer(previousLayer);
    }
    // The camera is shared by all nodes, so target, size and position are restored on every path,
    // including the one where no render target was available.
    camera->SetTargetTexture(nullptr);
    camera->SetOrthographicSize(oldSize);
    cameraObject->SetLocalPosition(oldPosition);
    if (renderTarget) {
        image = Host::Graphics::ReadPixels(renderTarget);
        Host::RenderTarget::ReleaseTemporary(renderTarget);
    }
    return image && !image->IsEmpty() && image->At(0, 0).a > 0;
}

std::vector<std::string> DragonbonesNode::Instance::GetLayers() {
    if (layer.empty()) return {};
    return {layer};
}

// Only queues the request; UpdateNode applies it. A later request for the same slot replaces the
// earlier one, and an empty optional is kept as a request of its own.
void DragonbonesNode::Instance::SetSlotDisplay(std::string_view slot, std::optional<std::string_view> shown) {
    std::optional<std::string> value = shown ? std::optional<std::string>(std::string(*shown)) : std::nullopt;
    auto it = std::find_if(pendingDisplays.begin(), pendingDisplays.end(), [&](const auto& p) { return p.first == slot; });
    if (it != pendingDisplays.end()) it->second = std::move(value);
    else pendingDisplays.emplace_back(std::string(slot), std::move(value));
    displaysDirty = true;
}

const SlotDisplayList* DragonbonesNode::Instance::SlotDisplays() {
    if (slotDisplays) return &*slotDisplays;
    if (!display) return nullptr;
    const auto& data = display->Data();
    const Host::Skeletal::SkinData* skin = data.DefaultSkin();
    if (!skin) return nullptr;
    SlotDisplayList list;
    // The order of the names matters, since UpdateNode uses a name's position as the display
    // index. Slots with no displays in the skin are left out, and requests for them are ignored.
    for (std::size_t s = 0; s < data.slots.size() && s < skin->slots.size(); ++s) {
        if (skin->slots[s].empty()) continue;
        std::vector<std::string> names;
        for (const auto& d : skin->slots[s]) names.push_back(d.name);
        list.emplace_back(data.slots[s].name, std::move(names));
    }
    slotDisplays = std::move(list);
    return &*slotDisplays;
}

// Requires a live display and a valid index. It reads the last computed bone position, so the
// touch code runs UpdateBoneChain beforehand.
Host::Vec2 DragonbonesNode::Instance::BoneLocal(std::int32_t bone) const {
    const auto& b = display->GetSkeleton().Bones()[bone];
    return display->ArmatureToLocal(b.worldX, b.worldY);
}

std::int32_t DragonbonesNode::Instance::ParentBone(std::int32_t bone) const { return display->Data().bones[bone].parent; }

Host::Vec2 DragonbonesNode::Instance::ToArmatureLocal(Host::Vec2 screenPosition) const {
    Host::Vec2 world = Scene2D::ScreenToWorld(screenPosition);
    Host::Vec3 local = display->Object()->InverseTransformPoint({world.x, world.y, 0});
    return {local.x, local.y};
}

void DragonbonesNode::Instance::UpdateNode(float dt) {
    if (!display) return;
    if (displaysDirty) {
        bool set = false;
        const SlotDisplayList* lists = SlotDisplays();
        for (const auto& [slot, shown] : pendingDisplays) {
            std::int32_t index = display->Data().FindSlot(slot);
            if (index < 0 || !lists) continue;
            auto list = std::find_if(lists->begin(), lists->end(), [&](const auto& e) { return e.first == slot; });
            if (list == lists->end()) continue;
            // Index -1 stands for an empty request and also for a name the slot does not list.
            // With duplicate names the first one is taken.
            std::int32_t position = -1;
            if (shown)
                for (std::size_t i = 0; i < list->second.size(); ++i)
                    if (list->second[i] == *shown) {
                        position = static_cast<std::int32_t>(i);
                        break;
                    }
            display->SetDisplayIndex(index, position);
            set = true;
        }
        pendingDisplays.clear();
        if (set) {
            // The runtime draws from the slots' current indices on the next pose; no refresh of
            // its own is needed beyond posing again.
            if (!animationState) display->AdvanceTime(1);
            else {
                // Poses once at a different time and then returns to c. A state at 0.5 is posed at
                // 0 and set back to 0.5; one at or below 0.01 is already near the start, so it
                // goes half the duration forward instead.
                float c = animationState->CurrentTime();
                if (c > 0.01f) {
                    animationState->SetCurrentTime(0);
                    display->AdvanceTime(0);
                } else display->AdvanceTime(animationState->Duration() * 0.5f);
                animationState->SetCurrentTime(c);
                // A one-shot state gets no time from the line after this block, so it has to be
                // posed again here. A running one is posed by that advance.
                if (animationState->PlayTimes() >= 1) display->AdvanceTime(0);
            }
        }
        displaysDirty = false;
    }
    // States set by Animate with a t from 0 up keep still until the next Animate call.
    if (animationState && animationState->PlayTimes() <= 0) display->AdvanceTime(dt);
    if (!interactions) return;

    if (touchInput) {
        for (const Touch& touch : touchInput()) {
            if (touch.phase == TouchPhase::Stationary) continue;
            // A new touch goes on to TouchMove in the same pass, but the grab point equals the
            // touch position then, so the bone does not jump.
            if (touch.phase == TouchPhase::Began) TouchStart(touch.fingerId, touch.position);
            auto it = std::find_if(interactions->begin(), interactions->end(),
                                   [&](const BoneInteraction& b) { return b.pointerId == touch.fingerId; });
            if (it == interactions->end()) continue;
            if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) it->pointerId = -1;
            else TouchMove(*it, touch.position);
        }
    } else {
        Host::Vec2 mouse = Host::Input::PointerPosition();
        bool inside = mouse.x >= 0 && mouse.y >= 0 && mouse.x <= static_cast<float>(Host::Screen::Width()) &&
                      mouse.y <= static_cast<float>(Host::Screen::Height());
        // A press must begin inside the window, while a release counts anywhere, so a drag that
        // leaves the window can still end.
        if (Host::Input::GetPointerDown() && inside) TouchStart(0, mouse);
        if (Host::Input::GetPointerUp())
            for (auto& b : *interactions) b.pointerId = -1;
        for (auto& b : *interactions) TouchMove(b, mouse);
    }

    auto& bones = display->GetSkeleton().Bones();
    for (auto& b : *interactions) {
        // A held bone follows the pointer, and its spring rests until release.
        if (b.pointerId >= 0) continue;
        auto& bone = bones[b.bone];
        // A negative or non-finite dt counts as 0 and a long one as at most SpringMaxFrame, which
        // bounds the number of steps below. The remainder carries over: a dt of 0.04 from zero
        // runs two steps and keeps about 0.0067.
        b.timeAccumulator += std::min(std::isfinite(dt) ? std::max(dt, 0.0f) : 0.0f, SpringMaxFrame);
        while (b.timeAccumulator > SpringStep) {
            const Interaction& i = b.interaction;
            // Velocity is updated first and then added to the offset. With the default factors, an
            // offset of 10 at rest gives velocity -0.6 and offset 9.4, then velocity -1.11 and
            // offset 8.29. A factor below 1 is what lets the swing die down.
            b.velocity[0] = b.velocity[0] * i.wobbleFactor - bone.offsetX * i.wobbleSpeed;
            b.velocity[1] = b.velocity[1] * i.wobbleFactor - bone.offsetY * i.wobbleSpeed;
            b.velocity[2] = b.velocity[2] * i.wobbleFactor - bone.offsetRotation * i.wobbleSpeed;
            bone.offsetX += b.velocity[0];
            bone.offsetY += b.velocity[1];
            bone.offsetRotation += b.velocity[2];
            b.timeAccumulator -= SpringStep;
        }
    }
    // Offsets show at once, whether or not the animation advanced this frame.
    display->RefreshPose();
}

void DragonbonesNode::Instance::TouchStart(std::int32_t pointerId, Host::Vec2 screenPosition) {
    if (!display || !interactions) return;
    Host::Vec2 local = ToArmatureLocal(screenPosition);
    auto& skeleton = display->GetSkeleton();
    for (auto& b : *interactions) {
        if (b.pointerId >= 0) continue;
        // Offsets may have changed since the last pose, so parent and bone are recomputed before
        // the position is compared with the touch.
        skeleton.UpdateBoneChain(ParentBone(b.bone) >= 0 ? ParentBone(b.bone) : b.bone);
        skeleton.UpdateBoneChain(b.bone);
        Host::Vec2 at = BoneLocal(b.bone);
        const Interaction& i = b.interaction;
        bool grab = false;
        if (const auto& area = i.interactArea) {
            // The area is centred on the bone plus its own x and y. A bone at (100, 50) with area
            // x 0, y 20, w 40, h 60 covers 80 to 120 across and 40 to 100 up, edges included.
            float x0 = at.x + area->x - area->w * 0.5f, y0 = at.y + area->y - area->h * 0.5f;
            grab = local.x >= x0 && local.x <= x0 + area->w && local.y >= y0 && local.y <= y0 + area->h;
        }
        // The radius is a second chance when there is no area or the touch missed it; a radius of
        // 0.01 or less turns it off.
        if (!grab && i.interactRadius > 0.01f) {
            float dx = local.x - at.x, dy = local.y - at.y;
            grab = dx * dx + dy * dy < i.interactRadius * i.interactRadius;
        }
        if (grab) {
            b.pointerId = pointerId;
            b.grab = local;
            // One touch takes one bone at most, and a bone that is already held is passed over.
            return;
        }
    }
}

void DragonbonesNode::Instance::TouchMove(BoneInteraction& b, Host::Vec2 screenPosition) {
    if (b.pointerId < 0 || !display) return;
    Host::Vec2 local = ToArmatureLocal(screenPosition);
    auto& skeleton = display->GetSkeleton();
    std::int32_t parent = ParentBone(b.bone);
    // A root bone is dragged in the armature's own frame.
    if (parent >= 0) skeleton.UpdateBoneChain(parent);
    auto& bone = skeleton.Bones()[b.bone];
    const Interaction& i = b.interaction;
    if (i.limitX > 0.01f || i.limitY > 0.01f) {
        // The offset is turned by minus the parent's rotation into u and v, limited there, and
        // turned back at the end. At 90 degrees the offset (0, 10) becomes u = 10, v = 0 and
        // returns as (0, 10).
        float a = parent >= 0 ? skeleton.WorldRotation(parent) : 0;
        float s = std::sin(a), c = std::cos(a), g = i.weight * 0.3f;
        float ox = bone.offsetX, oy = bone.offsetY;
        float u = c * ox + s * oy;
        float v = c * oy - s * ox;
        // The pull weakens toward the limit. With limitX 20, u 10 and weight 1, fx is 0.5 and g is
        // 0.3, so a pointer move of 8 adds 1.2 and u becomes 11.2.
        float fx = i.limitX > 0 ? 1 - std::fabs(u / i.limitX) : 0;
        u += fx * (local.x - b.grab.x) * g;
        // The inner max keeps the lower bound from exceeding the upper one when a limit is
        // negative, which std::clamp does not allow. An axis with no limit is held at 0.
        u = std::clamp(u, -std::max(i.limitX, 0.0f), std::max(i.limitX, 0.0f));
        float fy = i.limitY > 0 ? 1 - std::fabs(v / i.limitY) : 0;
        v -= fy * (local.y - b.grab.y) * g;
        v = std::clamp(v, -std::max(i.limitY, 0.0f), std::max(i.limitY, 0.0f));
        bone.offsetX = c * u - s * v;
        bone.offsetY = s * u + c * v;
    }
    if (i.limitR > 0.01f) {
        // The block above may just have moved the bone, so its position is computed again before
        // angles are measured from it.
        skeleton.UpdateBoneChain(b.bone);
        Host::Vec2 at = BoneLocal(b.bone);
        float limit = i.limitR * Pi / 180;
        // The angle is 0 straight down and grows toward positive x. For a bone at the origin,
        // grabbed at (0, -10) and dragged to (10, -10), a0 is 0 and a1 is pi / 4; at weight 1 the
        // offset goes from 0 to -pi / 4, and a limitR of 30 clamps it to -pi / 6.
        float a1 = std::atan2(local.x - at.x, -(local.y - at.y));
        float a0 = std::atan2(b.grab.x - at.x, -(b.grab.y - at.y));
        float r = NormalizeAngle(bone.offsetRotation - i.weight * (a1 - a0));
        bone.offsetRotation = std::clamp(r, -limit, limit);
    }
    // Moving the grab point along makes every call see just the movement since the previous one.
    b.grab = local;
}

void DragonbonesNode::Instance::ApplySkin(const DragonBonesData* data) {
    if (!display || materials.empty() || !data || !materials[0]->GetShader()) return;
    // Queued slot displays are applied to the current skin before it is replaced.
    UpdateNode(0);
    auto& factory = DragonBonesFactory::Shared();
    auto made = CreateMaterials(SkinDataName, materials[0]->GetShader(), data->atlases);
    // The new materials go into both lists: materials so that tinting and Destroy reach them,
    // skinMaterials so that they can be freed early. They are appended, so materials[0] stays one
    // of the node's own and serves as the model for shader and tint.
    materials.insert(materials.end(), made.begin(), made.end());
    skinMaterials.insert(skinMaterials.end(), made.begin(), made.end());
    // A skin shown on a tinted or desaturated node takes on the node's look at once.
    static const int saturationId = Host::Shader::PropertyToID(SaturationProperty);
    for (const auto& m : made) {
        m->SetColor(materials[0]->GetColor());
        m->SetFloat(saturationId, materials[0]->GetFloat(saturationId));
        if (saturationOn) m->EnableKeyword(SaturationKeyword);
    }
    auto file = data->armature ? factory.ParseDragonBonesData(*data->armature, SkinDataName, 1) : nullptr;
    if (file && !file->armatures.empty() && file->armatures.front()->DefaultSkin()) {
        display->ReplaceSkin(*file->armatures.front()->DefaultSkin(), file->armatures.front(),
                             factory.GetAtlases(SkinDataName), false);
        display->AdvanceTime(0);
    }
    // Cleared even when no skin was replaced, so the next call finds nothing left under this name.
    factory.RemoveTextureAtlasData(SkinDataName);
    factory.RemoveDragonBonesData(SkinDataName);
    // Frees the materials of an earlier skin that was replaced, and also the ones just made if the
    // file had no usable skin.
    ReleaseUnusedSkinMaterials();
}

void DragonbonesNode::Instance::ReleaseUnusedSkinMaterials() {
    // Looks at all displays of a slot, not just the current one, so a material needed by a hidden
    // display is kept for when it is switched on.
    auto used = [&](const Host::MaterialPtr& m) {
        for (const auto& slot : display->GetSkeleton().Slots())
            for (const auto& d : slot.displays)
                if (d.material == m) return true;
        return false;
    };
    for (auto it = skinMaterials.begin(); it != skinMaterials.end();) {
        if (used(*it)) {
            ++it;
            continue;
        }
        // The entry in skinMaterials is removed last, because both steps before it still read the
        // material through the iterator.
        Host::Material::Destroy(*it);
        std::erase(materials, *it);
        it = skinMaterials.erase(it);
    }
}

void DragonbonesNode::Instance::SetLayer(std::int32_t renderLayer) {
    if (display) SetLayerDeep(*display->Object(), renderLayer);
}

Host::Vec2 DragonbonesNode::Instance::GetBonePosition(std::string_view boneName) const {
    if (!display) return {0, 0};
    std::int32_t bone = display->Data().FindBone(boneName);
    if (bone < 0) return {0, 0};
    Host::Vec2 local = BoneLocal(bone);
    Host::Vec3 world = display->Object()->TransformPoint({local.x, local.y, 0});
    return {world.x, world.y};
}

// An empty display is what marks the instance as destroyed, and the other methods test for it. The
// display goes before the materials it draws with. The skinMaterials list is only cleared, since
// its entries are also in materials and are destroyed there once.
void DragonbonesNode::Instance::Destroy() {
    if (!display) return;
    display->Object()->SetActive(false);
    display->Dispose();
    display.reset();
    animationState.reset();
    skinMaterials.clear();
    DestroyMaterials(materials);
}

} // namespace Quillora::Player::Scene2DNodes
