/*
 * Checks how video nodes load, size, tint, show and tear down their picture, mostly without
 * decoding anything. The player's backend factory is replaced so that each new player gets a
 * StillBackend, whose first tick supplies a texture and so lets the node build its quad. Tests
 * therefore make a node, look at it while it is still waiting, step the loop and look again. The
 * golden test instead decodes one real frame and feeds that still picture through the same path.
 * The backend choice is global, so whoever replaces it has to reset it.
 */
#include <gtest/gtest.h>

#include <map>

#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "host/render/Camera.h"
#include "host/render/Mesh.h"
#include "host/render/Renderer.h"
#include "host/render/VideoShader.h"
#include "host/storage/Storage.h"
#include "host/window/RenderTestLoop.h"
#include "platform/video/EngineVideoBackend.h"
#include "platform/video/NativeVideoPlayer.h"
#include "player/stage/Scene2D.h"
#include "player/stage/StageSpawners.h"
#include "player/stage/VideoNode.h"
#include "resources/AssetCache.h"
#include "support/Golden.h"
#include "support/MemoryProvider.h"
#include "support/TempDir.h"
#include "videogen/VideoGen.h"

namespace Quillora::Testing {
namespace {

using Player::Scene2DNodes::TransformNodeInstance;
using Player::Scene2DNodes::VideoNode;
using Player::Tellcore::IVideoBackend;
using Player::Tellcore::NativeVideoPlayer;
namespace VG = VideoGen;

// A backend that is ready on its first tick with a texture of the size it was made with (or the
// texture it was given), and remembers how it was loaded.
struct StillBackend : IVideoBackend {
    int width, height;
    // The texture is null until the first tick, which is also how readiness is told. The still
    // belongs to the test and can be shared by several backends in turn.
    Host::TexturePtr texture, still;
    bool acceptData = true;
    // Both pointers lead to variables of the test, since the player owns the backend and the test
    // has no other way to look inside. Those variables must outlive each backend made with them.
    std::string* loadedWith;
    bool* playing;
    StillBackend(int w, int h, Host::TexturePtr s, std::string* log, bool* play)
        : width(w), height(h), still(std::move(s)), loadedWith(log), playing(play) {}
    Host::TexturePtr Texture() override { return texture; }
    bool LoadLocal(const std::string& path, bool loop) override {
        *loadedWith = "path " + path + (loop ? " loop" : "");
        return true;
    }
    // Refusing URLs means that a node which took this way by mistake would get no video, and its
    // test would fail.
    bool LoadUrl(const std::string&, bool) override { return false; }
    bool LoadData(std::span<const std::uint8_t> data, bool loop) override {
        *loadedWith = "bytes " + std::to_string(data.size()) + (loop ? " loop" : "");
        return acceptData;
    }
    bool IsReady() override { return texture != nullptr; }
    void SetVolume(float) override {}
    void Play() override { *playing = true; }
    void Pause() override { *playing = false; }
    void Stop() override { *playing = false; }
    void Tick() override {
        // The texture is made once and kept by later ticks, so tests can compare the material's
        // texture with the player's by pointer.
        if (!texture) texture = still ? still : Host::Texture::Create(width, height, Host::TextureFormat::RGBA32, false);
    }
    void Close() override {
        // Only a texture made here is destroyed; a still from outside must survive for the next
        // node. Clearing the pointer makes a second Close harmless.
        if (texture && texture != still) Host::Texture::Destroy(texture);
        texture = nullptr;
    }
    const char* TypeName() const override { return "StillBackend"; }
};

// Video data by name, as a loaded asset cache hands it out.
struct VideoAssets : Player::AssetSource {
    std::map<std::string, std::unique_ptr<VideoNode::Loader>> loaders;
    void Add(const std::string& name, VideoNode::VideoData data) {
        auto loader = std::make_unique<VideoNode::Loader>();
        // The asset is put into the loader directly and Load is not run, so the node finds its
        // data as if loading had already finished.
        loader->asset = std::make_shared<VideoNode::VideoData>(std::move(data));
        loaders[name] = std::move(loader);
    }
    Player::AssetLoader* GetLoader(const std::vector<std::string>& names) override {
        // Only a request for exactly one name can match. Several names, none or an unknown one
        // give null, which is how a test gets a node without data.
        auto it = names.size() == 1 ? loaders.find(names[0]) : loaders.end();
        return it == loaders.end() ? nullptr : it->second.get();
    }
};

// A provider with local files for some names.
struct LocalProvider : MemoryProvider {
    std::map<std::string, std::string> local;
    bool TryGetLocalPathImplementation(const std::string& name, std::string& path) override {
        auto it = local.find(name);
        // A name that is not listed answers false even if its bytes are in files, and that is what
        // sends the stream loader on to read the bytes.
        if (it == local.end()) return false;
        path = it->second;
        return true;
    }
};

// Writes down which loader type was asked for and under which names, in order, and loads nothing.
// A call that sets a keep limit fails the test on the spot.
struct Requests : Player::ResourceCollector {
    std::vector<std::pair<std::type_index, std::vector<std::string>>> added;
    void AddRequest(std::type_index type, const LoaderFactory&, const std::vector<std::string>& names) override {
        added.emplace_back(type, names);
    }
    void SetLimit(std::type_index, std::int32_t) override { ADD_FAILURE() << "no keep limit"; }
};

std::shared_ptr<VideoNode::Description> Describe(float x, float y, float w, float h, bool loop = false) {
    VideoNode type;
    auto d = std::static_pointer_cast<VideoNode::Description>(type.MakeDescription("video/clip.mp4", "fg", loop, x, y, w, h));
    // MakeDescription fills in an id of its own choosing. A fixed one lets the tests compare the
    // name of the quad with it.
    d->id = "clip";
    return d;
}

class VideoNodeTest : public ::testing::Test {
protected:
    Host::TestLoop loop;
    TempDir dir{"video"};
    // The factory lambda reads these when a backend is made, not when it is installed, so a test
    // can change them before each Make. While still is null, the backend creates a texture of this
    // size.
    int width = 1280, height = 720;
    Host::TexturePtr still;
    std::string loadedWith;
    bool playing = false;
    VideoAssets assets;
    TransformNodeInstance root{"root", nullptr};
    VideoNode factory;
    std::string file = dir / "clip.mp4";

