// Stage commands, transitions and the live description update.
//
// A steady frame of 20 objects of 10 images with moves, colour lerps, a camera follow and a shake
// running (the timeline's advance, the stage update and the render) against the same stage
// standing still: no allocation per frame and at most 1.5 times the still frame.
//
// RenderTo of the stage at 1280 x 720 against the scene camera rendering the same stage into a
// target directly: at most 1.2 times; and 30 frames of a transition that captures the live stage
// every frame use no new target after the first capture.
//
// IsEqual of two 200-node descriptions against serialising both to JSON text with nlohmann-json.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/render/RenderTarget.h"
#include "host/render/Texture.h"
#include "host/window/RenderTestLoop.h"
#include "player/engine/Timeline.h"
#include "player/stage/AnchorNode.h"
#include "player/stage/ImageNode.h"
#include "player/stage/Scene2D.h"
#include "player/stage/SceneTransitions.h"
#include "player/stage/StageRecords.h"
#include "player/stage/StageScene.h"
#include "player/stage/TransformNode.h"
#include "resources/AssetCache.h"
#include "resources/TextureLoader.h"
#include "support/AllocationCounter.h"

namespace {

using namespace Quillora::Player;
using Scene2DNodes::ImageNode;
using Scene2DNodes::TransformNode;
namespace Cmd = Quillora::Player::Commands::Scene2D;
namespace ST = Quillora::Player::Commands::SceneTransition;

// Textures by name, as a loaded cache hands them out.
struct Textures : AssetSource {
    TextureLoader loader;
    Textures() {
        auto t = Host::Texture::Create(8, 8, Host::TextureFormat::RGBA32, false);
        t->LoadRawTextureData(std::vector<std::uint8_t>(8 * 8 * 4, 200));
        loader.asset = t;
    }
    AssetLoader* GetLoader(const std::vector<std::string>&) override { return &loader; }
};

constexpr int Objects = 20;
constexpr int ImagesPerObject = 10;

// Canvas w x h, two layers, `Objects` objects of images spread over it, each with an anchor.
CommandList InstallStage(int w, int h) {
    Drama::Scene2DData data;
    data.width = w;
    data.height = h;
    auto back = std::make_shared<LayerDescription>();
    back->name = "back";
    back->influence = 0.5f;
    auto front = std::make_shared<LayerDescription>();
    front->name = "front";
    data.layers = std::vector{back, front};
    data.descriptions.emplace();
    CommandList block;
    for (int o = 0; o < Objects; ++o) {
        auto group = std::make_shared<TransformNode::Description>();
        group->id = "object" + std::to_string(o);
        for (int k = 0; k < ImagesPerObject; ++k) {
            auto image = std::make_shared<ImageNode::Description>();
            image->id = group->id + "." + std::to_string(k);
            image->path = "t";
            image->layer = k % 2 ? "front" : "back";
            image->x = static_cast<float>((o * 37 + k * 11) % (w - 32));
            image->y = static_cast<float>((o * 53 + k * 29) % (h - 32));
            image->w = image->h = 32;
            group->AddChild(image);
        }
        auto anchor = std::make_shared<Scene2DNodes::AnchorNode::Description>();
        anchor->id = group->id + ".anchor";
        anchor->layer = "front";
        anchor->x = 16;
        group->AddChild(anchor);
        data.descriptions->push_back(group);
        auto add = std::make_shared<Cmd::AddObject>();
        add->objectID = group->id;
        add->descriptionID = group->id;
        block.push_back(add);
    }
    Scene2D::Install(data);
    return block;
}

// Lerps that run for the whole benchmark: half the objects move, a quarter change colour, the
// camera follows object 0's anchor and shakes.
// kinds: 1 moves, 2 colours, 4 the follow, 8 the shake.
void AddLerps(CommandList& block, int kinds) {
    constexpr float Long = 100000;
    for (int o = 0; o < Objects; ++o) {
        std::string id = "object" + std::to_string(o);
        if (o % 2 == 0 && (kinds & 1)) {
            auto move = std::make_shared<Cmd::MoveObjectXY>();
            move->objectID = id;
            move->x = 100, move->y = 50, move->time = Long, move->easing = Easing::InOutQuad;
            block.push_back(move);
        }
        if (o % 4 == 1 && (kinds & 2)) {
            auto color = std::make_shared<Cmd::SetObjectColor>();
            color->objectID = id;
            color->r = 0.2f, color->saturation = 0.5f, color->time = Long;
            block.push_back(color);
        }
    }
    auto follow = std::make_shared<Cmd::CameraFollow>();
    follow->targetID = "object0";
    follow->anchor = "object0.anchor";
    follow->time = Long;
    if (kinds & 4) block.push_back(follow);
    auto shake = std::make_shared<Cmd::ShakeCamera>();
    shake->layers = {"back", "front"};
    shake->amountX = 4, shake->amountY = 2, shake->time = Long;
    if (kinds & 8) block.push_back(shake);
}

// The stage's scene with the objects' block scheduled on timeline and started.
struct PlayingStage {
    StageScene scene;
    Textures textures;
    CommandList block;
    Timeline timeline;

