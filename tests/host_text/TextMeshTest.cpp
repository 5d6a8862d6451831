#include "TextSupport.h"
#include "host/core/GameObject.h"
#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/text/TextMesh.h"
#include "host/window/RenderTestLoop.h"
#include "support/Golden.h"

namespace Quillora::Testing {
namespace {

using TextMeshTest = TextTest;

std::vector<Host::Vec3> Vertices(Host::TextMesh& mesh) {
    std::vector<Host::Vec3> out;
    for (const auto& batch : mesh.Batches()) out.insert(out.end(), batch.mesh->Vertices().begin(), batch.mesh->Vertices().end());
    return out;
}

bool SameVertices(const std::vector<Host::Vec3>& a, const std::vector<Host::Vec3>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    }
    return true;
}

TEST_F(TextMeshTest, AColourOnlyChangeKeepsTheShapedGlyphsAndRewritesColours) {
    Host::TextMesh mesh;
    mesh.SetSettings(Settings());
    mesh.SetRect({0, 0, 300, 100});
    mesh.SetText("Hello <b>日本</b> world");
    const auto vertices = Vertices(mesh);
    ASSERT_FALSE(vertices.empty());
    const auto shaped = Host::TextLayout::ShapeCount();

    mesh.SetText("Hello <b>日</b><color=#00000000><b>本</b> world</color>");
    EXPECT_TRUE(SameVertices(Vertices(mesh), vertices));
    EXPECT_EQ(Host::TextLayout::ShapeCount(), shaped);
    const auto& colors = mesh.Batches().at(0).mesh->Colors();
    ASSERT_EQ(colors.size(), vertices.size());
    EXPECT_EQ(colors.front().a, 1.0f);
    EXPECT_EQ(colors.back().a, 0.0f);

    auto settings = Settings();
    settings.style.color = {1, 0, 0, 1};
    mesh.SetSettings(settings);
    EXPECT_EQ(mesh.Batches().at(0).mesh->Colors().front().g, 0.0f);
    EXPECT_EQ(Host::TextLayout::ShapeCount(), shaped);

    // Different characters or sizes are shaped again.
    mesh.SetText("Hello <b>日本</b> worlds");
    Vertices(mesh);
    EXPECT_EQ(Host::TextLayout::ShapeCount(), shaped + 1);
    mesh.SetText("Hello <size=30>日本</size> worlds");
    Vertices(mesh);
    EXPECT_EQ(Host::TextLayout::ShapeCount(), shaped + 2);
}

TEST_F(TextMeshTest, TextsUseTheirAtlasPagesAgainAfterAnEviction) {
    Host::GlyphAtlas atlas(128, 1);
    Host::TextMesh first(atlas), second(atlas);
    for (auto* mesh : {&first, &second}) {
        mesh->SetSettings(Settings(60));
        mesh->SetRect({0, 0, 1000, 100});
    }
    first.SetText("ab");
    ASSERT_EQ(first.Batches().size(), 1u);
    const auto before = first.Batches()[0].mesh->UV();
    second.SetText("WXYZQ"); // takes the one page over
    second.Batches();
    ASSERT_GT(atlas.EvictionCount(), 0u);
    const auto rendered = atlas.RasterizedCount();
    first.Batches(); // finds its page changed and looks its glyphs up again
    EXPECT_GT(atlas.RasterizedCount(), rendered);
    EXPECT_EQ(first.Batches()[0].generation, atlas.PageGeneration(0));
    EXPECT_EQ(first.Batches()[0].mesh->UV().size(), before.size());
}

TEST_F(TextMeshTest, DrawsStyledLatinAndCjkText) {
    Host::RenderTestLoop loop(96, 40);
    if (!loop.GetWindow()) GTEST_SKIP() << "no GLES 3 device";
    auto cameraObject = Host::GameObject::Create("camera");
    cameraObject->SetLocalPosition({48, 20, -10});
    auto* camera = cameraObject->AddComponent<Host::Camera>();
    camera->SetOrthographicSize(20);
    camera->SetBackgroundColor({0, 0, 0, 1});

    Host::TextMesh mesh;
    auto settings = Settings(14);
    settings.alignment = Host::TextAnchor::MiddleCenter;
    mesh.SetSettings(settings);
    mesh.SetRect({0, 0, 96, 40});
    mesh.SetText("Ag <b>Bold</b> <i>it</i>\n<color=#FF8000>日本語</color> <size=20>Z</size>");
    mesh.Draw(Host::Mat4::Identity(), 0, camera);
    loop.Step();
    auto image = loop.ReadScreen();
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(Host::Graphics::TakeErrorCount(), 0);
    EXPECT_TRUE(MatchesGolden(*image, "host_text_styled", 24, 12));
}

} // namespace
} // namespace Quillora::Testing
