#include "RenderTestSupport.h"

using namespace Quillora::Testing;
using Host::Color32;
using Host::TextureFormat;

namespace {

using TextureUpload = RenderTest;

// One texel of each uncompressed format, drawn and read back: channel order and bit layout reach
// the screen as the CPU side reads them.
TEST_F(TextureUpload, EveryUncompressedFormatDrawsItsPixels) {
    struct Case {
        TextureFormat format;
        std::vector<std::uint8_t> bytes;
        Color32 expected; // drawn over black: colour times alpha
    };
    const Case cases[] = {
        {TextureFormat::RGBA32, {200, 100, 50, 255}, {200, 100, 50, 255}},
        {TextureFormat::ARGB32, {255, 200, 100, 50}, {200, 100, 50, 255}},
        {TextureFormat::BGRA32, {50, 100, 200, 255}, {200, 100, 50, 255}},
        {TextureFormat::RGB24, {200, 100, 50}, {200, 100, 50, 255}},
        {TextureFormat::RGB565, {0x00, 0xF8}, {255, 0, 0, 255}},                // red in the top five bits
        {TextureFormat::RGBA4444, {0xFF, 0x0F}, {0, 255, 255, 255}},            // R=0, G=F, B=F, A=F
        {TextureFormat::ARGB4444, {0x0F, 0xF0}, {0, 0, 255, 255}},              // A=F, R=0, G=0, B=F
        {TextureFormat::Alpha8, {255}, {0, 0, 0, 255}},                         // black, opaque
    };
    int index = 0;
    for (const Case& c : cases) {
        auto texture = Host::Texture::Create(1, 1, c.format, false);
        ASSERT_TRUE(texture->LoadRawTextureData(c.bytes));
        Color32 cpu = texture->GetPixel(0, 0);
        auto* r = AddSprite("t", texture, {-8, -8, 0}, {16, 16, 1});
        Color32 p = Frame().At(32, 32);
        // The GPU shows what the CPU copy says (over black, by its alpha).
        auto over = [&](std::uint8_t v) { return static_cast<int>(v) * cpu.a / 255; };
        EXPECT_NEAR(p.r, over(cpu.r), 2) << "case " << index;
        EXPECT_NEAR(p.g, over(cpu.g), 2) << "case " << index;
        EXPECT_NEAR(p.b, over(cpu.b), 2) << "case " << index;
        EXPECT_NEAR(p.r, c.expected.r, 2) << "case " << index;
        EXPECT_NEAR(p.g, c.expected.g, 2) << "case " << index;
        EXPECT_NEAR(p.b, c.expected.b, 2) << "case " << index;
        r->GetGameObject()->DestroyImmediate();
        ++index;
    }
}

// Texture coordinates from 0 to 2 across a quad: repeat shows the two-texel texture twice,
// clamp stretches its last texel over the second half.
TEST_F(TextureUpload, WrapModesDecideWhatLiesBeyondTheTexture) {
    auto texture = MakeTexture(2, 1, {{255, 0, 0, 255}, {0, 0, 255, 255}});
    auto object = Host::GameObject::Create("quad");
    object->SetLocalPosition({-16, -4, 0});
    auto* mesh = object->AddComponent<Host::MeshRenderer>();
    mesh->SetMesh(Host::Mesh::Quad(32, 8, {0, 0}, {0, 0}, {2, 1}));
    auto material = Host::Material::Create(Host::Shader::Find(Host::BuiltinShaders::Sprite));
    material->SetMainTexture(texture);
    mesh->SetMaterial(material);
    struct Case {
        Host::TextureWrapMode mode;
        Color32 at20, at28; // the third and fourth quarter
    };
    const Case cases[] = {
        {Host::TextureWrapMode::Repeat, {255, 0, 0, 255}, {0, 0, 255, 255}},
        {Host::TextureWrapMode::Clamp, {0, 0, 255, 255}, {0, 0, 255, 255}},
        {Host::TextureWrapMode::Mirror, {0, 0, 255, 255}, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        texture->SetWrapMode(c.mode);
        Host::Image frame = Frame();
        EXPECT_EQ(frame.At(16 + 2, 32), (Color32{255, 0, 0, 255})) << static_cast<int>(c.mode);
        EXPECT_EQ(frame.At(16 + 20, 32), c.at20) << static_cast<int>(c.mode);
        EXPECT_EQ(frame.At(16 + 28, 32), c.at28) << static_cast<int>(c.mode);
    }
}

// A texture changed and applied again after its first draw is uploaded again; one marked no
// longer readable keeps drawing from its GPU copy after dropping the CPU one.
TEST_F(TextureUpload, ApplyUploadsAgainAndNonReadableTexturesKeepDrawing) {
    auto texture = MakeTexture(1, 1, {{255, 0, 0, 255}});
    AddSprite("t", texture, {-8, -8, 0}, {16, 16, 1});
    EXPECT_EQ(Frame().At(32, 32), (Color32{255, 0, 0, 255}));
    const std::uint8_t green[4] = {0, 255, 0, 255};
    texture->LoadRawTextureData(green);
    texture->Apply(false, true);
    EXPECT_EQ(Frame().At(32, 32), (Color32{0, 255, 0, 255}));
    EXPECT_TRUE(texture->PixelData().empty());
    EXPECT_EQ(Frame().At(32, 32), (Color32{0, 255, 0, 255}));
}

} // namespace
