/*
 * Renders small scenes of coloured squares and checks which one shows at chosen pixels, how many
 * draw calls the camera's queue needed, and how screen and world points map to each other. Sprites
 * sort by depth first and by hierarchy order on ties, and neighbours in that sorted order share a
 * draw call when their state agrees. With the camera at its starting place, world (0, 0) falls on
 * pixel (32, 32) at one pixel per unit, so samples are written as 32 plus a world offset.
 */
#include "RenderTestSupport.h"
#include "support/Golden.h"

using namespace Quillora::Testing;
using Host::Color32;

namespace {

using DrawOrder = RenderTest;

::testing::AssertionResult Near(Color32 actual, Color32 expected, int tolerance = 3) {
    // The tolerance is inclusive: a channel that differs by 3 passes, one that differs by 4 fails.
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) || off(actual.a, expected.a))
        return ::testing::AssertionFailure() << "(" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", "
                                             << int(actual.a) << ") instead of (" << int(expected.r) << ", "
                                             << int(expected.g) << ", " << int(expected.b) << ", " << int(expected.a) << ")";
    return ::testing::AssertionSuccess();
}

// Overlapping squares: the smaller z is in front whatever the creation order; equal depths draw in
// hierarchy order (a child after its parent, later siblings after earlier ones).
TEST_F(DrawOrder, SmallerZInFrontAndTiesInHierarchyOrder) {
    auto white = Host::Texture::White();
    auto* front = AddSprite("front", white, {-20, -20, -1}, {20, 20, 1});
    auto* back = AddSprite("back", white, {-10, -10, 5}, {20, 20, 1});
    front->SetColor({1, 0, 0, 1});
    back->SetColor({0, 0, 1, 1});

    // Same depth: parent, then its child, then a later root.
    auto* parent = AddSprite("parent", white, {0, 0, 0}, {20, 20, 1});
    parent->SetColor({0, 1, 0, 1});
    // In the parent's space, scaled 5 times: world (5, 5), 8 x 8.
    auto* child = AddSprite("child", white, {1, 1, 0}, {1.6f, 1.6f, 1}, parent->GetGameObject());
    child->SetColor({1, 1, 0, 1});
    auto* later = AddSprite("later", white, {14, 14, 0}, {10, 10, 1});
    later->SetColor({1, 0, 1, 1});

    Host::Image frame = Frame();
    // Front spans -20 to 0 on both axes and back -10 to 10, so world (-15, -15) meets front only,
    // (-5, -5) meets both, and (7, -5) lies right of front and below the parent.
    EXPECT_TRUE(Near(frame.At(32 - 15, 32 - 15), {255, 0, 0, 255}));   // front alone
    EXPECT_TRUE(Near(frame.At(32 - 5, 32 - 5), {255, 0, 0, 255}));     // front over back
    EXPECT_TRUE(Near(frame.At(32 + 7, 32 - 5), {0, 0, 255, 255}));     // back alone
    EXPECT_TRUE(Near(frame.At(32 + 3, 32 + 3), {0, 255, 0, 255}));     // parent
    EXPECT_TRUE(Near(frame.At(32 + 6, 32 + 6), {255, 255, 0, 255}));   // child over parent
    EXPECT_TRUE(Near(frame.At(32 + 16, 32 + 16), {255, 0, 255, 255})); // later root over parent
    EXPECT_TRUE(MatchesGolden(frame, "draw_order"));

    // Moving the back square in front flips the overlap.
    back->GetGameObject()->SetLocalPosition({-10, -10, -2});
    // Depth -2 is now smaller than the front square's -1, so the shared pixel turns from red to
    // blue.
    frame = Frame();
    EXPECT_TRUE(Near(frame.At(32 - 5, 32 - 5), {0, 0, 255, 255}));
}

// A batch is a run of neighbours in depth order with the same texture. The quads do not overlap,
// being 4 wide every 6 units, yet a, b, a by depth still takes three draws: the two a quads are
// not joined across b. The last case is created as a1, b2, a3 and sorts to a3, b2, a1, which gives
// three again.
TEST_F(DrawOrder, InterleavedDepthsSplitBatchesAndEqualRunsJoin) {
    auto a = MakeTexture(1, 1, {{255, 0, 0, 255}});
    auto b = MakeTexture(1, 1, {{0, 255, 0, 255}});
    struct Case {
        const char* name;
        std::vector<std::pair<Host::TexturePtr, float>> sprites; // texture and z
        int drawCalls;
    };
    const Case cases[] = {
        {"one texture", {{a, 3}, {a, 2}, {a, 1}}, 1},
        {"two textures in runs", {{a, 4}, {a, 3}, {b, 2}, {b, 1}}, 2},
        {"interleaved by depth", {{a, 3}, {b, 2}, {a, 1}}, 3},
        {"hierarchy order does not matter, depth does", {{a, 1}, {b, 2}, {a, 3}}, 3},
    };
    for (const Case& c : cases) {
        float x = -30;
        for (const auto& [texture, z] : c.sprites) {
            AddSprite("s", texture, {x, 0, z}, {4, 4, 1});
            x += 6;
        }
        Frame();
        EXPECT_EQ(camera->Queue().DrawCalls(), c.drawCalls) << c.name;
        // Sprites left over from one case would count in the next, so each root but the camera
        // goes, and a frame is stepped before new ones are added.
        for (auto root : Host::GameObject::Roots())
            if (root != cameraObject) root->Destroy();
        loop->Step();
    }
}

