/*
 * Tests how live particles become draws, from the colour packing up to whole rendered frames. One
 * renderer sends batches of up to 170 particles as uniform arrays over a shared quad mesh; the
 * other two write particles into a mesh, as quads or as points. The unit tests call
 * UpdateParticles and inspect the queued draws or the mesh, then step the loop to render them. The
 * golden tests run complete effects with a fixed seed and compare the last frame with a stored
 * image.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "ParticleFixtures.h"
#include "host_render/RenderTestSupport.h"
#include "host/core/Loop.h"
#include "host/render/Graphics.h"
#include "host/render/Shader.h"
#include "player/particles/AtlasFrameSequence.h"
#include "player/particles/AtlasFrameSprite.h"
#include "player/particles/MeshUpdateRenderer.h"
#include "player/particles/ShaderUniformRendrer.h"
#include "support/Golden.h"

namespace Quillora::Testing {
namespace {

using namespace Quillora::Player::Particles;

// Three channels share one float as r + 256 g + 65536 b, each from 0 to 255. The largest sum,
// 16777215, is 2^24 - 1 and still exact in a float, so the results are compared without tolerance.
TEST(ParticleRenderers, PackColorLimitsRoundsHalfToEvenAndMapsNaNToZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Host::Color color;
        float packed;
    } cases[] = {
        {{1.2f, 0, 0, 1}, 255},
        {{-0.1f, 0, 0, 1}, 0},
        {{0.5f, 0, 0, 1}, 128},                  // 127.5 goes to the even 128
        {{0, 1, 0, 1}, 255 * 256.0f},
        {{0, 0, 1, 1}, 255 * 65536.0f},
        {{1, 1, 1, 1}, 16777215},
        {{nan, nan, 0.5f, 1}, 128 * 65536.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(PackColor(c.color), c.packed) << c.color.r << " " << c.color.g;
}

// Frames of 64x64 pixels in which one world unit is one pixel, (0, 0) at the centre.
using RendererTest = RenderTest;

// An 8x8 frame whose particles sit at x = their index.
std::vector<Particle> Row(std::size_t n, const std::shared_ptr<const ParticleVisual>& look,
                          const BundleData::Emitter& emitter) {
    // Positions equal to the index let a test tell from a batch's first centre which particle it
    // starts with.
    std::vector<Particle> particles;
    for (std::size_t i = 0; i < n; ++i) {
        Particle p(emitter, look);
        p.position = {float(i), 0};
        particles.push_back(p);
    }
    return particles;
}

TEST_F(RendererTest, FullBatchesAndThePartialOneAreQueuedBackToFrontWithTheirOwnArrays) {
    auto object = Host::GameObject::Create("particles");
    // A non-zero depth and layer, so that the checks below can see both being carried over to the
    // draws.
    object->SetLocalPosition({0, 0, 5});
    object->SetLayer(3);
    ShaderUniformRendrer renderer(*object);
    renderer.Init(Host::Texture::White());
    auto emitter = MakeEmitter(1);
    auto look = std::make_shared<AtlasFrameSprite>(DotAtlas()->frames.at("dot"), Host::Vec2{0.5f, 0.5f});
    const int bufferA = Host::Shader::PropertyToID("_BufferA");
    // A full batch is 170 quads of 6 indices, 1020 in all. 400 particles split into 170 + 170 +
    // 60, and the last 60 need 360 indices of the partial mesh.
    struct Case {
        std::size_t particles;
        std::vector<std::pair<bool, std::size_t>> draws; // full mesh?, indices
    } cases[] = {
        {0, {}},
        {170, {{true, 1020}}},
        {171, {{true, 1020}, {false, 6}}},
        {400, {{true, 1020}, {true, 1020}, {false, 360}}},
    };
    for (const auto& c : cases) {
        renderer.UpdateParticles(Row(c.particles, look, emitter));
        auto draws = Host::Graphics::QueuedDraws();
        ASSERT_EQ(draws.size(), c.draws.size()) << c.particles;
        for (std::size_t d = 0; d < draws.size(); ++d) {
            EXPECT_EQ(draws[d].mesh, c.draws[d].first ? renderer.FullMesh() : renderer.PartialMesh());
            EXPECT_EQ(draws[d].subMesh.indexCount, c.draws[d].second);
            // Element 14 is the z translation. Each batch lies 0.001 in front of the one before,
            // giving 5, 4.999 and 4.998, which keeps the particles' order when draws are sorted by
            // depth.
            EXPECT_FLOAT_EQ(draws[d].matrix.m[14], 5 - 0.001f * float(d));
            EXPECT_EQ(draws[d].layer, 3);
            // Each draw kept the arrays it was queued with: its first particle's centre.
            EXPECT_FLOAT_EQ(draws[d].properties.Find(bufferA)->array[2], float(170 * d));
        }
        // Renders the queued draws so that they can be counted, and the next case then sees only
        // its own. For 400 particles three draws are queued but two are made.
        loop->Step();
        // Full batches of one mesh join into one instanced draw; the partial batch is a second.
        EXPECT_EQ(camera->Queue().DrawCalls(), int(std::min<std::size_t>(c.draws.size(), 2)));
    }
    // The full mesh never changes, so its vertices are given up after upload; the index count must
    // survive that, since the draws depend on it.
    EXPECT_FALSE(renderer.FullMesh()->IsReadable());
    EXPECT_TRUE(renderer.FullMesh()->Vertices().empty());
    EXPECT_EQ(renderer.FullMesh()->IndexCount(), 1020u);
    // Destroying the renderer also takes down its mesh, its material and the game object it was
    // given. The results are checked after a step, in which pending destruction is carried out.
    renderer.Destroy();
    loop->Step();
    EXPECT_TRUE(renderer.FullMesh()->IsDestroyed());
    EXPECT_TRUE(renderer.GetMaterial()->IsDestroyed());
    EXPECT_TRUE(object->IsDestroyed());
}

TEST_F(RendererTest, RotatedFramesSwapTheirHalfSizesAndTurnAQuarterAndTheKeywordStaysOn) {
    auto object = Host::GameObject::Create("particles");
    ShaderUniformRendrer renderer(*object);
    renderer.Init(Host::Texture::White());
    AtlasData::Frame frame = DotAtlas()->frames.at("dot");
    // Unequal sides and, below, unequal scales make a swapped pair visible: with equal values this
    // test would pass either way.
    frame.spriteSourceSize = {0, 0, 40, 20};
    frame.rotated = true;
    auto emitter = MakeEmitter(1);
    emitter.particleSettings.blendMode = 1;
    auto particles = Row(1, std::make_shared<AtlasFrameSprite>(frame, Host::Vec2{0.5f, 0.5f}), emitter);
    particles[0].rotation = 0.25f;
    // Scale belongs to the picture's axes, not to the stored ones: x scale 2 goes with the half
    // width 20 and y scale 3 with the half height 10, even though the two products trade places in
    // the array.
    particles[0].scale = {2, 3};
    particles[0].color = {0.5f, 1, 0, 1.2f};
    renderer.UpdateParticles(particles);
    const auto& props = Host::Graphics::QueuedDraws()[0].properties;
    const auto& a = props.Find(Host::Shader::PropertyToID("_BufferA"))->array;
    const auto& c = props.Find(Host::Shader::PropertyToID("_BufferC"))->array;
    EXPECT_FLOAT_EQ(a[0], 10 * 3); // half height x scale y
    EXPECT_FLOAT_EQ(a[1], 20 * 2);
    // The extra quarter turn sets the picture upright again, as the atlas stores it lying on its
    // side. It adds to the particle's own rotation.
    EXPECT_FLOAT_EQ(c[0], 0.25f + std::numbers::pi_v<float> / 2);
    EXPECT_FLOAT_EQ(c[1], 0); // blend flag of blendMode 1
    // Red 0.5 packs to 128 and green 1 to 255 * 256, together 65408.
    EXPECT_FLOAT_EQ(c[2], 128 + 255 * 256);
    EXPECT_FLOAT_EQ(c[3], 1.2f); // alpha is not limited

    renderer.SetColor({1, 1, 1, 1}, 0.5f);
    EXPECT_TRUE(renderer.GetMaterial()->IsKeywordEnabled("SATURATION"));
    renderer.SetColor({1, 1, 1, 1}, 1);
    // Going back to full saturation leaves the keyword enabled, and the value 1 alone restores the
    // normal colours. Code that reads the keyword as "desaturated now" would be wrong.
    EXPECT_TRUE(renderer.GetMaterial()->IsKeywordEnabled("SATURATION"));
    EXPECT_FLOAT_EQ(renderer.GetMaterial()->GetFloat("_Saturation"), 1);
    loop->Step();
}

TEST_F(RendererTest, MeshRenderersKeepTheirArraysAndDrawAnyNumberOfParticlesInOneDraw) {
    auto object = Host::GameObject::Create("mesh");
    auto mesh = Host::Mesh::Create();
    auto* meshRenderer = object->AddComponent<Host::MeshRenderer>();
    meshRenderer->SetMesh(mesh);
    meshRenderer->SetMaterial(Host::Material::Create(Host::Shader::Find("Player/Particles Mesh")));
    MeshUpdateRenderer renderer(*object, mesh, meshRenderer);
    auto emitter = MakeEmitter(1);
    auto look = std::make_shared<AtlasFrameSprite>(DotAtlas()->frames.at("dot"), Host::Vec2{0.5f, 0.5f});
    renderer.UpdateParticles(Row(50, look, emitter));
    // Fewer particles than before: the arrays keep room for 50 and only the index count drops, to
    // 10 * 6 = 60. Shrinking and growing with each frame would cost allocations.
    renderer.UpdateParticles(Row(10, look, emitter));
    EXPECT_EQ(renderer.Capacity(), 50u);
    EXPECT_EQ(mesh->GetSubMesh().indexCount, 60u);
    // Past 16 384 particles 16-bit indices would wrap; these are 32-bit.
    renderer.UpdateParticles(Row(20000, look, emitter));
    EXPECT_EQ(mesh->GetIndexFormat(), Host::IndexFormat::UInt32);
    // Looks at the fifth index of the last quad, which names its fourth vertex: 4 * 19999 + 3 =
    // 79999, more than the 65535 that 16 bits can hold.
    EXPECT_EQ(mesh->Triangles()[6 * 19999 + 4], 4u * 19999 + 3);
    loop->Step();
    EXPECT_EQ(camera->Queue().DrawCalls(), 1);
    // With nothing to draw the component is switched off. Here it also keeps the long row of quads
    // out of the picture read further down.
    renderer.UpdateParticles({});
    EXPECT_FALSE(meshRenderer->IsEnabled());

    auto pointObject = Host::GameObject::Create("points");
    auto points = Host::Mesh::Create();
    auto* pointRenderer = pointObject->AddComponent<Host::MeshRenderer>();
    pointRenderer->SetMesh(points);
    pointRenderer->SetMaterial(Host::Material::Create(Host::Shader::Find("Player/Particles Mesh")));
    DebugPointRenderer debug(*pointObject, points, pointRenderer);
    auto dots = Row(3, look, emitter);
    // Particle 2 sits at x = 2, so its point falls on pixel 32 + 2 in a frame 64 wide. Only this
    // one is red, which ties the pixel to the right particle.
    dots[2].color = {1, 0, 0, 1};
    debug.UpdateParticles(dots);
    EXPECT_EQ(points->GetSubMesh().topology, Host::MeshTopology::Points);
    EXPECT_EQ(points->GetSubMesh().indexCount, 3u);
    loop->Step();
    auto image = loop->ReadScreen();
    ASSERT_TRUE(image);
    auto centre = image->At(32 + 2, 32);
    // Loose bounds: the check is that the point shows red there, not an exact shade.
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 60);
    debug.UpdateParticles({});
    EXPECT_FALSE(pointRenderer->IsEnabled());
    EXPECT_EQ(points->Vertices().size(), 3u); // the mesh is left as it was
}

// ---- golden images of whole effects (fixed seed, 1/60 s steps) ----

// A 24x8 atlas: "dot" a soft white square, "mark" an asymmetric picture (red top, green lower
// left, blue lower right) and "mark_r" the same picture stored turned a quarter clockwise.
std::shared_ptr<AtlasData> MarkAtlas() {
    // The three pictures lie side by side at x = 0, 8 and 16, matching the columns that
    // MarkTexture fills; a change to one needs the same change in the other.
    auto atlas = std::make_shared<AtlasData>();
    auto add = [&](const std::string& name, float x, bool rotated) {
        AtlasData::Frame f;
        f.frame = {x, 0, 8, 8};
        f.spriteSourceSize = {0, 0, 8, 8};
        f.pivot = {0.5f, 0.5f};
        f.rotated = rotated;
        atlas->frames[name] = f;
    };
    add("dot", 0, false);
    add("mark", 8, false);
    add("mark_r", 16, true);
    // The animation reuses the two mark pictures, one stored upright and one turned. Both show the
    // same image when drawn correctly, so a missed turn shows up as soon as the frame changes.
    add("mc_anim_0", 8, false);
    add("mc_anim_1", 16, true);
    return atlas;
}

Host::Color32 MarkPixel(int x, int yUp) { // in the upright picture, y upwards
    // No mirrored or turned copy of this picture equals the original, so a wrong orientation
    // cannot go unnoticed.
    if (yUp >= 4) return {230, 40, 40, 255};
    return x < 4 ? Host::Color32{40, 220, 40, 255} : Host::Color32{40, 40, 230, 255};
}

Host::TexturePtr MarkTexture() {
    std::vector<Host::Color32> pixels(24 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The distance to the nearest border decides the alpha: the outermost ring of pixels
            // gets 120, the 6x6 inside 255.
            auto edge = std::uint8_t(std::min({x, y, 7 - x, 7 - y}) >= 1 ? 255 : 120);
            pixels[std::size_t(y * 24 + x)] = {255, 255, 255, edge};
            pixels[std::size_t(y * 24 + 8 + x)] = MarkPixel(x, y);
            // Stored turned clockwise: the picture's top row becomes the stored right column.
            pixels[std::size_t(y * 24 + 16 + x)] = MarkPixel(7 - y, x);
        }
    auto texture = MakeTexture(24, 8, pixels);
    // The frames touch without a gap, so smoothing would mix colours from the neighbouring picture
    // into the edges.
    texture->SetFilter(Host::FilterMode::Point);
    return texture;
}

// Renders effects through the real uniform renderer and loop, with everything that could vary
// (seed, step length, number of steps) fixed.
class GoldenTest : public RendererTest {
protected:
    // Starts one effect per (root emitter, x), steps them `frames` times and reads the last frame.
    Host::Image Run(std::vector<BundleData::Emitter> emitters, std::vector<std::pair<int, float>> roots, int frames,
                    Host::Color color = {1, 1, 1, 1}, float saturation = 1) {
        auto bundle = std::make_shared<BundleData>();
        bundle->emitters = std::move(emitters);
        auto assets = std::make_shared<ParticleAssets>();
        assets->bundle = bundle;
        assets->atlas = MarkAtlas();
        assets->texture = MarkTexture();
        // Shared by the effects of a run, so the order in which they are created and updated is
        // part of the image. Declared before them because they hold a pointer to it and must be
        // destroyed first.
        Host::Random random(11);
        ParticleSystemSettings settings;
        settings.random = &random;
        settings.rendererFactory = ShaderUniformRendrer::Factory();
        std::vector<std::unique_ptr<ParticleEffect>> effects;
        for (auto [id, x] : roots) {
            effects.push_back(std::make_unique<ParticleEffect>(id, assets, nullptr, settings));
            effects.back()->SetX(x);
            effects.back()->SetColor(color, saturation);
        }
        for (int i = 0; i < frames; ++i) {
            // The effects all queue their draws before the step that renders them, so they appear
            // together in the frame.
            for (auto& effect : effects) effect->Update(1.0f / 60);
            loop->Step();
        }
        // Read before the effects are destroyed. If there is nothing to read, the caller gets an
        // empty image.
        auto image = loop->ReadScreen();
        for (auto& effect : effects) effect->Destroy();
        return image ? *image : Host::Image{};
    }
};

// One burst with long-lived particles, inherited from MakeEmitter unless a test sets other
// durations, so the image shows a known number of particles.
BundleData::Emitter GoldenEmitter(int id, const char* shape, const char* look) {
    auto e = MakeEmitter(id);
    e.core.type = shape;
    e.particleSettings.componentID = look;
    e.spawnFrequencyMin = e.spawnFrequencyMax = 1000;
    return e;
}

TEST_F(GoldenTest, MixedBlendRing) {
    // Normal-blended red dots on a ring with additive green dots over the same ring, in one draw.
    auto ring = GoldenEmitter(1, "ring", "dot");
    ring.core.params.radius = 20;
    ring.core.params.uniform = true;
    // A full circle, along which the 12 uniform particles are spread.
    ring.core.params.angle = 2 * std::numbers::pi_v<float>;
    ring.particleSettings.componentParams.anchorX = ring.particleSettings.componentParams.anchorY = 0.5f;
    ring.spawnCountMin = ring.spawnCountMax = 12;
    auto& s = ring.particleSettings;
    s.useTint = true;
    s.tintStart = s.tintEnd = 0xE03030;
    s.useAlpha = true;
    s.alphaStartMin = s.alphaStartMax = s.alphaEndMin = s.alphaEndMax = 0.8f;
    // Starts the green emitter together with the red one inside a single effect, so both end up in
    // the same renderer.
    ring.childs.push_back(SpawnOf(2));
    // Copies everything set so far, including the child entry just added, which would make emitter
    // 2 its own child; hence the clear below. From here on s still refers to the red ring.
    auto glow = ring;
    glow.id = 2;
    glow.childs.clear();
    glow.core.params.radius = 16;
    glow.particleSettings.blendMode = 1;
    glow.particleSettings.tintStart = glow.particleSettings.tintEnd = 0x30D040;
    auto image = Run({ring, glow}, {{1, 0}}, 3);
    // 12 + 12 particles fit in one batch, because the blend mode travels with each particle and
    // does not need a material of its own.
    EXPECT_EQ(camera->Queue().DrawCalls(), 1);
    EXPECT_TRUE(MatchesGolden(image, "particles_mixed_blend_ring", 3, 8));
}

TEST_F(GoldenTest, RotatedAnimatedFrame) {
    // Left: the plain frame; middle: the rotated frame; right: the animation on its rotated frame.
    auto plain = GoldenEmitter(1, "circle", "mark");
    auto turned = GoldenEmitter(2, "circle", "mark_r");
    // The name matches mc_anim_0 and mc_anim_1; component type 1 selects the series instead of a
    // single frame.
    auto animated = GoldenEmitter(3, "circle", "anim");
    animated.particleSettings.componentType = 1;
    animated.particleSettings.componentParams = {0.1f, 0.1f, 0.5f, 0.5f, true};
    // Goes through pointers so that the emitters themselves are changed and not copies. Doubling
    // the 8x8 pictures makes their orientation easier to compare.
    for (auto* e : {&plain, &turned, &animated}) {
        e->particleSettings.useScale = true;
        e->particleSettings.uniformScale = true;
        auto& s = e->particleSettings;
        s.scaleStartMin = s.scaleStartMax = s.scaleEndMin = s.scaleEndMax = 2;
    }
    // Eight steps of 1/60 s make about 0.13 s. At 0.1 s a frame the animation has then moved on to
    // index 1, the turned picture, and should look like the other two.
    auto image = Run({plain, turned, animated}, {{1, -20}, {2, 0}, {3, 20}}, 8);
    EXPECT_TRUE(MatchesGolden(image, "particles_rotated_animated_frame", 3, 8));
}

TEST_F(GoldenTest, FourHundredParticlesDesaturated) {
    auto box = GoldenEmitter(1, "box", "dot");
    box.core.params.width = 56;
    box.core.params.height = 56;
    box.spawnCountMin = box.spawnCountMax = 400;
    auto& s = box.particleSettings;
    s.useTint = true;
    s.tintStart = 0xF04020;
    s.tintEnd = 0x2060F0;
    // Ten steps last about 0.17 s, less than the shortest life, so all 400 are still there for the
    // draw count below. The spread of lifetimes puts particles at different points between the two
    // tints: roughly a third of the way for a life of 0.5 s, a twelfth for 2 s.
    s.durationMin = 0.5f;
    s.durationMax = 2;
    s.useScale = true;
    s.uniformScale = true;
    s.scaleStartMin = s.scaleStartMax = s.scaleEndMin = s.scaleEndMax = 0.5f;
    // Saturation 0 turns the tints to grey, so the image tests the shader's desaturation on top of
    // the per-particle colours.
    auto image = Run({box}, {{1, 0}}, 10, {1, 1, 1, 1}, 0);
    EXPECT_EQ(camera->Queue().DrawCalls(), 2); // two full batches in one instanced draw, then the rest
    EXPECT_TRUE(MatchesGolden(image, "particles_400_desaturated", 3, 8));
}

} // namespace
} // namespace Quillora::Testing
