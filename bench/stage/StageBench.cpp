// The stage's frame: 500 image nodes in 10 objects on one layer, each object's first 25 images on
// one texture and the last 25 on another, so that in depth order there are 20 runs of equal
// texture and material. The stage's per-frame update and the renderer (scene walk, sorting,
// batching, vertex transform, 20 draw calls) against a bare GL loop that transforms the same 500
// quads into one preallocated vertex array and issues the same 20 draws. Both wait for the GPU at
// the end of the frame. The stage's frame should allocate nothing and cost at most twice the bare
// loop. The same frame with every image a scrolling image (one shader-vector write per material
// and frame on top) should also allocate nothing and cost at most 1.2 times the plain images.
//
// A block start of 20 objects of 50 image nodes: preparing and starting the same block again
// creates no node and loads no file (counters per block after the first).

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <vector>

#include "host/core/GameObject.h"
#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/render/Image.h"
#include "host/window/RenderTestLoop.h"
#include "player/engine/Timeline.h"
#include "player/stage/ImageNode.h"
#include "player/stage/ImageScrollNode.h"
#include "player/stage/Scene2D.h"
#include "player/stage/StageScene.h"
#include "player/stage/TransformNode.h"
#include "resources/AssetCache.h"
#include "resources/ResourceProvider.h"
#include "resources/TextureLoader.h"
#include "support/AllocationCounter.h"
#include "support/BareQuads.h"

