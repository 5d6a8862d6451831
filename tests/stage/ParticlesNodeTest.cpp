/*
 * Takes a particle effect from its stored files to a running instance on the stage. A resource
 * provider held in memory serves the JSON and PNG bytes by name, a loader turns a bundle name and
 * an atlas name into one bundle, and the node factory builds an instance from that bundle under a
 * layer of a bare root node. The provider is a static setting, so each test opens its scope and
 * adds the files before it loads. The later steps hide, tint and destroy the instance and watch
 * its particles and material.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/core/Log.h"
#include "host/core/TestLoop.h"
#include "host/render/Image.h"
#include "player/particles/ShaderUniformRendrer.h"
#include "player/stage/ParticlesNode.h"
#include "resources/AssetCache.h"
#include "support/MemoryProvider.h"
#include "support/TempDir.h"

namespace Quillora::Testing {
namespace {

using Player::Scene2DNodes::ParticlesNode;
using Player::Scene2DNodes::TransformNodeInstance;

// Each min equals its max, so no random range decides the outcome. A lifetime of 10 outlasts the
// 1.45 the instance test steps in all (0.35 + 1 + 0.1), so no particle expires and the count can
// only grow. The component "dot" has to match the frame name in the atlas below.
constexpr const char* Bundle = R"({"emitters":[{"id":1,"name":"snow","core":{"type":"circle"},
  "spawnCountMin":1,"spawnCountMax":1,"spawnFrequencyMin":0.1,"spawnFrequencyMax":0.1,"infinite":true,
  "particleSettings":{"componentID":"dot","durationMin":10,"durationMax":10}}]})";

// The image name is pasted into the JSON without escaping, so it must hold no quotes or
// backslashes. The single frame covers the whole 4 x 4 picture that PngBytes makes.
std::string Atlas(const std::string& image) {
    return R"({"frames":{"dot":{"frame":{"x":0,"y":0,"w":4,"h":4},"spriteSourceSize":{"x":0,"y":0,"w":4,"h":4},
      "pivot":{"x":0.5,"y":0.5}}},"meta":{"image":")" + image + R"("}})";
}

Player::ByteArray Bytes(const std::string& text) { return Player::ByteArray(text.begin(), text.end()); }

// Goes through a real file because the image is written to a path, then reads the bytes back into
// memory so that they outlive the folder. The stream is declared after the folder and is therefore
// closed before the folder object is destroyed.
Player::ByteArray PngBytes() {
    TempDir dir;
    Host::Image image;
    image.width = image.height = 4;
    // Four bytes for each of 16 pixels, 64 in all, at 255: opaque white.
    image.rgba.assign(4 * 4 * 4, 255);
    auto path = (dir.Path() / "t.png").string();
    EXPECT_TRUE(image.WritePng(path));
    std::ifstream in(path, std::ios::binary);
    return Player::ByteArray(std::istreambuf_iterator<char>(in), {});
}

// The current provider serving the files, put back when the test ends.
struct ProviderScope {
    std::shared_ptr<MemoryProvider> provider = std::make_shared<MemoryProvider>();
    ProviderScope() { Player::ResourceProvider::SetProvider(provider); }
    // Sets null and not a remembered provider, so scopes must not be nested: the end of an inner
    // one would also take away the outer one's files.
    ~ProviderScope() { Player::ResourceProvider::SetProvider(nullptr); }
    void Add(const std::string& name, Player::ByteArray bytes) { provider->files[name] = std::move(bytes); }
};

// Expects the completion to have run exactly once by the time Load returns, for failures as much
// as for successes. With the in-memory provider a load is therefore finished when this function
// reads the asset.
std::shared_ptr<Player::Particles::ParticleBundle> LoadBundle(std::vector<std::string> names, int* completions = nullptr) {
    ParticlesNode::Loader loader;
    int done = 0;
    loader.Load(names, [&] { ++done; });
    EXPECT_EQ(done, 1);
    if (completions) *completions = done;
    auto bundle = loader.asset;
    loader.asset = nullptr; // the test keeps it
    return bundle;
}

TEST(ParticlesNode, TextureNamesAreJoinedToTheAtlasFolderAndKeptInsideTheResources) {
    struct Case {
        const char* atlas;
        const char* image;
        std::optional<std::string> name;
    } cases[] = {
        {"fx/snow_atlas.json", "snow.png", "fx/snow.png"},
        {"snow_atlas.json", "snow.png", "snow.png"},
        {"fx/snow_atlas.json", "shared/snow.png", "shared/snow.png"},
        {"fx/snow_atlas.json", "../x.png", std::nullopt},
        {"fx/snow_atlas.json", "/x.png", std::nullopt},
        {"fx/snow_atlas.json", "..", std::nullopt},
        {"fx/snow_atlas.json", "a//b.png", std::nullopt},
        {"fx/snow_atlas.json", "a\\..\\b.png", std::nullopt},
    };
    // A bare image name lands in the atlas's folder, while one with a folder of its own counts
    // from the resource root: "snow.png" gives "fx/snow.png", but "shared/snow.png" stays as it
    // is. Parent steps, a leading slash, an empty segment and backslashes all give no name.
    for (const auto& c : cases) EXPECT_EQ(ParticlesNode::Loader::TextureName(c.atlas, c.image), c.name) << c.image;
}

TEST(ParticlesNode, LoaderMakesABundleOrANullOneWithoutLogging) {
    Host::TestLoop loop;
    ProviderScope files;
    files.Add("fx/snow.json", Bytes(Bundle));
    files.Add("fx/snow_atlas.json", Bytes(Atlas("snow.png")));
    files.Add("fx/shared_atlas.json", Bytes(Atlas("shared/snow.png")));
    files.Add("fx/up_atlas.json", Bytes(Atlas("../snow.png")));
    files.Add("fx/noimage_atlas.json", Bytes(Atlas("")));
    files.Add("fx/nometa_atlas.json", Bytes(R"({"frames":{}})"));
    files.Add("fx/broken.json", Bytes("{\"emitters\": ["));
    files.Add("fx/snow.png", PngBytes());
    files.Add("shared/snow.png", PngBytes());
    // A file stands where "../snow.png" would lead from "fx", so the null bundle for that atlas
    // comes from refusing the name and not from a missing texture.
    files.Add("snow.png", PngBytes());
    // Opened before the first load so that it covers every load below; a failure shows only as a
    // null bundle.
    Host::LogCapture log;

    auto bundle = LoadBundle({"fx/snow.json", "fx/snow_atlas.json"});
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->Texture()->Name(), "fx/snow.png");
    EXPECT_TRUE(LoadBundle({"fx/snow.json", "fx/shared_atlas.json"}));

    // Each row spoils one input: too few names, an empty name, an absent file, cut-off JSON, or an
    // atlas without a usable image name.
    const std::vector<std::vector<std::string>> failing = {
        {"fx/snow.json"}, {"", "fx/snow_atlas.json"}, {"fx/snow.json", ""}, {"fx/missing.json", "fx/snow_atlas.json"},
        {"fx/broken.json", "fx/snow_atlas.json"}, {"fx/snow.json", "fx/missing_atlas.json"},
        {"fx/snow.json", "fx/nometa_atlas.json"}, {"fx/snow.json", "fx/noimage_atlas.json"},
        {"fx/snow.json", "fx/up_atlas.json"}, {"fx/snow.json", "fx/broken.json"}};
    for (const auto& names : failing) EXPECT_FALSE(LoadBundle(names)) << names[0] << " @ " << names.back();
    // Both JSON files are still good here, so only the texture read can fail.
    files.provider->files.erase("fx/snow.png");
    EXPECT_FALSE(LoadBundle({"fx/snow.json", "fx/snow_atlas.json"}));
    EXPECT_EQ(log.Count(Host::LogLevel::Warning) + log.Count(Host::LogLevel::Error), 0u);
}

// Hands out one loaded bundle under its key.
struct BundleAssets : Player::AssetSource {
    ParticlesNode::Loader loader;
    std::string key;
    Player::AssetLoader* GetLoader(const std::vector<std::string>& names) override {
        // The key joins the two names with "@". Any other pair gets null, and the pointer handed
        // out is to a member, so this source must outlive its users.
        return Player::AssetCache::MakeKey(names) == key ? &loader : nullptr;
    }
};

std::shared_ptr<ParticlesNode::Description> Describe(std::string emitter = "snow", std::string layer = "fg") {
    auto d = std::make_shared<ParticlesNode::Description>();
    d->id = "fx";
    d->path = "fx/snow.json";
    d->atlasPath = "fx/snow_atlas.json";
    d->emitter = std::move(emitter);
    d->layer = std::move(layer);
    d->x = 10;
    d->y = 20;
    d->scale = 2;
    d->rotation = 0.5f;
    return d;
}

TEST(ParticlesNode, CreatePlacesTheEffectAndTheInstanceRunsHidesAndTintsItsLayer) {
    Host::TestLoop loop;
    ProviderScope files;
    files.Add("fx/snow.json", Bytes(Bundle));
    files.Add("fx/snow_atlas.json", Bytes(Atlas("snow.png")));
    files.Add("fx/snow.png", PngBytes());
    ParticlesNode factory;
    BundleAssets assets;
    assets.key = "fx/snow.json@fx/snow_atlas.json";
    assets.loader.Load({"fx/snow.json", "fx/snow_atlas.json"}, {});
    ASSERT_TRUE(assets.loader.asset);
    TransformNodeInstance root("root", nullptr);

    auto empty = Describe();
    empty->path.clear();
    EXPECT_EQ(factory.Create(assets, empty, root), nullptr);
    EXPECT_EQ(factory.Create(assets, Describe("rain"), root), nullptr); // no such emitter
    EXPECT_EQ(factory.Create(assets, Describe("snow", ""), root), nullptr); // no layer
    EXPECT_TRUE(assets.loader.asset); // the bundle stays loaded

    auto* node = dynamic_cast<ParticlesNode::Instance*>(factory.Create(assets, Describe(), root));
    ASSERT_NE(node, nullptr);
    auto* effect = node->Effect();
    Host::GameObject* object = effect->Object();
    EXPECT_EQ(object->GetName(), "fx");
    // The object hangs under the layer's node and not directly under the root.
    EXPECT_EQ(object->GetParent(), root.GetOrAdd("fg"));
    EXPECT_FLOAT_EQ(object->GetLocalPosition().x, 10);
    EXPECT_FLOAT_EQ(object->GetLocalPosition().y, 20);
    EXPECT_FLOAT_EQ(object->GetLocalScale().x, 2);
    // The description holds radians and the object degrees: 0.5 becomes about 28.65.
    EXPECT_NEAR(object->GetLocalEulerAngles().z, 0.5f / 3.14159265f * 180, 1e-3);
    node->SetZ(4);
    EXPECT_FLOAT_EQ(object->GetLocalPosition().z, 4);

    node->UpdateNode(0.35f);
    const auto live = effect->Particles().size();
    EXPECT_GT(live, 0u);
    node->SetVisible(false);
    // A step of 1 is ample for new particles, so the unchanged count shows that the effect's time
    // stands still while hidden.
    node->UpdateNode(1);
    EXPECT_EQ(effect->Particles().size(), live);
    node->SetVisible(true);
    node->UpdateNode(0.1f);
    EXPECT_GT(effect->Particles().size(), live);

    auto* renderer = dynamic_cast<Player::Particles::ShaderUniformRendrer*>(effect->Renderer());
    ASSERT_NE(renderer, nullptr);
    // The effect lies on "fg", so a colour for "bg" must pass it by. Green tells the two apart: it
    // stays 1 when untouched and drops to 0 under red.
    node->SetColor("bg", {1, 0, 0, 1}, 0.5f);
    EXPECT_EQ(renderer->GetMaterial()->GetColor().g, 1);
    node->SetColor("fg", {1, 0, 0, 1}, 0.5f);
    EXPECT_EQ(renderer->GetMaterial()->GetColor().g, 0);

    node->Destroy();
    // Destroy has to be repeatable and must leave the node itself alive, since Effect() is still
    // read from it.
    node->Destroy();
    EXPECT_EQ(node->Effect(), nullptr);
    // The effect is gone by now, so it no longer uses the bundle when the loader lets it go.
    assets.loader.Unload();
    root.Destroy();
}

} // namespace
} // namespace Quillora::Testing
