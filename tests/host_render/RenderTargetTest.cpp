/*
 * Draws into render targets, shows them on a 64x64 screen through the sprite shader and compares
 * single pixels with a tolerance. The tests follow a target through its life: rendering and
 * reading back, reuse in the temporary pool, first use in mid-frame, and destruction while draws
 * still refer to it. Destruction takes hold at the end of a frame, so the tests step the loop
 * before they look for its effect. GL errors raised along the way fail a test in the fixture's
 * TearDown, even where no pixel is compared.
 */
#include "RenderTestSupport.h"
#include "host/core/Log.h"
#include "support/Golden.h"

using namespace Quillora::Testing;
using Host::Color32;
using Host::RenderTarget;
using Host::RenderTargetFormat;

namespace {

using RenderTargets = RenderTest;

// The tolerance is inclusive and applies to each channel on its own, alpha too; one channel that
// is off fails the whole comparison.
bool Close(Color32 a, Color32 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

// A camera that renders only on request draws into a target of each format; the target then
// shows on screen through a sprite material, and both read back as drawn (within each format's
// precision).
TEST_F(RenderTargets, RoundTripThroughEveryFormat) {
    struct Case {
        RenderTargetFormat format;
        int tolerance;
    };
    // A 4-bit channel moves in steps of 255 / 15 = 17 and a 5-bit one in steps of about 8, so each
    // tolerance is about one step of the coarsest channel. In RGBA4444, for instance, 200 is
    // stored as 12 and reads back as 204.
    const Case cases[] = {{RenderTargetFormat::RGBA8, 1}, {RenderTargetFormat::RGB565, 8}, {RenderTargetFormat::RGBA4444, 17}};
    const Color32 colour{200, 100, 50, 255};
    for (const Case& c : cases) {
        ASSERT_TRUE(Host::SystemInfo::SupportsRenderTargetFormat(c.format));
        auto target = RenderTarget::Create(16, 8, c.format);
        auto offscreen = Host::GameObject::Create("offscreen camera");
        // The x of 1000 keeps the captured scene out of the main camera's view, which spans 64
        // units around the origin.
        offscreen->SetLocalPosition({1000, 0, -10});
        auto* capture = offscreen->AddComponent<Host::Camera>();
        // The size is half the view's height: 4 gives 8 units over 8 rows, one unit per pixel. The
        // target then covers x 992 to 1008, and the square, which starts at 1000, fills its right
        // half.
        capture->SetOrthographicSize(4);
        capture->SetTargetTexture(target);
        capture->SetBackgroundColor({0, 0, 1, 1});
        capture->SetEnabled(false); // renders on request only
        auto* square = AddSprite("square", Host::Texture::White(), {1000, -4, 0}, {8, 8, 1});
        square->SetColor({200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 1});
        capture->Render();

        // No loop step comes between the two calls: Render() has to draw at once for the read to
        // find anything.
        auto pixels = Host::Graphics::ReadPixels(target);
        ASSERT_TRUE(pixels);
        ASSERT_EQ(pixels->width, 16);
        EXPECT_TRUE(Close(pixels->At(12, 4), colour, c.tolerance));
        EXPECT_TRUE(Close(pixels->At(3, 4), {0, 0, 255, 255}, c.tolerance));

        auto material = Host::Material::Create(Host::Shader::Find(Host::BuiltinShaders::Sprite));
        material->SetTexture(Host::Material::MainTexId(), target);
        auto shown = Host::GameObject::Create("shown");
        // At twice its size the target covers screen x 16 to 48 and y 24 to 40. Screen pixel (40,
        // 32) is therefore target pixel (12, 4), and (22, 32) is (3, 4), the same two that were
        // read back above.
        shown->SetLocalPosition({-16, -8, 0});
        shown->SetLocalScale({2, 2, 1});
        auto* mesh = shown->AddComponent<Host::MeshRenderer>();
        mesh->SetMesh(Host::Mesh::Quad(16, 8, {0, 0}));
        mesh->SetMaterial(material);
        Host::Image frame = Frame();
        EXPECT_TRUE(Close(frame.At(32 + 8, 32), colour, c.tolerance)) << static_cast<int>(c.format);
        EXPECT_TRUE(Close(frame.At(32 - 10, 32), {0, 0, 255, 255}, c.tolerance));
        if (c.format == RenderTargetFormat::RGBA8) {
            EXPECT_TRUE(MatchesGolden(frame, "render_target_round_trip"));
        }
        // The next case builds its square and quad in the same places, so these have to be gone
        // before its capture.
        offscreen->Destroy();
        shown->Destroy();
        square->GetGameObject()->Destroy();
        loop->Step();
    }
}

TEST_F(RenderTargets, TemporaryPoolReusesReleasedTargetsAndDropsIdleOnes) {
    auto a = RenderTarget::GetTemporary(32, 32);
    ASSERT_TRUE(a);
    RenderTarget::ReleaseTemporary(a);
    // The count covers targets waiting for reuse, not those handed out, so it falls to 0 when the
    // next line takes this one back.
    EXPECT_EQ(RenderTarget::PooledCount(), 1);
    EXPECT_EQ(RenderTarget::GetTemporary(32, 32), a); // same size and format: reused
    EXPECT_EQ(RenderTarget::PooledCount(), 0);

    // The format is part of the match as well as the size. With a, second and other all distinct,
    // the pool holds three after the releases below.
    auto other = RenderTarget::GetTemporary(32, 32, RenderTargetFormat::RGB565);
    EXPECT_NE(other, a);
    auto second = RenderTarget::GetTemporary(32, 32);
    EXPECT_NE(second, a); // a is taken
    RenderTarget::ReleaseTemporary(a);
    RenderTarget::ReleaseTemporary(a); // a second release changes nothing
    RenderTarget::ReleaseTemporary(second);
    RenderTarget::ReleaseTemporary(other);
    EXPECT_EQ(RenderTarget::PooledCount(), 3);

    // A target made outside the pool is not taken in.
    auto own = RenderTarget::Create(32, 32);
    // It has the size and default format of a pooled target, so only its origin can keep it out.
    RenderTarget::ReleaseTemporary(own);
    EXPECT_EQ(RenderTarget::PooledCount(), 3);

    // One step more than the idle limit, with no request in between, destroys all three pooled
    // targets; own lives on.
    loop->Step(RenderTarget::PoolFrames + 1);
    EXPECT_EQ(RenderTarget::PooledCount(), 0);
    EXPECT_TRUE(a->IsDestroyed());
    EXPECT_FALSE(own->IsDestroyed());
    // The test still holds a, so a new target can't sit at the same address and the comparison is
    // meaningful.
    EXPECT_NE(RenderTarget::GetTemporary(32, 32), a);
    EXPECT_FALSE(RenderTarget::Create(0, 4));
    EXPECT_FALSE(RenderTarget::Create(4, Host::Texture::MaxSize() + 1));
}

// Destroying what a queued draw holds: the frame that destroys still draws it, later frames draw
// black, the GPU copies go after the last draw, and the GL reports nothing.
TEST_F(RenderTargets, TextureAndMaterialDestroyedWhileQueuedDrawBlack) {
    auto texture = MakeTexture(1, 1, {{0, 255, 0, 255}});
    auto material = Host::Material::Create(Host::Shader::Find(Host::BuiltinShaders::Sprite));
    material->SetMainTexture(texture);
    auto quad = Host::Mesh::Quad(8, 8, {0, 0});
    auto* sprite = AddSprite("sprite", texture, {10, 0, 0}, {8, 8, 1});
    Host::Mat4 at = Host::Mat4::Translate({-20, 0, 0});

    // A queued mesh lasts for one frame, which is why it is queued again before later frames. It
    // covers screen x 12 to 20 and y 32 to 40, around the sampled pixel (16, 34).
    Host::Graphics::DrawMesh(quad, at, material, 0);
    Host::Image frame = Frame();
    EXPECT_TRUE(Close(frame.At(32 - 16, 34), {0, 255, 0, 255}, 1));

    // Queues the draw first and destroys what it uses second, within one Update, so that the
    // renderer meets the request with both already scheduled. The fields must be filled before the
    // next frame runs Update.
    struct Destroyer : Host::Component {
        Host::MaterialPtr material;
        Host::TexturePtr texture;
        Host::MeshPtr quad;
        Host::Mat4 at;
        void Update() override {
            Host::Graphics::DrawMesh(quad, at, material, 0);
            Host::Material::Destroy(material);
            Host::Texture::Destroy(texture);
        }
    };
    auto* d = cameraObject->AddComponent<Destroyer>();
    d->material = material, d->texture = texture, d->quad = quad, d->at = at;
    frame = Frame(); // queued and destroyed in this frame: still drawn
    EXPECT_TRUE(Close(frame.At(32 - 16, 34), {0, 255, 0, 255}, 1));
    // Left in place, the component would queue and destroy again in every frame.
    d->Destroy();
    Host::Graphics::DrawMesh(quad, at, material, 0);
    frame = Frame();
    EXPECT_TRUE(material->IsDestroyed());
    EXPECT_TRUE(texture->IsDestroyed());
    EXPECT_TRUE(Close(frame.At(32 - 16, 34), {0, 0, 0, 255}, 1));
    EXPECT_TRUE(Close(frame.At(32 + 14, 34), {0, 0, 0, 255}, 1)); // the sprite's texture is gone too
    // GL gives no texture the name 0, so it stands for no GPU copy.
    EXPECT_EQ(texture->GpuName(), 0u);

    // Dropping the last handles while draws are queued frees them safely as well.
    Host::Graphics::DrawMesh(quad, at, material, 0);
    material.reset();
    texture.reset();
    quad.reset();
    // The sprite refers to the texture too, so it has to let go as well.
    sprite->SetSprite(nullptr);
    // The image isn't looked at; the frame runs so that a GL error in it reaches the check in
    // TearDown.
    Frame();
}

TEST_F(RenderTargets, DestroyedTargetDrawsBlackAndRendersNothing) {
    auto target = RenderTarget::Create(4, 4);
    auto material = Host::Material::Create(Host::Shader::Find(Host::BuiltinShaders::Sprite));
    material->SetTexture(Host::Material::MainTexId(), target);
    auto object = Host::GameObject::Create("shown");
    auto* mesh = object->AddComponent<Host::MeshRenderer>();
    mesh->SetMesh(Host::Mesh::Quad(8, 8, {0, 0}));
    mesh->SetMaterial(material);
    // Filling the target with white first shows that the quad covers pixel (34, 34), so the black
    // found later comes from the destruction.
    Host::Graphics::Blit({Host::Texture::White(), nullptr}, target);
    EXPECT_TRUE(Close(Frame().At(34, 34), {255, 255, 255, 255}, 1));
    RenderTarget::Destroy(target);
    loop->Step();
    EXPECT_TRUE(Close(Frame().At(34, 34), {0, 0, 0, 255}, 1));
    EXPECT_FALSE(Host::Graphics::ReadPixels(target));
}

// A target sampled for the first time in the middle of a frame is made then; the draws after it
// still reach the screen.
TEST_F(RenderTargets, TargetFirstSampledMidFrameLeavesTheOutputAlone) {
    auto fresh = RenderTarget::Create(4, 4);
    auto material = Host::Material::Create(Host::Shader::Find(Host::BuiltinShaders::Sprite));
    material->SetTexture(Host::Material::MainTexId(), fresh);
    AddSprite("before", Host::Texture::White(), {-30, 0, 2}, {8, 8, 1});
    auto object = Host::GameObject::Create("fresh");
    // With z at 2, 1 and 0 and the camera at -10, the three lie from far to near, which puts this
    // quad between the sprites when drawn back to front.
    object->SetLocalPosition({-10, 0, 1});
    auto* mesh = object->AddComponent<Host::MeshRenderer>();
    mesh->SetMesh(Host::Mesh::Quad(8, 8, {0, 0}));
    mesh->SetMaterial(material);
    AddSprite("after", Host::Texture::White(), {10, 0, 0}, {8, 8, 1});
    Host::Image frame = Frame();
    EXPECT_TRUE(Close(frame.At(32 - 26, 34), {255, 255, 255, 255}, 1));
    // Making a target binds a framebuffer of its own. Were the screen's not bound again, this last
    // sprite would miss the screen and leave the pixel black.
    EXPECT_TRUE(Close(frame.At(32 + 14, 34), {255, 255, 255, 255}, 1));
}

TEST_F(RenderTargets, CompressedFormatTheDeviceLacksDrawsBlackWithOneWarning) {
    if (Host::SystemInfo::SupportsTextureFormat(Host::TextureFormat::PVRTC_RGBA4)) GTEST_SKIP() << "device has PVRTC";
    Host::LogCapture log;
    auto texture = Host::Texture::Create(8, 8, Host::TextureFormat::PVRTC_RGBA4, false);
    texture->SetName("crate");
    AddSprite("a", texture, {-20, 0, 0}, {8, 8, 1});
    AddSprite("b", texture, {10, 0, 0}, {8, 8, 1});
    Host::Image frame = Frame();
    // Two sprites over two frames use the texture four times, yet one warning is expected, so it
    // must not repeat per draw or per frame.
    Frame();
    EXPECT_TRUE(Close(frame.At(32 - 16, 34), {0, 0, 0, 255}, 1));
    EXPECT_EQ(log.Count(Host::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("crate"));
    // ETC2 is part of GLES 3, so those draw.
    EXPECT_TRUE(Host::SystemInfo::SupportsTextureFormat(Host::TextureFormat::ETC2_RGBA8));
}

TEST_F(RenderTargets, DeviceQueries) {
    // GLES 3 guarantees at least 2048.
    EXPECT_GE(Host::SystemInfo::MaxTextureSize(), 2048);
    EXPECT_GT(Host::SystemInfo::SystemMemorySize(), 0);
    EXPECT_TRUE(Host::SystemInfo::SupportsTextureFormat(Host::TextureFormat::RGBA32));
}

} // namespace