namespace {

using namespace Quillora::Player;
using Scene2DNodes::ImageNode;
using Scene2DNodes::TransformNode;
namespace Cmd = Quillora::Player::Commands::Scene2D;

constexpr int Size = 256;
constexpr int PerObject = 50;

struct Quad {
    float x, y, w, h;
    int texture;
};

// Object o's image k: a small quad spread over the canvas; the first half on texture 0.
Quad QuadOf(int o, int k) {
    return {static_cast<float>((o * 23 + k * 37) % 232), static_cast<float>((o * 41 + k * 53) % 232), 16, 16,
            k < PerObject / 2 ? 0 : 1};
}

std::vector<std::uint8_t> Pixels(std::uint8_t shade) { return std::vector<std::uint8_t>(8 * 8 * 4, shade); }

// PNG files served from memory, counting every read.
class CountingProvider : public ResourceProvider {
public:
    std::map<std::string, ByteArray> files;
    int reads = 0;

protected:
    void LoadDataImplementation(const std::string& name, BytesCallback onLoaded) override {
        ++reads;
        auto it = files.find(name);
        if (it == files.end()) return onLoaded(std::nullopt);
        onLoaded(it->second);
    }
};

ByteArray Png(std::uint8_t shade) {
    Host::Image image;
    image.width = image.height = 8;
    image.rgba = Pixels(shade);
    std::string path = "/tmp/quillora-stage-bench.png";
    image.WritePng(path);
    FILE* f = std::fopen(path.c_str(), "rb");
    ByteArray bytes;
    int c;
    while (f && (c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
    if (f) std::fclose(f);
    std::remove(path.c_str());
    return bytes;
}

// The two textures as the current provider's files; a fresh id table.
std::shared_ptr<CountingProvider> InstallTextures() {
    auto provider = std::make_shared<CountingProvider>();
    provider->files["a.png"] = Png(255);
    provider->files["b.png"] = Png(128);
    ResourceProvider::SetProvider(provider);
    ClearInternedIds();
    return provider;
}

// The scene data of `objects` objects of 50 images each, and the block that shows them all.
struct Scene {
    Drama::Scene2DData data;
    CommandList block;
};

Scene MakeScene(int objects, bool scrolling = false) {
    Scene scene;
    scene.data.width = Size;
    scene.data.height = Size;
    auto layer = std::make_shared<LayerDescription>();
    layer->name = "main";
    scene.data.layers = std::vector{layer};
    scene.data.descriptions.emplace();
    for (int o = 0; o < objects; ++o) {
        auto group = std::make_shared<TransformNode::Description>();
        group->id = "object" + std::to_string(o);
        for (int k = 0; k < PerObject; ++k) {
            Quad q = QuadOf(o, k);
            auto image = scrolling ? std::make_shared<Scene2DNodes::ImageScrollNode::Description>()
                                   : std::make_shared<ImageNode::Description>();
            if (scrolling) static_cast<Scene2DNodes::ImageScrollNode::Description&>(*image).speedx = 0.5f;
            image->id = group->id + "." + std::to_string(k);
            image->path = q.texture == 0 ? "a.png" : "b.png";
            image->layer = "main";
            image->x = q.x, image->y = q.y, image->w = q.w, image->h = q.h;
            image->r = static_cast<float>(k % 3) / 2;
            group->AddChild(image);
        }
        scene.data.descriptions->push_back(group);
        auto add = std::make_shared<Cmd::AddObject>();
        add->objectID = group->id;
        add->descriptionID = group->id;
        scene.block.push_back(add);
    }
    return scene;
}

// Prepares and starts a block as the engine does: collect into a new cache that adopts the
// previous one, load, schedule, start and fire the time-0 events.
struct BlockPlayer {
    std::shared_ptr<AssetCache> cache;
    std::unique_ptr<Timeline> timeline;

    void Play(Scene2D& stage, const CommandList& block) {
        auto next = std::make_shared<AssetCache>();
        stage.CollectResources(block, *next);
        if (cache) next->Adopt(cache.get(), true);
        next->Load([] {});
        if (cache) cache->UnloadAll();
        cache = next;
        timeline = std::make_unique<Timeline>();
        for (const auto& c : block) stage.Apply(*timeline, c, *cache);
        stage.OnTimelineStart(*timeline, block, *cache);
        timeline->Tick(0.001f);
    }
};

// Counts the nodes the image type makes.
struct CountingImageNode : ImageNode {
    int created = 0;
    Node* Create(AssetSource& assets, const NodeDescriptionPtr& d, Scene2DNodes::TransformNodeInstance& parent) override {
        ++created;
        return ImageNode::Create(assets, d, parent);
    }
};

void BM_StageFrame500Images(benchmark::State& state) {
    Host::RenderTestLoop loop(Size, Size);
    if (!loop.GetWindow()) {
        state.SkipWithError("no GLES 3 device");
        return;
    }
    auto provider = InstallTextures();
    StageScene stageScene = StageScene::Create();
    Scene2D& stage = *stageScene.stage;
    Scene scene = MakeScene(10, state.range(1) != 0);
    Scene2D::Install(scene.data);
    BlockPlayer player;
    player.Play(stage, scene.block);
    std::vector<ObjectRoot*> roots;
    for (const auto& entry : *stage.Objects()) roots.push_back(entry.object->root.get());

    bool moving = state.range(0) != 0;
    for (int i = 0; i < 3; ++i) { // upload, compile, grow buffers
        stage.UpdateModule(1 / 60.0f);
        Host::Graphics::RenderFrame();
    }
    glFinish();
    Bench::AllocationScope allocations;
    float t = 0;
    for (auto _ : state) {
        if (moving) {
            t += 0.01f;
            for (std::size_t i = 0; i < roots.size(); ++i)
                roots[i]->SetXY(std::sin(t + static_cast<float>(i)) * 4, 0);
        }
        stage.UpdateModule(1 / 60.0f);
        Host::Graphics::RenderFrame();
        glFinish();
    }
    state.counters["allocs/frame"] = allocations.PerIteration(state.iterations());
    state.counters["drawcalls"] = stageScene.mainCamera->Queue().DrawCalls();
    state.counters["runs"] = 20;
    ResourceProvider::SetProvider(nullptr);
}
BENCHMARK(BM_StageFrame500Images)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"moving", "scrolling"});

void BM_BareGlLoop500Quads20Runs(benchmark::State& state) {
    Host::RenderTestLoop loop(Size, Size);
    if (!loop.GetWindow()) {
        state.SkipWithError("no GLES 3 device");
        return;
    }
    constexpr int Objects = 10, Count = Objects * PerObject;
    Bench::BareQuads bare(Count);
    GLuint textures[2];
    glGenTextures(2, textures);
    for (int i = 0; i < 2; ++i) {
        auto px = Pixels(i == 0 ? 255 : 128);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    // The layer maps the canvas onto the view as the stage does.
    float s = 2 * StageScene::OrthographicSize / Size;
    Host::Mat4 viewProjection = Host::Mat4::Ortho(-StageScene::OrthographicSize, StageScene::OrthographicSize,
                                                  -StageScene::OrthographicSize, StageScene::OrthographicSize, -1000,
                                                  1000);
    Host::Mat4 layer = Host::Mat4::TRS({-0.5f * s * Size, -0.5f * s * Size, 10}, {}, {s, s, 1});
    std::vector<Host::Mat4> objectMatrices(Objects);
    bool moving = state.range(0) != 0;
    float t = 0;
    for (auto _ : state) {
        if (moving) t += 0.01f;
        for (int o = 0; o < Objects; ++o) {
            float dx = moving ? std::sin(t + static_cast<float>(o)) * 4 : 0;
            objectMatrices[static_cast<std::size_t>(o)] =
                layer * Host::Mat4::TRS({dx, 0, -static_cast<float>(o)}, {}, {1, 1, 1});
            const Host::Mat4& m = objectMatrices[static_cast<std::size_t>(o)];
            for (int k = 0; k < PerObject; ++k) {
                Quad q = QuadOf(o, k);
                int i = o * PerObject + k;
                float z = -static_cast<float>(k) / PerObject;
                const float corners[4][2] = {{q.x, q.y}, {q.x + q.w, q.y}, {q.x, q.y + q.h}, {q.x + q.w, q.y + q.h}};
                for (int c = 0; c < 4; ++c) {
                    Host::Vec3 w = m.MultiplyPoint({corners[c][0], corners[c][1], z});
                    bare.vertices[static_cast<std::size_t>(i * 4 + c)] = {
                        w.x, w.y, w.z, static_cast<float>(c & 1), static_cast<float>(c >> 1),
                        static_cast<std::uint8_t>(k % 3 * 127), 255, 255, 255, 1};
                }
                static constexpr std::uint32_t quad[6] = {0, 2, 1, 2, 3, 1};
                for (int c = 0; c < 6; ++c)
                    bare.indices[static_cast<std::size_t>(i * 6 + c)] = static_cast<std::uint32_t>(i * 4) + quad[c];
            }
        }
        bare.Begin(viewProjection.m);
        // Back to front: objects from the deepest, each a run per texture.
        for (int o = 0; o < Objects; ++o)
            for (int run = 0; run < 2; ++run) {
                glBindTexture(GL_TEXTURE_2D, textures[run]);
                bare.Draw(static_cast<std::size_t>(o * PerObject + run * PerObject / 2), PerObject / 2);
            }
        glFinish();
    }
    state.counters["drawcalls"] = Objects * 2;
    glDeleteTextures(2, textures);
}
BENCHMARK(BM_BareGlLoop500Quads20Runs)->Arg(0)->Arg(1)->ArgName("moving");

void BM_StageBlockStartAgain(benchmark::State& state) {
    Host::TestLoop loop;
    auto provider = InstallTextures();
    StageScene stageScene = StageScene::Create();
    Scene2D& stage = *stageScene.stage;
    CountingImageNode counting;
    Scene2D::UnregisterFactory<ImageNode::Description>(stageScene.imageNodes);
    Scene2D::RegisterFactory<ImageNode::Description>(&counting);
    Scene scene = MakeScene(20);
    Scene2D::Install(scene.data);
    BlockPlayer player;
    player.Play(stage, scene.block);
    int firstNodes = counting.created;
    int firstReads = provider->reads;
    counting.created = 0;
    provider->reads = 0;
    for (auto _ : state) player.Play(stage, scene.block);
    auto blocks = static_cast<double>(state.iterations());
    state.counters["first block nodes"] = firstNodes;
    state.counters["first block loads"] = firstReads;
    state.counters["nodes/block"] = counting.created / blocks;
    state.counters["loads/block"] = provider->reads / blocks;
    Scene2D::UnregisterFactory<ImageNode::Description>(&counting);
    ResourceProvider::SetProvider(nullptr);
}
BENCHMARK(BM_StageBlockStartAgain);

} // namespace
