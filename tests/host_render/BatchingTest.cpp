/*
 * Draws a hundred differently tinted quads with one texture and material and checks that they
 * merge into a single draw call.
 */
#include "RenderTestSupport.h"
#include "support/Golden.h"

using namespace Quillora::Testing;
using Host::Color32;

namespace {

using Batching = RenderTest;

TEST_F(Batching, HundredTintedQuadsSharingATextureAreOneDrawCall) {
    auto texture = MakeTexture(2, 2, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}});
    auto material = Host::Material::Create(Host::Shader::Find(Host::BuiltinShaders::Sprite));
    for (int i = 0; i < 100; ++i) {
        // Quads 4 wide every 6 units leave gaps; number 37 lands at (12, -12).
        auto* r = AddSprite("q" + std::to_string(i), texture, {-30.0f + (i % 10) * 6.0f, -30.0f + (i / 10) * 6.0f, 0}, {4, 4, 1});
        r->SetMaterial(material);
        // Number 37 gets (1, 0.3, 0.7): differing tints must not split the batch.
        r->SetColor({1, 1 - (i % 10) / 10.0f, 1 - (i / 10) / 10.0f, 1});
    }
    Host::Image frame = Frame();
    EXPECT_EQ(Host::Graphics::Stats().drawCalls, 1);
    EXPECT_EQ(camera->Queue().DrawCalls(), 1);
    EXPECT_EQ(Host::Graphics::Stats().items, 100);
    EXPECT_TRUE(MatchesGolden(frame, "batching_hundred_quads"));
}

} // namespace
