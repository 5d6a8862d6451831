/*
 * Checks shaders and materials first as plain data and then by what they draw. A shader declares
 * properties, defaults and keywords; a material stores its own values and keywords on top, and its
 * blend state and keyword mask are worked out from the two. The drawing tests put such materials
 * on sprites or queued meshes, render a frame and read back pixels, so a wrong factor, variant or
 * snapshot shows up as a wrong colour.
 */
#include "RenderTestSupport.h"
#include "host/core/Log.h"

using namespace Quillora::Testing;
using Host::Color32;
using Host::Material;
using Host::Shader;

namespace {

TEST(Shaders, BuiltInShadersAreFoundByNameWithTheirProperties) {
    auto image = Shader::Find(Host::BuiltinShaders::Image);
    // The pointer is dereferenced below, so a failed lookup has to end the test here.
    ASSERT_TRUE(image);
    EXPECT_EQ(Shader::Find("Host/Image"), image); // one shared shader
    EXPECT_FALSE(Shader::Find("Host/Missing"));
    EXPECT_FALSE(Shader::Find(""));
    for (const char* name : {"_MainTex", "_Color", "_Saturation", "_SrcBlend", "_DstBlend", "_BlendOp"})
        EXPECT_TRUE(image->HasProperty(name)) << name;
    EXPECT_FALSE(image->HasProperty("_Nothing"));
    int index = image->FindPropertyIndex(Shader::PropertyToID("_Saturation"));
    // A negative index means that the property was not found, and it must not reach GetProperty.
    ASSERT_GE(index, 0);
    EXPECT_EQ(image->GetProperty(index).type, Host::PropertyType::Float);
    EXPECT_EQ(image->GetProperty(index).defaultValue.x, 1.0f);
    EXPECT_GE(image->KeywordIndex("BLEND_OVERLAY2"), 0);
    EXPECT_EQ(image->KeywordIndex("BLEND_NONE"), -1);

    EXPECT_EQ(Shader::PropertyToID("_Color"), Shader::PropertyToID("_Color"));
    // Names are case-sensitive, so these are two separate properties.
    EXPECT_NE(Shader::PropertyToID("_Color"), Shader::PropertyToID("_color"));
    EXPECT_EQ(Shader::PropertyName(Shader::PropertyToID("_Tint")), "_Tint");
    EXPECT_FALSE(Shader::Register({Host::BuiltinShaders::Image, "", "", {}, {}})); // the name is taken
}

TEST(Materials, PropertiesKeywordsCopiesAndShaderSwaps) {
    auto image = Shader::Find(Host::BuiltinShaders::Image);
    auto m = Material::Create(image);
    EXPECT_EQ(m->GetFloat("_Saturation"), 1.0f); // the shader's default
    EXPECT_EQ(m->GetColor(), (Host::Color{1, 1, 1, 1}));
    m->SetInt("_SrcBlend", 1);
    m->SetColor(Host::Color{0.5f, 0.25f, 1, 1});
    m->SetVector("_Offset", {1, 2, 3, 4});
    m->EnableKeyword("BLEND_MULTIPLY");
    // Enabling a keyword twice stores it once. One that the shader lacks is still listed but adds
    // no bit to the mask.
    m->EnableKeyword("BLEND_MULTIPLY");
    m->EnableKeyword("NOT_IN_SHADER");
    EXPECT_EQ(m->Keywords(), (std::vector<std::string>{"BLEND_MULTIPLY", "NOT_IN_SHADER"}));
    EXPECT_EQ(m->KeywordMask(), std::uint64_t{1} << image->KeywordIndex("BLEND_MULTIPLY"));

    auto copy = Material::Copy(*m);
    // Changes the source after copying; the copy must keep the value 1 and its keyword.
    m->SetInt("_SrcBlend", 2);
    m->DisableKeyword("BLEND_MULTIPLY");
    EXPECT_EQ(copy->GetInt("_SrcBlend"), 1); // a copy is independent
    EXPECT_TRUE(copy->IsKeywordEnabled("BLEND_MULTIPLY"));
    EXPECT_EQ(copy->GetVector(Shader::PropertyToID("_Offset")).z, 3.0f);

    // Values and keywords belong to the material and survive the swap, while the mask is matched
    // against the new shader's keywords. The saturation of 1 was only the old shader's default and
    // was never stored, so it reads as 0 afterwards.
    copy->SetShader(Shader::Find(Host::BuiltinShaders::Sprite));
    EXPECT_EQ(copy->GetInt("_SrcBlend"), 1); // kept through the swap
    EXPECT_TRUE(copy->IsKeywordEnabled("BLEND_MULTIPLY"));
    EXPECT_EQ(copy->KeywordMask(), 0u); // the sprite shader has no such keyword
    EXPECT_EQ(copy->GetFloat("_Saturation"), 0.0f); // no longer declared, not set
}

TEST(Materials, BlendStateFollowsTheStoredNumbering) {
    struct Case {
        int src, dst, op;
        Host::BlendState expected;
    };
    using F = Host::BlendFactor;
    using O = Host::BlendOp;
    // Columns are source factor, destination factor and operation, as stored numbers. One and Zero
    // with Add would only overwrite the target, so blending is reported as off. Source 11 and
    // operation 7 fall outside the numbering and come out as SrcAlpha and Add.
    const Case cases[] = {
        {5, 10, 0, {F::SrcAlpha, F::OneMinusSrcAlpha, O::Add, true}},
        {2, 10, 0, {F::DstColor, F::OneMinusSrcAlpha, O::Add, true}},
        {1, 6, 0, {F::One, F::OneMinusSrcColor, O::Add, true}},
        {1, 1, 2, {F::One, F::One, O::ReverseSubtract, true}},
        {1, 1, 3, {F::One, F::One, O::Min, true}},
        {1, 0, 0, {F::One, F::Zero, O::Add, false}},                     // plain copy: no blending
        {11, 10, 0, {F::SrcAlpha, F::OneMinusSrcAlpha, O::Add, true}},   // out of range: alpha blending
        {5, 10, 7, {F::SrcAlpha, F::OneMinusSrcAlpha, O::Add, true}},
    };
    for (const Case& c : cases) {
        auto m = Material::Create(Shader::Find(Host::BuiltinShaders::Image));
        m->SetInt("_SrcBlend", c.src);
        m->SetInt("_DstBlend", c.dst);
        m->SetInt("_BlendOp", c.op);
        EXPECT_EQ(m->GetBlendState(), c.expected) << c.src << " " << c.dst << " " << c.op;
    }
}

using MaterialDrawing = RenderTest;

// Half-transparent orange drawn over (64, 128, 191) with each blend state.
TEST_F(MaterialDrawing, BlendStatesCombineWithWhatIsBelow) {
    struct Case {
        const char* name;
        int src, dst, op;
        Color32 expected;
    };
    // The source is (255, 128, 0) at alpha 0.5. Alpha blending gives red 255 * 0.5 + 64 * 0.5,
    // about 159. Adding gives 319, which clamps to 255. The multiply state gives 255 * 64 / 255 +
    // 64 * 0.5 = 96. Reverse subtract takes the source from what is below, so red would be
    // negative and clamps to 0.
    const Case cases[] = {
        {"alpha", 5, 10, 0, {159, 128, 96, 0}},
        {"add", 1, 1, 0, {255, 255, 191, 0}},
        {"add by alpha", 5, 1, 0, {191, 191, 191, 0}},
        {"multiply state", 2, 10, 0, {96, 128, 96, 0}},
        {"reverse subtract", 1, 1, 2, {0, 0, 191, 0}},
        {"minimum", 1, 1, 3, {64, 128, 0, 0}},
        {"maximum", 1, 1, 4, {255, 128, 191, 0}},
    };
    auto* below = AddSprite("below", Host::Texture::White(), {-32, -32, 1}, {64, 64, 1});
    below->SetColor({64 / 255.0f, 128 / 255.0f, 191 / 255.0f, 1});
    // Smaller z puts this square on top, and it covers pixels 24 to 40, so the sample at (32, 32)
    // always has both layers.
    auto* above = AddSprite("above", Host::Texture::White(), {-8, -8, 0}, {16, 16, 1});
    above->SetColor({1, 0.5f, 0, 0.5f});
    for (const Case& c : cases) {
        auto m = Material::Create(Shader::Find(Host::BuiltinShaders::Image));
        m->SetInt("_SrcBlend", c.src);
        m->SetInt("_DstBlend", c.dst);
        m->SetInt("_BlendOp", c.op);
        above->SetMaterial(m);
        Color32 p = Frame().At(32, 32);
        // Alpha is not compared, so the fourth number of each expected colour has no effect.
        EXPECT_NEAR(p.r, c.expected.r, 3) << c.name;
        EXPECT_NEAR(p.g, c.expected.g, 3) << c.name;
        EXPECT_NEAR(p.b, c.expected.b, 3) << c.name;
    }
}

// The saturation keyword makes a variant of its own, compiled when first drawn; "_Saturation"
// travels as vertex data, so one run can carry several saturations.
TEST_F(MaterialDrawing, SaturationKeywordVariantGreysTheTexture) {
    auto red = MakeTexture(1, 1, {{255, 0, 0, 255}});
    auto shader = Shader::Find(Host::BuiltinShaders::Image);
    auto plain = Material::Create(shader);
    auto grey = Material::Create(shader);
    grey->EnableKeyword("SATURATION");
    grey->SetFloat("_Saturation", 0);
    // The copy brings the enabled keyword along, so it differs from grey only in the saturation
    // value.
    auto half = Material::Copy(*grey);
    half->SetFloat("_Saturation", 0.5f);
    auto* a = AddSprite("a", red, {-30, 0, 0}, {8, 8, 1});
    auto* b = AddSprite("b", red, {-10, 0, 0}, {8, 8, 1});
    auto* c = AddSprite("c", red, {10, 0, 0}, {8, 8, 1});
    a->SetMaterial(plain);
    b->SetMaterial(grey);
    c->SetMaterial(half);
    Host::Image frame = Frame();
    EXPECT_EQ(frame.At(32 - 26, 34), (Color32{255, 0, 0, 255}));
    Color32 g = frame.At(32 - 6, 34);
    EXPECT_NEAR(g.r, 76, 2); // luma of pure red
    EXPECT_NEAR(g.g, 76, 2);
    // Halfway between pure red and its grey of 76: red is (255 + 76) / 2, about 166, and green is
    // 76 / 2 = 38.
    Color32 h = frame.At(32 + 14, 34);
    EXPECT_NEAR(h.r, 166, 2);
    EXPECT_NEAR(h.g, 38, 2);
    EXPECT_EQ(camera->Queue().DrawCalls(), 2); // plain, then both saturated ones in one run
}

TEST_F(MaterialDrawing, ShaderThatDoesNotCompileDrawsNothingAndSaysWhy) {
    // Has to exist before the shader is registered and looked up, so that the compile error is
    // captured whenever it is logged.
    Host::LogCapture log;
    // Registering succeeds although the fragment source uses an undeclared name; the failure shows
    // only in IsSupported and the log.
    ASSERT_TRUE(Shader::Register({"Test/Broken", "void main() { gl_Position = vec4(0.0); }",
                                  "precision mediump float; out vec4 o; void main() { o = undefined_thing; }", {}, {}}));
    auto broken = Shader::Find("Test/Broken");
    EXPECT_FALSE(broken->IsSupported());
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, "Test/Broken"));
    auto* r = AddSprite("r", Host::Texture::White(), {-8, -8, 0}, {16, 16, 1});
    r->SetMaterial(Material::Create(broken));
    // The broken material leaves the black background untouched, and the next check shows that
    // other shaders still work.
    EXPECT_EQ(Frame().At(32, 32), (Color32{0, 0, 0, 255}));
    EXPECT_TRUE(Shader::Find(Host::BuiltinShaders::Sprite)->IsSupported());
}