    PlayingStage(int w, int h, int lerpKinds) {
        ClearInternedIds();
        scene = StageScene::Create();
        block = InstallStage(w, h);
        if (lerpKinds != 0) AddLerps(block, lerpKinds);
        for (const auto& c : block) scene.stage->Apply(timeline, c, textures);
        scene.stage->OnTimelineStart(timeline, block, textures);
        timeline.Tick(0.001f);
    }
};

void BM_StageFrame20Objects(benchmark::State& state) {
    Host::RenderTestLoop loop(640, 360);
    if (!loop.GetWindow()) {
        state.SkipWithError("no GLES 3 device");
        return;
    }
    PlayingStage playing(640, 360, static_cast<int>(state.range(0)));
    Timeline& timeline = playing.timeline;
    StageScene& scene = playing.scene;
    for (int i = 0; i < 3; ++i) {
        timeline.Tick(1 / 60.0f);
        scene.stage->UpdateModule(1 / 60.0f);
        Host::Graphics::RenderFrame();
    }
    glFinish();
    Bench::AllocationScope allocations;
    for (auto _ : state) {
        timeline.Tick(1 / 60.0f);
        scene.stage->UpdateModule(1 / 60.0f);
        Host::Graphics::RenderFrame();
        glFinish();
    }
    state.counters["allocs/frame"] = allocations.PerIteration(state.iterations());
}
BENCHMARK(BM_StageFrame20Objects)->Arg(0)->Arg(15)->ArgName("lerps")->Unit(benchmark::kMicrosecond);

// The stage at 1280 x 720 rendered into a target: through RenderTo (0) or by the scene camera
// alone (1).
void BM_RenderToTexture(benchmark::State& state) {
    Host::RenderTestLoop loop(1280, 720);
    if (!loop.GetWindow()) {
        state.SkipWithError("no GLES 3 device");
        return;
    }
    PlayingStage playing(1280, 720, 0);
    StageScene& scene = playing.scene;
    scene.stage->UpdateModule(0);
    Host::RenderTargetPtr target = Host::RenderTarget::Create(1280, 720, Host::RenderTargetFormat::RGB565);
    const bool bare = state.range(0) != 0;
    for (int i = 0; i < 3; ++i) scene.stage->RenderTo(target.get());
    glFinish();
    for (auto _ : state) {
        if (bare) {
            scene.sceneRenderCamera->SetTargetTexture(target);
            scene.sceneRenderCamera->Render();
            scene.sceneRenderCamera->SetTargetTexture(nullptr);
        } else {
            scene.stage->RenderTo(target.get());
        }
        glFinish();
    }
    Host::RenderTarget::Destroy(target);
}
BENCHMARK(BM_RenderToTexture)->Arg(0)->Arg(1)->ArgName("bare")->Unit(benchmark::kMicrosecond);

// 30 frames of a water-drop transition, which captures the live stage every frame.
void BM_LiveTransition30Frames(benchmark::State& state) {
    Host::RenderTestLoop loop(1280, 720);
    if (!loop.GetWindow()) {
        state.SkipWithError("no GLES 3 device");
        return;
    }
    ClearInternedIds();
    StageScene scene = StageScene::Create();
    CommandList block = InstallStage(1280, 720);
    auto drop = std::make_shared<ST::WaterDrop>();
    drop->startTime = 0.01f;
    drop->time = 1;
    block.push_back(drop);
    Textures textures;
    std::set<const Host::RenderTarget*> targets;
    for (auto _ : state) {
        Timeline timeline;
        for (const auto& c : block) {
            scene.stage->Apply(timeline, c, textures);
            scene.transitions->Apply(timeline, c, textures);
        }
        scene.stage->OnTimelineStart(timeline, block, textures);
        scene.transitions->OnTimelineStart(timeline, block, textures);
        for (int frame = 0; frame < 30; ++frame) {
            timeline.Tick(1 / 30.0f);
            for (const auto& t : scene.transitions->PendingTargets()) targets.insert(t.get());
            Host::Graphics::RenderFrame();
        }
        glFinish();
    }
    // The start image and one live capture, reused from the pool frame after frame.
    state.counters["targets"] = static_cast<double>(targets.size());
}
BENCHMARK(BM_LiveTransition30Frames)->Unit(benchmark::kMillisecond);

// A description of 200 nodes: 40 groups of four images.
NodeDescriptionPtr BigDescription() {
    auto root = std::make_shared<TransformNode::Description>();
    root->id = "root";
    for (int g = 0; g < 40; ++g) {
        auto group = std::make_shared<TransformNode::Description>();
        group->id = "g" + std::to_string(g);
        group->x = static_cast<float>(g) * 1.5f;
        for (int k = 0; k < 4; ++k) {
            auto image = std::make_shared<ImageNode::Description>();
            image->id = group->id + "." + std::to_string(k);
            image->path = "images/part" + std::to_string(k) + ".png";
            image->layer = "front";
            image->x = static_cast<float>(k) * 10.25f, image->y = 3.5f, image->w = 64, image->h = 32.75f;
            group->AddChild(image);
        }
        root->AddChild(group);
    }
    return root;
}

nlohmann::json ToJson(const NodeDescription& d) {
    nlohmann::json j;
    j["id"] = d.id;
    if (auto* group = dynamic_cast<const TransformNode::Description*>(&d)) {
        j["x"] = group->x, j["y"] = group->y, j["scale"] = group->scale;
        nlohmann::json children = nlohmann::json::array();
        if (group->children)
            for (const auto& c : *group->children) children.push_back(ToJson(*c));
        j["children"] = std::move(children);
    } else if (auto* image = dynamic_cast<const ImageNode::Description*>(&d)) {
        j["path"] = image->path, j["layer"] = image->layer, j["x"] = image->x, j["y"] = image->y;
        j["w"] = image->w, j["h"] = image->h, j["r"] = image->r, j["g"] = image->g, j["b"] = image->b;
        j["a"] = image->a, j["blendMode"] = static_cast<int>(image->blendMode);
    }
    return j;
}

void BM_IsEqual200Nodes(benchmark::State& state) {
    RegisterStageRecords();
    NodeDescriptionPtr a = BigDescription(), b = BigDescription();
    for (auto _ : state) benchmark::DoNotOptimize(Scene2D::IsEqual(a, b));
}
BENCHMARK(BM_IsEqual200Nodes)->Unit(benchmark::kMicrosecond);

void BM_BareJsonTexts200Nodes(benchmark::State& state) {
    NodeDescriptionPtr a = BigDescription(), b = BigDescription();
    for (auto _ : state) benchmark::DoNotOptimize(ToJson(*a).dump() == ToJson(*b).dump());
}
BENCHMARK(BM_BareJsonTexts200Nodes)->Unit(benchmark::kMicrosecond);

} // namespace