    void SetUp() override {
        NativeVideoPlayer::SetBackendFactory([this] {
            return std::make_unique<StillBackend>(width, height, still, &loadedWith, &playing);
        });
        // The file has to exist because the player refuses a local path that is gone. Its contents
        // do not matter, as StillBackend never opens it.
        Host::Storage::ReplaceFile(file, std::string_view("not really a video"));
        assets.Add("video/clip.mp4", {nullptr, file});
    }
    // The installed lambda holds this fixture's address, so it must be removed before the fixture
    // goes away.
    void TearDown() override { NativeVideoPlayer::ResetBackendChoice(); }

    VideoNode::Instance* Make(std::shared_ptr<VideoNode::Description> d) {
        // Gives null when the factory makes no node, which the refusal tests rely on. The layer
        // comes from the shared root, so nodes of one test sit side by side under it.
        return dynamic_cast<VideoNode::Instance*>(factory.Create(assets, d, root));
    }
};

TEST_F(VideoNodeTest, PreloadPicksTheLoaderByLoopAndLoadersReadBytesOrHandOverLocalPaths) {
    Requests requests;
    auto empty = Describe(0, 0, 10, 10);
    // Without a path there is nothing to ask for, so no request may appear at all.
    empty->path.clear();
    factory.Preload(requests, *empty);
    EXPECT_TRUE(requests.added.empty());
    // A looping video asks for the loader that reads bytes, a video played once for the stream
    // loader. The two calls come in this order because the checks below go by index.
    factory.Preload(requests, *Describe(0, 0, 10, 10, true));
    factory.Preload(requests, *Describe(0, 0, 10, 10, false));
    ASSERT_EQ(requests.added.size(), 2u);
    EXPECT_EQ(requests.added[0].first, std::type_index(typeid(VideoNode::Loader)));
    EXPECT_EQ(requests.added[1].first, std::type_index(typeid(VideoNode::StreamLoader)));
    EXPECT_EQ(requests.added[1].second, std::vector<std::string>{"video/clip.mp4"});

    auto provider = std::make_shared<LocalProvider>();
    // The first name has both bytes and a local path, the second only bytes. That tells a loader
    // that prefers the path from one that never looks for it.
    provider->files["a.mp4"] = {1, 2, 3};
    provider->files["b.mp4"] = {4, 5};
    provider->local["a.mp4"] = "/videos/a.mp4";
    Player::ResourceProvider::SetProvider(provider);
    struct Case {
        bool stream;
        const char* name;
        std::size_t bytes; // 0: none
        const char* path;  // null: none
    };
    // The plain loader returns the 3 bytes of a.mp4 although a path exists. The stream loader
    // hands over the path and leaves the bytes unset, falls back to 2 bytes for b.mp4, and ends
    // without an asset for the missing name.
    for (const Case& c : std::vector<Case>{{false, "a.mp4", 3, nullptr},
                                           {true, "a.mp4", 0, "/videos/a.mp4"},
                                           {true, "b.mp4", 2, nullptr},
                                           {true, "missing.mp4", 0, nullptr}}) {
        std::unique_ptr<VideoNode::Loader> loader =
            c.stream ? std::make_unique<VideoNode::StreamLoader>() : std::make_unique<VideoNode::Loader>();
        int done = 0;
        loader->Load({c.name}, [&] { ++done; });
        // The callback has to come exactly once, and for a missing name too, or whoever waits for
        // the load would wait forever.
        EXPECT_EQ(done, 1) << c.name;
        const auto& data = loader->asset;
        if (!c.bytes && !c.path) {
            EXPECT_EQ(data, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(data, nullptr) << c.name;
        EXPECT_EQ(data->bytes ? data->bytes->size() : 0, c.bytes) << c.name;
        EXPECT_EQ(data->localPath.value_or(""), c.path ? c.path : "") << c.name;
    }
    // The provider is global, so it is taken out again before other tests run.
    Player::ResourceProvider::SetProvider(nullptr);
}

TEST_F(VideoNodeTest, TheRectangleIsSizedAnchoredAndTrimmedFromTheFirstFrame) {
    struct Case {
        int width, height;
        float x, y, w, h;
        float wantX, wantY, wantW, wantH;
        Host::Vec2 uvMin, uvMax;
    };
    // In these cases a side that is not a multiple of 16 loses 1.5 texels of its range: 1000 at
    // the right end of u, 562 at the low end of v. 1280, 720 and 320 are multiples and keep the
    // full 0 to 1.
    const float u1000 = 1 - 1.5f / 1000, v562 = 1.5f / 562;
    // A side of 0 follows from the video's aspect and is centred on the given point. With h = 10
    // and 1280 x 720, w is 10 * 1280 / 720 = 17.78 and x moves from 100 to 91.11. With w = 100 and
    // 1000 x 562, h is 56.2 and y moves from 20 to -8.1. With both sides given, x and y are the
    // corner and the aspect is ignored.
    for (const Case& c : std::vector<Case>{
             {1280, 720, 100, 50, 0, 10, 100 - 640.0f / 72, 50, 1280.0f / 72, 10, {0, 0}, {1, 1}},
             {1000, 562, 10, 20, 100, 0, 10, 20 - 28.1f, 100, 56.2f, {0, v562}, {u1000, 1}},
             {320, 180, 1, 2, 30, 40, 1, 2, 30, 40, {0, 1.5f / 180}, {1, 1}},
             {320, 180, 5, 6, 0.001f, 0.002f, 5, 6, 0, 0, {0, 1.5f / 180}, {1, 1}}, // stays degenerate
         }) {
        width = c.width;
        height = c.height;
        auto* node = Make(Describe(c.x, c.y, c.w, c.h));
        ASSERT_NE(node, nullptr);
        Host::GameObject* quad = node->GetQuadObject();
        EXPECT_EQ(quad->GetParent(), root.GetOrAdd("fg"));
        EXPECT_EQ(quad->GetName(), "clip");
        // No renderer exists before the first frame, since the size and the trim depend on the
        // video's real dimensions.
        EXPECT_EQ(quad->GetComponent<Host::MeshRenderer>(), nullptr);
        // The flag is shared by all cases, so from the second case on this also needs the previous
        // node to have stopped its video when it was destroyed.
        EXPECT_FALSE(playing);
        loop.Step();
        EXPECT_TRUE(playing); // play was asked for at once and starts at readiness
        auto* renderer = quad->GetComponent<Host::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        const auto& mesh = renderer->GetMesh();
        // The bounds start far outside any value expected here, so the first vertex replaces them
        // all.
        Host::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f}, uvLo{9, 9}, uvHi{-9, -9};
        for (std::size_t i = 0; i < mesh->Vertices().size(); ++i) {
            Host::Vec3 v = mesh->Vertices()[i];
            Host::Vec2 uv = mesh->UV()[i];
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
            uvLo = {std::min(uvLo.x, uv.x), std::min(uvLo.y, uv.y)};
            uvHi = {std::max(uvHi.x, uv.x), std::max(uvHi.y, uv.y)};
        }
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        // The mesh begins at its own origin and the offset is carried by the quad's position,
        // which is why the two are checked apart.
        EXPECT_NEAR(lo.x, 0, 1e-4) << what;
        EXPECT_NEAR(lo.y, 0, 1e-4) << what;
        EXPECT_NEAR(hi.x, c.wantW, 1e-2) << what;
        EXPECT_NEAR(hi.y, c.wantH, 1e-2) << what;
        EXPECT_NEAR(quad->GetLocalPosition().x, c.wantX, 1e-2) << what;
        EXPECT_NEAR(quad->GetLocalPosition().y, c.wantY, 1e-2) << what;
        EXPECT_NEAR(uvLo.x, c.uvMin.x, 1e-6) << what;
        EXPECT_NEAR(uvLo.y, c.uvMin.y, 1e-6) << what;
        EXPECT_NEAR(uvHi.x, c.uvMax.x, 1e-6) << what;
        EXPECT_NEAR(uvHi.y, c.uvMax.y, 1e-6) << what;
        EXPECT_EQ(node->GetMaterial()->GetMainTexture(), node->GetPlayer()->Texture());
        node->Destroy();
    }
    // No " loop" at the end: Describe leaves looping off unless asked, and the flag reached the
    // backend unchanged.
    EXPECT_EQ(loadedWith, "path " + file);
}

TEST_F(VideoNodeTest, SeparateAlphaSetsTheKeywordAndOffsetAndTheBlendIsAlpha) {
    struct Case {
        VideoNode::SeparateAlpha mode;
        bool keyword;
        Host::Vec4 offset;
    };
    // A split frame puts 0.5 into two components of the offset: x and z for alpha on the right, y
    // and w for alpha at the bottom. Such values are exact in binary, so plain equality is enough
    // below.
    for (const Case& c : std::vector<Case>{{VideoNode::SeparateAlpha::Interleaved, false, {1, 1, 0, 0}},
                                           {VideoNode::SeparateAlpha::AlphaOnRight, true, {0.5f, 1, 0.5f, 0}},
                                           {VideoNode::SeparateAlpha::AlphaOnBottom, true, {1, 0.5f, 0, 0.5f}}}) {
        auto d = Describe(0, 0, 10, 10);
        d->separateAlpha = c.mode;
        auto* node = Make(d);
        ASSERT_NE(node, nullptr);
        const auto& m = node->GetMaterial();
        EXPECT_EQ(m->GetShader()->Name(), Host::BuiltinShaders::Video);
        EXPECT_EQ(m->IsKeywordEnabled(Host::BuiltinShaders::SeparateAlphaKeyword), c.keyword);
        Host::Vec4 o = m->GetVector(Host::Shader::PropertyToID(Host::BuiltinShaders::AlphaOffsetProperty));
        EXPECT_EQ(o.x, c.offset.x);
        EXPECT_EQ(o.y, c.offset.y);
        EXPECT_EQ(o.z, c.offset.z);
        EXPECT_EQ(o.w, c.offset.w);
        EXPECT_EQ(m->GetInt("_SrcBlend"), 5);
        EXPECT_EQ(m->GetInt("_DstBlend"), 10);
        EXPECT_EQ(m->GetInt("_BlendOp"), 0);
        node->Destroy();
    }
}

TEST_F(VideoNodeTest, SetColorTintsOnlyItsLayerThroughTheDesaturatedColourAndKeepsAlpha) {
    auto d = Describe(0, 0, 10, 10);
    d->r = 1;
    d->g = 0.5f;
    d->b = 0;
    d->a = 0.75f;
    auto* node = Make(d);
    loop.Step();
    const auto& m = node->GetMaterial();
    node->SetColor("bg", {0.1f, 0.1f, 0.1f, 1}, 0);
    EXPECT_EQ(m->GetColor().g, 0.5f); // another layer: ignored
    // The alpha of 0.2 differs from the description's 0.75 on purpose, to show that a tint leaves
    // alpha alone.
    node->SetColor("fg", {1, 0.5f, 1, 0.2f}, 0);
    // The description's colour 1, 0.5, 0 has the grey value 0.299 + 0.2935 = 0.5925; blue is 0 and
    // adds nothing. Multiplied by the tint 1, 0.5, 1 it gives about 0.593, 0.296, 0.593.
    const float grey = 0.299f + 0.587f * 0.5f;
    Host::Color c = m->GetColor();
    EXPECT_NEAR(c.r, grey, 1e-3);
    EXPECT_NEAR(c.g, 0.5f * grey, 1e-3);
    EXPECT_NEAR(c.b, grey, 1e-3);
    EXPECT_EQ(c.a, 0.75f);
    EXPECT_EQ(m->GetFloat("_Saturation"), 0.0f);
}

TEST_F(VideoNodeTest, HitTestAndBoundsWaitForTheFirstFrameAndHidingPausesTheVideo) {
    // The rectangle covers x 10 to 40 and y 20 to 60, so the point 20, 30 lies inside and 5, 30
    // just left of it.
    auto* node = Make(Describe(10, 20, 30, 40));
    Player::Bounds bounds;
    EXPECT_FALSE(node->GetBounds(bounds));
    EXPECT_FALSE(node->HitTest({20, 30}));
    loop.Step();
    EXPECT_TRUE(node->GetBounds(bounds));
    EXPECT_TRUE(node->HitTest({20, 30}));
    EXPECT_FALSE(node->HitTest({5, 30}));
    EXPECT_TRUE(playing);
    node->SetVisible(false);
    EXPECT_FALSE(playing);
    // The rectangle has not moved, so a miss at the same point can only come from the node being
    // hidden.
    EXPECT_FALSE(node->HitTest({20, 30}));
    node->SetVisible(true);
    EXPECT_TRUE(playing);
    node->SetZ(3);
    EXPECT_EQ(node->GetQuadObject()->GetLocalPosition().z, 3);
    // Changing the depth must keep the x that was set when the first frame arrived.
    EXPECT_EQ(node->GetQuadObject()->GetLocalPosition().x, 10);
}

TEST_F(VideoNodeTest, NoNodeWithoutLayerDataOrLoadAndARefusedLoadLeavesNothingBehind) {
    auto noLayer = Describe(0, 0, 10, 10);
    noLayer->layer.clear();
    EXPECT_EQ(Make(noLayer), nullptr);
    auto unknown = Describe(0, 0, 10, 10);
    unknown->path = "video/other.mp4";
    EXPECT_EQ(Make(unknown), nullptr);
    // A local path that is gone: the player refuses it.
    assets.Add("video/gone.mp4", {nullptr, dir / "gone.mp4"});
    auto gone = Describe(0, 0, 10, 10);
    gone->path = "video/gone.mp4";
    // The layer is fetched before the refused Make so that its child count can be compared. The
    // step after it gives a quad that is only marked for destruction the chance to go before the
    // count.
    Host::GameObject* layer = root.GetOrAdd("fg");
    const std::size_t before = layer->GetChildren().size();
    EXPECT_EQ(Make(gone), nullptr);
    loop.Step();
    EXPECT_EQ(layer->GetChildren().size(), before);
    // Bytes: the loop flag goes to the player with them.
    assets.Add("video/bytes.mp4", {std::make_shared<Player::ByteArray>(Player::ByteArray{1, 2, 3}), std::nullopt});
    auto bytes = Describe(0, 0, 10, 10, true);
    // The same path of the node is now fed with bytes and no local path, so the log shows the byte
    // count and the loop flag instead of a file name.
    bytes->path = "video/bytes.mp4";
    auto* node = Make(bytes);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(loadedWith, "bytes 3 loop");
}

TEST_F(VideoNodeTest, DestroyWhileLoadingClosesThePlayerAndBuildsNothing) {
    auto* node = Make(Describe(0, 0, 10, 10));
    // The pointers are taken before Destroy. The quad is only marked at first, so it can still be
    // examined until the loop steps.
    Host::GameObject* quad = node->GetQuadObject();
    auto material = node->GetMaterial();
    node->Destroy();
    EXPECT_TRUE(quad->IsDestroyPending());
    EXPECT_EQ(quad->GetComponent<Host::MeshRenderer>(), nullptr);
    EXPECT_EQ(node->GetPlayer(), nullptr);
    // Nothing is checked after these steps; they give a leftover tick or a late first frame the
    // chance to touch what is gone, which would break the test here.
    loop.Step(5);
}

TEST_F(VideoNodeTest, AnEnabledVideoNodeTypeIsTheStagesVideoSpawner) {
    auto object = Host::GameObject::Create("stage");
    auto* type = object->AddComponent<VideoNode>();
    // The fixture's own factory is a VideoNode too, but it sits on no object. The spawner has to
    // be the component that was added to one.
    EXPECT_EQ(Player::GetVideoSpawner(), type);
    Requests requests;
    type->RequestVideo(requests, "video/clip.mp4");
    ASSERT_EQ(requests.added.size(), 1u);
    EXPECT_EQ(requests.added[0].first, std::type_index(typeid(VideoNode::StreamLoader)));
    Player::NodeDescriptionPtr made = type->MakeDescription("video/clip.mp4", "fg", true, 100, 0, 0, 50);
    auto d = std::dynamic_pointer_cast<const VideoNode::Description>(made);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->path, "video/clip.mp4");
    EXPECT_EQ(d->layer, "fg");
    EXPECT_TRUE(d->loop);
    EXPECT_EQ(d->x, 100);
    EXPECT_EQ(d->h, 50);
    // The four parts add up to 4, as opaque white does, so an untouched description leaves the
    // video's colours as they are.
    EXPECT_EQ(d->r + d->g + d->b + d->a, 4);
    EXPECT_FALSE(d->id.empty());
    // Made from that description, the width comes from the video's aspect, centred on x.
    auto* node = dynamic_cast<VideoNode::Instance*>(type->Create(assets, made, root));
    ASSERT_NE(node, nullptr);
    loop.Step();
    // The width is 50 * 1280 / 720 = 88.89, and half of it is taken off x: 100 - 44.44 = 55.56.
    EXPECT_NEAR(node->GetQuadObject()->GetLocalPosition().x, 100 - 50 * 1280.0f / 720 / 2, 1e-3);
    object->DestroyImmediate();
    EXPECT_EQ(Player::GetVideoSpawner(), nullptr);
}

// ---- golden frames ----

// Plays the test clip through the engine backend until picture `frame` is in the texture and
// returns a copy of it (tries again when a decode skipped past it).
Host::TexturePtr DecodedFrame(Host::TestLoop& loop, int frame) {
    // Each attempt plays the clip from its start with a new backend, because a picture that was
    // skipped cannot be reached by playing on. If all four miss it, the result is null.
    for (int attempt = 0; attempt < 4; ++attempt) {
        Player::Tellcore::EngineVideoBackend backend;
        if (!backend.LoadLocal(std::string(QUILLORA_TEST_VIDEOS) + "/" + VG::Clip, false)) return nullptr;
        // Waits for at most 300 rounds of 10 ms, about 3 s. The sleep lets real time pass, which
        // stepping the loop alone would not do.
        for (int i = 0; i < 300 && !backend.IsReady(); ++i) {
            loop.Step();
            struct timespec t{0, 10'000'000};
            nanosleep(&t, nullptr);
        }
        backend.Play();
        for (int i = 0; i < 400; ++i) {
            loop.Step();
            auto texture = backend.Texture();
            if (texture) {
                const int w = texture->Width(), h = texture->Height();
                int n = 0;
                for (int bit = 0; bit < VG::NumberBits; ++bit) {
                    // The picture carries its own number as a row of light and dark cells, read at
                    // the middle of each. With 8 cells on 160 pixels, for example, the samples
                    // would fall at x = 10, 30, 50 and so on.
                    Host::Color32 c = texture->GetPixel((2 * bit + 1) * w / (2 * VG::NumberBits), h * 3 / 4);
                    // The leftmost cell is the highest bit: light, dark, light reads as 101, which
                    // is 5. A cell counts as light when its three channels average above 128.
                    n = n * 2 + ((c.r + c.g + c.b) > 3 * 128 ? 1 : 0);
                }
                if (n == frame) {
                    // The copy is needed because the backend, and its texture with it, ends with
                    // this attempt.
                    auto copy = Host::Texture::Create(w, h, texture->Format(), false);
                    copy->LoadRawTextureData(texture->PixelData());
                    copy->Apply(false, false);
                    return copy;
                }
                // The wanted picture has gone by, so the rest of this run is useless and the next
                // attempt begins.
                if (n > frame) break;
            }
            struct timespec t{0, 5'000'000};
            nanosleep(&t, nullptr);
        }
    }
    return nullptr;
}

TEST(VideoNodeGolden, ADecodedFrameAndItsAlphaOnRightSplit) {
    Host::RenderTestLoop loop(160, 90);
    if (!loop.GetWindow()) GTEST_SKIP() << "no GLES 3 device";
    Host::TexturePtr frame = DecodedFrame(loop, 12);
    ASSERT_NE(frame, nullptr);
    NativeVideoPlayer::SetBackendFactory([&] {
        // Static, because the backend keeps pointers to both long after this call has returned.
        // The size of 0 x 0 is never used, since a still is given.
        static std::string log;
        static bool playing;
        return std::make_unique<StillBackend>(0, 0, frame, &log, &playing);
    });
    auto cameraObject = Host::GameObject::Create("camera");
    // With a half height of 45 around the point 80, 45, the camera sees x 0 to 160 and y 0 to 90.
    // On a 160 x 90 screen one unit is one pixel, and the video's rectangle fills the picture.
    cameraObject->SetLocalPosition({80, 45, -10});
    auto* camera = cameraObject->AddComponent<Host::Camera>();
    camera->SetOrthographicSize(45);
    camera->SetBackgroundColor({0.2f, 0.2f, 0.2f, 1});

    VideoAssets assets;
    TempDir dir{"video"};
    Host::Storage::ReplaceFile(dir / "clip.mp4", std::string_view("x"));
    assets.Add("video/clip.mp4", {nullptr, dir / "clip.mp4"});
    for (auto mode : {VideoNode::SeparateAlpha::Interleaved, VideoNode::SeparateAlpha::AlphaOnRight}) {
        TransformNodeInstance root{"root", nullptr};
        VideoNode factory;
        auto d = Describe(0, 0, 160, 90);
        d->separateAlpha = mode;
        auto* node = dynamic_cast<VideoNode::Instance*>(factory.Create(assets, d, root));
        ASSERT_NE(node, nullptr);
        loop.Step(2);
        auto image = loop.ReadScreen();
        ASSERT_TRUE(image.has_value());
        EXPECT_TRUE(MatchesGolden(*image,
                                  mode == VideoNode::SeparateAlpha::Interleaved ? "video_frame12" : "video_frame12_alpha_right",
                                  6, 40));
        node->Destroy();
        // Lets the destroyed quad disappear before the next mode draws over the same place.
        loop.Step(5);
    }
    // The factory refers to the local frame, so it is removed before that goes out of scope.
    NativeVideoPlayer::ResetBackendChoice();
}

} // namespace
} // namespace Quillora::Testing