// A mesh queued with a property snapshot draws with the snapshot's values, not the material's
// later ones.
TEST_F(MaterialDrawing, QueuedMeshDrawsWithItsPropertySnapshot) {
    auto m = Material::Create(Shader::Find(Host::BuiltinShaders::Sprite));
    m->SetColor(Host::Color{1, 0, 0, 1});
    Host::PropertyBlock snapshot;
    snapshot.SetColor("_Color", {0, 0, 1, 1});
    auto quad = Host::Mesh::Quad(8, 8, {0, 0});
    // The snapshot's blue replaces the material's red for this draw alone; the next draw has no
    // snapshot and stays red.
    Host::Graphics::DrawMesh(quad, Host::Mat4::Translate({-20, 0, 0}), m, 0, nullptr, &snapshot);
    Host::Graphics::DrawMesh(quad, Host::Mat4::Translate({10, 0, 0}), m, 0);
    Host::Graphics::DrawMesh(quad, Host::Mat4::Translate({-20, -20, 0}), m, 3); // layer 3
    snapshot.SetColor("_Color", {0, 1, 0, 1}); // too late for the queued copy
    // Layer 0 only, so the mesh queued on layer 3 is left out and pixel (16, 14) stays black.
    camera->SetCullingMask(1u);
    Host::Image frame = Frame();
    EXPECT_EQ(frame.At(32 - 16, 34), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(frame.At(32 + 14, 34), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(frame.At(32 - 16, 14), (Color32{0, 0, 0, 255}));
    // Queued draws last one frame.
    EXPECT_EQ(Frame().At(32 + 14, 34), (Color32{0, 0, 0, 255}));
}

} // namespace
