// Skeletal animation per frame: 20 armatures of 50 bones (DragonBones and Spine), against a bare
// loop doing the same bone math (keyframe sampling, local matrices, parent products) and the same
// quad vertex transforms on plain arrays. And rebuilding a DragonBones node from cached parsed
// maps against building the runtime data alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "host/skeletal/DragonBones.h"
#include "host/skeletal/Spine.h"
#include "player/stage/DragonbonesNode.h"
#include "player/stage/StageScene.h"
#include "player/stage/TransformNode.h"
#include "resources/AssetCache.h"
#include "support/AllocationCounter.h"

using namespace Host::Skeletal;
using Quillora::Player::Scene2DNodes::DragonbonesNode;

namespace {

// Twenty armatures of 50 bones make 1000 bones, and as many quads, for each measured frame.
constexpr int Armatures = 20;
constexpr int Bones = 50;
constexpr int Keys = 5;
constexpr float Dt = 1.0f / 60;

// "b12", "s3": a prefix and a number (appended, which GCC 12 does not misread as an overlap).
std::string Name(char prefix, int i) {
    // Parentheses matter here: braces would take the 1 and the prefix as two characters instead of
    // one repeated once.
    std::string name(1, prefix);
    name += std::to_string(i);
    return name;
}

// A tree of 50 bones (bone i hangs from (i - 1) / 2), one region slot per bone, and a 2 s looping
// animation turning and moving every bone through five keys.
Json DragonBonesDocument() {
    Json bones = Json::array(), slots = Json::array(), displays = Json::array(), timelines = Json::array();
    for (int i = 0; i < Bones; ++i) {
        std::string name = Name('b', i);
        Json bone = {{"name", name}, {"transform", {{"x", 5}, {"skX", 3}, {"skY", 3}}}};
        // (i - 1) / 2 is below i for every bone but the root, so a parent is listed before its
        // children: bone 49 hangs from 24, bone 1 from 0.
        if (i > 0) bone["parent"] = Name('b', (i - 1) / 2);
        bones.push_back(bone);
        slots.push_back({{"name", Name('s', i)}, {"parent", name}});
        // Every slot shows the same "pic", which has to match the SubTexture name in
        // AtlasDocument.
        displays.push_back({{"name", Name('s', i)}, {"display", Json::array({{{"name", "pic"}}})}});
        Json rotate = Json::array(), translate = Json::array();
        for (int k = 0; k < Keys; ++k) {
            // The turn alternates -10, 10, -10, 10, -10 degrees around the setup pose, so it loops
            // without a jump. The translation runs from 0 to 4 and does jump back.
            rotate.push_back({{"duration", 12}, {"tweenEasing", 0}, {"rotate", (k % 2) * 20 - 10}});
            translate.push_back({{"duration", 12}, {"tweenEasing", 0}, {"x", k}, {"y", -k}});
        }
        timelines.push_back({{"name", name}, {"rotateFrame", rotate}, {"translateFrame", translate}});
    }
    // At 24 frames a second, 12 frames are 0.5 s and 48 are 2 s, so the fifth key starts just at
    // the end of the clip. BM_BareBoneLoop repeats these times by hand and has to change with
    // them.
    Json armature = {{"name", "bench"},
                     {"bone", bones},
                     {"slot", slots},
                     {"skin", Json::array({{{"name", ""}, {"slot", displays}}})},
                     {"animation", Json::array({{{"name", "walk"}, {"duration", 48}, {"playTimes", 0}, {"bone", timelines}}})}};
    return {{"frameRate", 24}, {"armature", Json::array({armature})}};
}

Json AtlasDocument() {
    return {{"imagePath", "bench.png"},
            {"width", 16},
            {"height", 16},
            {"SubTexture", Json::array({{{"name", "pic"}, {"x", 0}, {"y", 0}, {"width", 16}, {"height", 16}}})}};
}

// The tree, setup offsets and key values of DragonBonesDocument in Spine's layout, so that both
// runtimes pose the same skeleton. Key times are in seconds here, and the last one, at 2.0, sets
// the length of the animation.
Json SpineDocument() {
    Json bones = Json::array(), slots = Json::array(), attachments = Json::object(), animBones = Json::object();
    for (int i = 0; i < Bones; ++i) {
        std::string name = Name('b', i);
        Json bone = {{"name", name}, {"x", 5}, {"rotation", 3}};
        if (i > 0) bone["parent"] = Name('b', (i - 1) / 2);
        bones.push_back(bone);
        std::string slot = Name('s', i);
        slots.push_back({{"name", slot}, {"bone", name}, {"attachment", "pic"}});
        // No path is given, so the attachment's own name is also the region looked up in the
        // atlas; it has to stay "pic" in the slot, here and in SpineAtlasText.
        attachments[slot] = {{"pic", {{"width", 16}, {"height", 16}}}};
        Json rotate = Json::array(), translate = Json::array();
        for (int k = 0; k < Keys; ++k) {
            rotate.push_back({{"time", k * 0.5}, {"angle", (k % 2) * 20 - 10}});
            translate.push_back({{"time", k * 0.5}, {"x", k}, {"y", -k}});
        }
        animBones[name] = {{"rotate", rotate}, {"translate", translate}};
    }
    return {{"skeleton", {{"spine", "3.8.99"}}},
            {"bones", bones},
            {"slots", slots},
            {"skins", Json::array({{{"name", "default"}, {"attachments", attachments}}})},
            {"animations", {{"walk", {{"bones", animBones}}}}}};
}

// The first line names the page; BM_SpineFrame gives its texture the same name without the
// extension.
const char* SpineAtlasText = "bench.png\nsize: 16,16\npic\n  rotate: false\n  xy: 0, 0\n  size: 16, 16\n";

// The document carries no material, so one is put on the page after reading. Index 0 is enough
// because AtlasDocument describes a single page.
AtlasPtr DrawableAtlas() {
    auto atlas = ReadDragonBonesAtlas(AtlasDocument(), "bench", 1);
    atlas->pages[0].material = Host::Material::Create(SkeletalShader());
    return atlas;
}

void BM_DragonBonesFrame(benchmark::State& state) {
    // Declared first so that it is destroyed last, after the displays built while it exists.
    Host::TestLoop loop;
    auto file = ReadDragonBonesFile(DragonBonesDocument(), "bench", 1);
    AtlasList atlases{DrawableAtlas()};
    std::vector<std::unique_ptr<ArmatureDisplay>> displays;
    for (int i = 0; i < Armatures; ++i) {
        displays.push_back(std::make_unique<ArmatureDisplay>(file->armatures[0], atlases, nullptr));
        displays.back()->Play("walk");
        // Start times are 0.1 s apart, from 0 to 1.9 s, so the armatures are spread over the 2 s
        // loop and do not all sample the same keys in a frame.
        displays.back()->AdvanceTime(0.1f * static_cast<float>(i));
    }
    for (auto& d : displays) d->AdvanceTime(Dt); // warm
    // Opened after the setup and the warm step, which keeps their allocations out of the counter.
    Bench::AllocationScope allocations;
    for (auto _ : state)
        for (auto& d : displays) d->AdvanceTime(Dt);
    // One iteration advances all the armatures, so the figure is for 20 of them together, not for
    // one.
    state.counters["allocs/frame"] = allocations.PerIteration(state.iterations());
}
BENCHMARK(BM_DragonBonesFrame);

void BM_SpineFrame(benchmark::State& state) {
    Host::TestLoop loop;
    auto page = Host::Texture::Create(16, 16, Host::TextureFormat::RGBA32, false);
    page->SetName("bench");
    auto asset = std::make_shared<SpineSkeletonDataAsset>();
    asset->atlas = MakeSpineAtlasAsset(SpineAtlasText, {page}, Host::Material::Create(SkeletalShader()), "bench");
    asset->skeleton = ReadSpineSkeleton(SpineDocument(), "bench", 1);
    std::vector<std::shared_ptr<Host::GameObject>> objects;
    // Plain pointers to components that belong to the game objects above, so objects must keep its
    // entries as long as these are used.
    std::vector<SkeletonAnimation*> animations;
    for (int i = 0; i < Armatures; ++i) {
        objects.push_back(SkeletonAnimation::NewSkeletonAnimationGameObject(asset));
        animations.push_back(objects.back()->GetComponent<SkeletonAnimation>());
        // The start offset is written straight into the track entry, where the DragonBones
        // benchmark advances its displays to it. Looping has to be on, or the walk would end after
        // 2 s and later frames would measure a still pose.
        animations.back()->State().SetAnimation(0, "walk", true)->trackTime = 0.1f * static_cast<float>(i);
    }
    for (auto* a : animations) a->Advance(Dt); // warm
    Bench::AllocationScope allocations;
    for (auto _ : state)
        for (auto* a : animations) a->Advance(Dt);
    state.counters["allocs/frame"] = allocations.PerIteration(state.iterations());
}
BENCHMARK(BM_SpineFrame);

// The bone math alone of the DragonBones frame: setup pose, the animation applied, world transforms.
void BM_DragonBonesPose(benchmark::State& state) {
    auto file = ReadDragonBonesFile(DragonBonesDocument(), "bench", 1);
    // A reference into the data held by file, which must therefore outlive the loop. The result is
    // dereferenced unchecked, so the name has to be the one DragonBonesDocument writes.
    const AnimationData& walk = *file->armatures[0]->FindAnimation("walk");
    std::vector<std::unique_ptr<Skeleton>> skeletons;
    std::vector<float> clock(Armatures);
    for (int i = 0; i < Armatures; ++i) {
        skeletons.push_back(std::make_unique<Skeleton>(file->armatures[0]));
        clock[i] = 0.1f * static_cast<float>(i);
    }
    Bench::AllocationScope allocations;
    for (auto _ : state)
        for (int i = 0; i < Armatures; ++i) {
            clock[i] = std::fmod(clock[i] + Dt, walk.duration);
            skeletons[i]->ResetPose();
            skeletons[i]->Apply(walk, clock[i], 1);
            // World transforms are products of the local ones, so they come last, once the
            // animation has written the pose.
            skeletons[i]->UpdateWorldTransform();
        }
    state.counters["allocs/frame"] = allocations.PerIteration(state.iterations());
}
BENCHMARK(BM_DragonBonesPose);

// The same for Spine: the animation state moved on and applied, world transforms.
void BM_SpinePose(benchmark::State& state) {
    std::shared_ptr<const SkeletonData> data = ReadSpineSkeleton(SpineDocument(), "bench", 1);
    std::vector<std::unique_ptr<Skeleton>> skeletons;
    std::vector<std::unique_ptr<SpineAnimationState>> states;
    for (int i = 0; i < Armatures; ++i) {
        skeletons.push_back(std::make_unique<Skeleton>(data));
        states.push_back(std::make_unique<SpineAnimationState>(data));
        states.back()->SetAnimation(0, "walk", true)->trackTime = 0.1f * static_cast<float>(i);
    }
    Bench::AllocationScope allocations;
    for (auto _ : state)
        for (int i = 0; i < Armatures; ++i) {
            // State i always drives skeleton i: the time moves on first, then the pose is written,
            // then the world transforms are derived from it.
            states[i]->Update(Dt);
            states[i]->Apply(*skeletons[i]);
            skeletons[i]->UpdateWorldTransform();
        }
    state.counters["allocs/frame"] = allocations.PerIteration(state.iterations());
}
BENCHMARK(BM_SpinePose);

// The same work on plain arrays: per bone its sampled timelines, a local matrix and the parent
// product; with the mesh, per slot a quad's four corners through its bone with their texture
// coordinates, colours and indices, as a renderer needs them.
void BM_BareBoneLoop(benchmark::State& state) {
    const bool withMesh = state.range(0) != 0;
    // A 2x2 matrix and an offset: a point (u, v) goes to (a * u + b * v + x, c * u + d * v + y).
    struct Bone {
        float a, b, c, d, x, y;
    };
    std::vector<float> times(Keys), rot(Keys), tx(Keys), ty(Keys);
    // The keys of both documents: times 0 to 2 s in steps of 0.5, and the same turns and offsets.
    for (int k = 0; k < Keys; ++k) times[k] = 0.5f * k, rot[k] = (k % 2) * 20.0f - 10, tx[k] = k, ty[k] = -k;
    std::vector<Bone> world(Armatures * Bones);
    // Per quad, four corners take 12 position floats, 8 texture coordinates and 16 colour values,
    // and two triangles take 6 indices. All of it is sized before the loop, which itself allocates
    // nothing.
    std::vector<float> clock(Armatures), out(Armatures * Bones * 12), uv(Armatures * Bones * 8), colors(Armatures * Bones * 16);
    std::vector<std::uint32_t> indices(Armatures * Bones * 6);
    const float quadUv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    for (int i = 0; i < Armatures; ++i) clock[i] = 0.1f * i;
    const float corners[8] = {-8, -8, 8, -8, 8, 8, -8, 8};
    for (auto _ : state) {
        for (int arm = 0; arm < Armatures; ++arm) {
            // The clock runs on and only t wraps: a clock at 2.1 samples at about 0.1. This keeps
            // t in [0, 2), within the key times.
            float t = std::fmod(clock[arm] += Dt, 2.0f);
            // Each bone's two timelines are sampled on their own, as the runtimes do.
            auto sample = [&](const std::vector<float>& values) {
                // The last key at or before t. For t = 0.6 that is key 1, next is 2 and f is 0.1 /
                // 0.5 = 0.2, so the turn is 10 + (-10 - 10) * 0.2 = 6 degrees. The test for next
                // == at avoids dividing by zero at the last key.
                auto at = std::upper_bound(times.begin(), times.end(), t) - times.begin() - 1;
                auto next = std::min<long>(at + 1, Keys - 1);
                float f = next == at ? 0 : (t - times[at]) / (times[next] - times[at]);
                return std::pair{values[at] + (values[next] - values[at]) * f, f};
            };
            for (int i = 0; i < Bones; ++i) {
                // The keys are offsets, so the setup pose is added: 3 degrees here and 5 to x
                // below. The factor turns degrees into radians.
                float r = (3 + sample(rot).first) * 0.0174533f;
                auto [x, f] = sample(tx);
                x += 5;
                float y = sample(ty).first;
                (void)f;
                // (la, lc) is the bone's x axis and (lb, ld) its y axis, a quarter turn further
                // on. Deriving the second from the first would save two trigonometric calls and
                // make the baseline cheaper.
                float la = std::cos(r), lc = std::sin(r), lb = std::cos(r + 1.5707963f), ld = std::sin(r + 1.5707963f);
                Bone& w = world[arm * Bones + i];
                if (i == 0) w = {la, lb, lc, ld, x, y};
                else {
                    // Already computed in this frame, since bones run in index order and a
                    // parent's index is lower.
                    const Bone& p = world[arm * Bones + (i - 1) / 2];
                    // Parent times local, in that order. With a parent at (5, 0) turned by 90
                    // degrees, a child at x = 5, y = 0 lands at (5, 5).
                    w = {p.a * la + p.b * lc, p.a * lb + p.b * ld, p.c * la + p.d * lc, p.c * lb + p.d * ld,
                         p.a * x + p.b * y + p.x, p.c * x + p.d * y + p.y};
                }
                if (!withMesh) continue;
                // The quad's number across all armatures, which places it in every buffer: bone 0
                // of armature 1 is quad 50 and its positions start at 600.
                const int q = arm * Bones + i;
                float* o = &out[q * 12];
                for (int k = 0; k < 4; ++k) {
                    o[3 * k] = w.a * corners[2 * k] + w.b * corners[2 * k + 1] + w.x;
                    // Only the written vertex has y negated; the bone keeps its own sign, which
                    // its children build on. Under an identity bone, corner (-8, -8) becomes (-8,
                    // 8, 0).
                    o[3 * k + 1] = -(w.c * corners[2 * k] + w.d * corners[2 * k + 1] + w.y);
                    o[3 * k + 2] = 0;
                }
                std::copy(quadUv, quadUv + 8, &uv[q * 8]);
                std::fill(&colors[q * 16], &colors[q * 16] + 16, 1.0f);
                const std::uint32_t quad[6] = {0, 1, 2, 2, 3, 0};
                // Indices count vertices, four to a quad: quad 3 gets 12, 13, 14, 14, 15, 12.
                for (int k = 0; k < 6; ++k) indices[q * 6 + k] = static_cast<std::uint32_t>(q * 4) + quad[k];
            }
        }
        // Nothing else reads the results, so without these calls the compiler could drop the work
        // being measured.
        benchmark::DoNotOptimize(world.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(indices.data());
    }
}
BENCHMARK(BM_BareBoneLoop)->ArgName("mesh")->Arg(0)->Arg(1);

// The runtime data alone: reading both parsed maps and building the armature.
void BM_BuildRuntimeData(benchmark::State& state) {
    Host::TestLoop loop;
    // Both maps are made once, outside the timing, and only read in the loop.
    auto armature = std::make_shared<const Json>(DragonBonesDocument());
    auto atlas = std::make_shared<const Json>(AtlasDocument());
    int n = 0;
    for (auto _ : state) {
        auto file = ReadDragonBonesFile(*armature, "bench", 1);
        auto pages = ReadDragonBonesAtlas(*atlas, "bench", 1);
        pages->pages[0].material = Host::Material::Create(SkeletalShader());
        ArmatureDisplay display(file->armatures[0], {pages}, nullptr);
        benchmark::DoNotOptimize(display.Object());
        // The step is inside the timed loop, so its cost is spread over 64 iterations.
        if (++n % 64 == 0) loop.Step();
    }
}
BENCHMARK(BM_BuildRuntimeData);

// A node built by the factory from cached maps, as a rebuilt stage object does, and destroyed.
void BM_RebuildNodeFromCachedMaps(benchmark::State& state) {
    Host::TestLoop loop;
    Quillora::Player::StageScene scene = Quillora::Player::StageScene::Create();
    // Answers every request with the one loader filled below, whatever paths are asked for, so no
    // file is read.
    struct Assets : Quillora::Player::AssetSource {
        DragonbonesNode::Loader loader;
        Quillora::Player::AssetLoader* GetLoader(const std::vector<std::string>&) override { return &loader; }
    } assets;
    assets.loader.asset = std::make_shared<DragonbonesNode::DragonBonesData>();
    assets.loader.asset->armature = std::make_shared<const Json>(DragonBonesDocument());
    assets.loader.asset->atlases.emplace_back(std::make_shared<const Json>(AtlasDocument()),
                                              Host::Texture::Create(16, 16, Host::TextureFormat::RGBA32, false));
    auto description = std::make_shared<DragonbonesNode::Description>();
    description->id = "bench";
    description->path = "bench_ske.json";
    description->layer = "bg";
    auto layer = Host::GameObject::Create("layer");
    struct Parent : Quillora::Player::Scene2DNodes::TransformNodeInstance {
        Host::GameObject* layerObject;
        explicit Parent(Host::GameObject* o) : TransformNodeInstance("parent", nullptr), layerObject(o) {}
        // Any layer name gets the same object. The pointer is borrowed, and layer is declared
        // before parent so that it outlives it.
        Host::GameObject* GetOrAdd(std::string_view) override { return layerObject; }
    } parent(layer.get());
    int n = 0;
    for (auto _ : state) {
        auto* node = scene.dragonbonesNodes->Create(assets, description, parent);
        benchmark::DoNotOptimize(node);
        // Keeping nothing destroys the node just made, so node must not be used after this, and
        // each pass starts with an empty parent.
        parent.PruneTo({});
        if (++n % 64 == 0) loop.Step();
    }
}
BENCHMARK(BM_RebuildNodeFromCachedMaps);

} // namespace