TEST_F(DrawOrder, DifferentBlendStatesOrPropertiesBreakABatchButTintsDoNot) {
    auto shader = Host::Shader::Find(Host::BuiltinShaders::Image);
    auto first = Host::Material::Create(shader);
    // Copies are taken while the first material is unchanged, so each differs from it only by what
    // is set on the copy.
    auto tinted = Host::Material::Copy(*first);
    tinted->SetColor({0.5f, 0.5f, 1, 1});
    tinted->SetFloat("_Saturation", 0.5f);
    auto additive = Host::Material::Copy(*first);
    additive->SetInt("_DstBlend", 1);
    auto keyword = Host::Material::Copy(*first);
    keyword->EnableKeyword("BLEND_MULTIPLY");

    auto white = Host::Texture::White();
    std::vector<Host::SpriteRenderer*> sprites;
    // Equal depths keep creation order, so the sprite at index 2 is drawn between its neighbours.
    for (int i = 0; i < 4; ++i) sprites.push_back(AddSprite("s", white, {-30.0f + i * 6, 0, 0}, {4, 4, 1}));
    sprites[0]->SetMaterial(first);
    sprites[1]->SetMaterial(tinted);
    sprites[2]->SetMaterial(first);
    sprites[3]->SetMaterial(tinted);
    Frame();
    EXPECT_EQ(camera->Queue().DrawCalls(), 1);

    // One odd material in the middle cuts the run into three: indices 0 and 1 together, then 2,
    // then 3 alone.
    sprites[2]->SetMaterial(additive);
    Frame();
    EXPECT_EQ(camera->Queue().DrawCalls(), 3);

    sprites[2]->SetMaterial(keyword);
    Frame();
    EXPECT_EQ(camera->Queue().DrawCalls(), 3);
}

TEST_F(DrawOrder, CullingMaskSelectsRenderLayers) {
    AddSprite("default", Host::Texture::White(), {-20, 0, 0}, {8, 8, 1});
    auto* onFive = AddSprite("five", Host::Texture::White(), {10, 0, 0}, {8, 8, 1});
    onFive->GetGameObject()->SetLayer(5);
    // Bit n of the mask stands for layer n. Only bit 5 is set here, which hides the sprite left on
    // the default layer; the mask 1 used later selects layer 0 and reverses the result.
    camera->SetCullingMask(1u << 5);
    Host::Image frame = Frame();
    EXPECT_TRUE(Near(frame.At(32 - 16, 34), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(frame.At(32 + 14, 34), {255, 255, 255, 255}));
    camera->SetCullingMask(1u);
    frame = Frame();
    EXPECT_TRUE(Near(frame.At(32 - 16, 34), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(frame.At(32 + 14, 34), {0, 0, 0, 255}));
}

TEST_F(DrawOrder, ScreenAndWorldPointsRoundTripThroughAMovedCamera) {
    cameraObject->SetLocalPosition({100, 50, -10});
    // The view reaches 32 units each way from the camera, so its lower left corner is (68, 18).
    // Screen z is the distance from the camera: 10 in front of z -10 is world z 0. Going back, 110
    // - 68 and 60 - 18 both give 42.
    Host::Vec3 world = camera->ScreenToWorldPoint({0, 0, 10});
    EXPECT_FLOAT_EQ(world.x, 100 - 32);
    EXPECT_FLOAT_EQ(world.y, 50 - 32);
    EXPECT_FLOAT_EQ(world.z, 0);
    Host::Vec3 screen = camera->WorldToScreenPoint({110, 60, 0});
    EXPECT_FLOAT_EQ(screen.x, 42);
    EXPECT_FLOAT_EQ(screen.y, 42);
    EXPECT_FLOAT_EQ(screen.z, 10);

    // What shows at a screen point is what ScreenToWorldPoint names.
    auto* r = AddSprite("dot", Host::Texture::White(), {110, 60, 0}, {1, 1, 1});
    r->SetColor({0, 1, 0, 1});
    Host::Image frame = Frame();
    EXPECT_TRUE(Near(frame.At(42, 42), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(frame.At(41, 42), {0, 0, 0, 255}));
}

} // namespace
