/*
 * Checks Spine assets from their text files through to the posed, tinted and drawn node. The
 * loader tests run against an in-memory resource provider; the node tests use SpineStageT, which
 * registers one fixture asset, shows nodes in a group under the object "o" and collects log
 * messages. The animation checks read the arm bone's angle, for which "spin" and "hold" give known
 * values. Nodes with the same paths share one asset and its materials, which the colour test
 * depends on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/render/Graphics.h"
#include "host/window/RenderTestLoop.h"
#include "player/stage/SpineNode.h"
#include "player/stage/SpineSkinNode.h"
#include "stage/SkeletalStage.h"
#include "support/Golden.h"
#include "support/MemoryProvider.h"

using namespace Quillora::Player;
using namespace Quillora::Testing;
using Scene2DNodes::SpineNode;
using Scene2DNodes::SpineSkinNode;

namespace {

// The two paths repeat AddSpine's default names, under which the fixture registers its asset, and
// "bg" is the one layer that Show installs.
std::shared_ptr<SpineNode::Description> Spine(std::string id = "spine") {
    auto d = std::make_shared<SpineNode::Description>();
    d->id = std::move(id);
    d->path = "hero.json";
    d->atlasPath = "hero.atlas";
    d->layer = "bg";
    return d;
}

// The loop type is a parameter so that the same stage runs on the plain test loop or on one that
// really renders. The log sink captures this, so the destructor has to remove it before the log
// vector goes.
template <class LoopType = Host::TestLoop>
struct SpineStageT : StageFixtureT<LoopType> {
    SkeletalAssets skeletal;
    std::vector<std::string> log;

    // The arguments go on to the stage fixture untouched, for example the 64 x 32 of the golden
    // test.
    template <class... Args>
    explicit SpineStageT(Args&&... args) : StageFixtureT<LoopType>(std::forward<Args>(args)...) {
        skeletal.AddSpine();
        Host::Log::SetSink([this](Host::LogLevel, std::string_view m) { log.emplace_back(m); });
    }
    ~SpineStageT() { Host::Log::SetSink(nullptr); }
    void Show(NodeDescriptionList nodes, int width = 200, int height = 100) {
        this->Install({Layer("bg")}, {Group("g", std::move(nodes))}, width, height);
        this->Play({AddObject("o", "g")}, skeletal);
    }
    template <class T = SpineNode::Instance>
    T* Find(std::string_view id) {
        // Gives null both for an unknown id and for a node of another type, so the tests check the
        // pointer before using it.
        return dynamic_cast<T*>(this->Object("o").root->FindNode(id));
    }
};
using SpineStage = SpineStageT<>;

// Turns the bone's world rotation from radians into degrees, with negative angles moved up a full
// turn: -90 becomes 270. Values down to -0.01 stay as they are, so rounding noise around 0 does
// not turn into nearly 360 and fail a comparison with 0.
float ArmDegrees(SpineNode::Instance& node) {
    auto& s = node.Animation()->GetSkeleton();
    float d = s.WorldRotation(s.Data().FindBone("arm")) * 180 / std::numbers::pi_v<float>;
    return d < -0.01f ? d + 360 : d;
}

} // namespace

TEST(SpineLoader, PageImagesSitBesideTheAtlasWhateverTheLineEnds) {
    struct Case {
        std::string atlas, text;
        std::vector<std::string> pages;
    };
    // The page path is the atlas's own folder plus the page line, so "a/b/hero.atlas" with
    // "other.png" gives "a/b/other.png". Blanks before a page name are dropped, and a carriage
    // return at the line end does not count as part of it.
    const Case cases[] = {
        {"chars/hero.atlas", "\nhero.png\nsize: 4,4\n", {"chars/hero.png"}},
        {"chars/hero.atlas", "\r\nhero.png\r\nsize: 4,4\r\n", {"chars/hero.png"}},
        {"hero.atlas", "hero.png\n\n  two.png\n", {"hero.png", "two.png"}},
        {"a/b/hero.atlas", "hero.png \nother.png\n", {"a/b/other.png"}}, // a blank after .png: no page
        {"hero.atlas", "region\n  xy: 0, 0\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SpineNode::Loader::PageImages(c.atlas, c.text), c.pages) << c.text;
}

TEST(SpineLoader, LoadsTextsAndPagesAndRefusesOtherVersions) {
    auto provider = std::make_shared<MemoryProvider>();
    auto put = [&](const std::string& name, const std::string& text) {
        provider->files[name] = ByteArray(text.begin(), text.end());
    };
    put("c/hero.json", SkeletalFixtures::SpineSkeleton);
    put("c/hero.atlas", SkeletalFixtures::SpineAtlas);
    // Both version strings have six characters, so the rest of the skeleton text keeps its place.
    // If the fixture's version changes, find returns npos and replace throws.
    std::string old = SkeletalFixtures::SpineSkeleton;
    old.replace(old.find("3.8.99"), 6, "3.7.94");
    put("c/old.json", old);
    put("c/empty.atlas", "");
    ResourceProvider::SetProvider(provider);
    std::vector<std::string> log;
    Host::Log::SetSink([&](Host::LogLevel, std::string_view m) { log.emplace_back(m); });
    struct Case {
        std::vector<std::string> names;
        bool delivered;
    };
    // One pair loads; the others fail by version, by empty atlas, by absent atlas name and by
    // missing skeleton. The wrong version is the first failure, which is why its message is
    // expected at log[0]: the good pair before it must log nothing.
    for (const auto& c : {Case{{"c/hero.json", "c/hero.atlas"}, true}, Case{{"c/old.json", "c/hero.atlas"}, false},
                          Case{{"c/hero.json", "c/empty.atlas"}, false}, Case{{"c/hero.json", ""}, false},
                          Case{{"c/missing.json", "c/hero.atlas"}, false}}) {
        int deliveries = 0;
        Host::Skeletal::SpineSkeletonDataAssetPtr asset;
        SpineNode::Loader::Load(c.names, [&](auto a) {
            asset = a;
            ++deliveries;
        });
        // The callback has to come exactly once, on failure too, where it brings a null asset. A
        // caller waiting for it would otherwise hang or run twice.
        EXPECT_EQ(deliveries, 1) << c.names[0];
        EXPECT_EQ(asset != nullptr, c.delivered) << c.names[0];
        if (asset) {
            ASSERT_EQ(asset->atlas->pages.size(), 1u);
            auto& page = asset->atlas->pages[0];
            ASSERT_TRUE(page.texture && page.material) << "a missing page image gets a placeholder";
            EXPECT_EQ(page.texture->Name(), "hero");
            // No page image was put into the provider, so this is the width of the placeholder
            // texture, which still carries the page's name without its extension.
            EXPECT_EQ(page.texture->Width(), 2);
        }
    }
    Host::Log::SetSink(nullptr);
    ResourceProvider::SetProvider(nullptr);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log[0].find("3.7.94"), std::string::npos) << log[0];
}

TEST(SpineNode, AnimatePosesFrozenAndPlaysLooping) {
    SpineStage f;
    f.Show({Spine()});
    auto* node = f.Find("spine");
    ASSERT_NE(node, nullptr);
    // Setup pose of the arm; "spin" turns it down from here, to 45 degrees at 0.25 and to 0 at
    // 0.5.
    EXPECT_NEAR(ArmDegrees(*node), 90, 1e-3f);
    node->Animate("spin", 0.25f);
    EXPECT_NEAR(ArmDegrees(*node), 45, 1e-3f);
    f.loop.Step(10);
    EXPECT_NEAR(ArmDegrees(*node), 45, 1e-3f) << "frozen by time scale 0";
    node->Animate("spin", 0.5f);
    EXPECT_NEAR(ArmDegrees(*node), 0, 1e-3f) << "the same entry moves forward";
    // A negative time means play: the animation loops and moves on with the loop's steps, where a
    // time from 0 up poses it and stops it.
    node->Animate("spin", -1);
    ASSERT_TRUE(node->CurrentEntry());
    EXPECT_TRUE(node->CurrentEntry()->loop);
    f.loop.Step(3);
    EXPECT_GT(node->CurrentEntry()->trackTime, 0.05f) << "the skeleton advances itself";
    // An unknown name must not disturb what is playing.
    node->Animate("nope", 0.5f);
    EXPECT_EQ(node->CurrentEntry()->Animation().name, "spin");
    node->Animate("", 0.5f);
    EXPECT_EQ(node->CurrentEntry(), nullptr);
    EXPECT_TRUE(node->Animation()->State().Tracks().empty());
}

TEST(SpineNode, PlayMixesTwoLoopsAndRetunesALoopAlreadyPlaying) {
    SpineStage f;
    auto d = Spine();
    d->animation = "spin";
    f.Show({d});
    auto* node = f.Find("spine");
    ASSERT_NE(node, nullptr);
    Scene2DNodes::SpineAnimationTarget& target = *node;
    // Drops any time the entry gained while the stage was being shown, so that the mixed angle
    // below is exact.
    node->CurrentEntry()->trackTime = 0;
    target.Play("hold", 0, 0.3f, 1, 0.2f, true);
    // Half of the 0.2 s mix has passed and spin has turned on by 9 degrees, from 90 to 81: 81 +
    // 0.5 * (180 - 81) = 130.5.
    node->Animation()->Advance(0.1f);
    EXPECT_NEAR(ArmDegrees(*node), 130.5f, 0.01f) << "spin at 81 degrees half way into hold's 180";
    // The second 0.1 s completes the mix, so hold alone sets the angle.
    node->Animation()->Advance(0.1f);
    EXPECT_NEAR(ArmDegrees(*node), 180, 0.01f);
    auto entry = node->Animation()->State().Tracks()[0];
    target.Play("hold", 0, 1, 2, 0.5f, true);
    EXPECT_EQ(node->Animation()->State().Tracks()[0], entry) << "a looping entry of that name is only retuned";
    EXPECT_FLOAT_EQ(entry->timeScale, 2);
    EXPECT_FLOAT_EQ(entry->mixDuration, 0.5f);
    target.Play("nope", 0, 1, 1, 0, true);
    target.Play("", 0, 1, 1, 0, true);
    EXPECT_EQ(node->Animation()->State().Tracks()[0], entry);
}

TEST(SpineNode, SharedMaterialsTintEveryNodeAndSaturationStaysOn) {
    SpineStage f;
    f.Show({Spine("a"), Spine("b")});
    auto* a = f.Find("a");
    auto* b = f.Find("b");
    ASSERT_TRUE(a && b);
    // Both nodes name the same files and so get the same asset: one material, seen from either
    // node.
    ASSERT_EQ(a->Materials().size(), 1u);
    EXPECT_EQ(a->Materials()[0], b->Materials()[0]);
    auto& m = *a->Materials()[0];
    // The node lies on "bg", so a colour for another layer must leave its material alone.
    a->SetColor("fg", {0, 0, 0, 1}, 0.5f);
    EXPECT_FALSE(m.IsKeywordEnabled("SATURATION"));
    a->SetColor("bg", {0.5f, 0.5f, 0.5f, 1}, 1);
    EXPECT_FALSE(m.IsKeywordEnabled("SATURATION"));
    // Saturation below 1 switches the keyword on, and going back to 1 does not switch it off
    // again.
    a->SetColor("bg", {0.5f, 0.5f, 0.5f, 1}, 0.5f);
    a->SetColor("bg", {0.5f, 0.5f, 0.5f, 1}, 1);
    EXPECT_TRUE(m.IsKeywordEnabled("SATURATION"));
    EXPECT_FLOAT_EQ(b->Materials()[0]->GetColor().r, 0.5f) << "one asset, one look";
    Bounds box;
    EXPECT_TRUE(a->GetBounds(box));
    EXPECT_TRUE(a->HitTest({box.Center().x, box.Center().y}));
    // A hidden node reports no bounds.
    a->SetVisible(false);
    EXPECT_FALSE(a->GetBounds(box));
}

TEST(SpineSkinNode, SetsTheSkinOncePerShowAndUnknownSkinsAreLogged) {
    SpineStage f;
    auto bad = Spine("bad");
    bad->skin = "nope";
    auto skin = std::make_shared<SpineSkinNode::Description>();
    skin->id = "skin";
    skin->spineID = "spine";
    skin->skin = "alt";
    f.Show({Spine(), bad, skin});
    ASSERT_NE(f.Find("bad"), nullptr) << "creation goes on";
    ASSERT_FALSE(f.log.empty());
    // rfind from position 0 tests for a prefix, so the rest of the message is free to change.
    EXPECT_EQ(f.log[0].rfind("Unable to set spine skin nope ", 0), 0u) << f.log[0];
    auto* node = f.Find("spine");
    auto* skinNode = f.Find<SpineSkinNode::Instance>("skin");
    ASSERT_TRUE(node && skinNode);
    auto& s = node->Animation()->GetSkeleton();
    auto body = s.Data().FindSlot("body");
    // The corner's u tells the skins apart: the blue picture of "alt" starts at column 8 of the 16
    // wide page, u = 0.5, and the red one of "default" at 0.
    EXPECT_NEAR(s.CurrentDisplay(body)->uv[0].x, 0.5f, 1e-6f) << "alt shows the blue picture";
    // The skin is changed behind the skin node's back, so the next lines can tell whether showing
    // the node sets it again. It does so only after it has been hidden.
    node->SetSkin("default");
    skinNode->SetVisible(true);
    EXPECT_NEAR(s.CurrentDisplay(body)->uv[0].x, 0, 1e-6f) << "shown twice without hiding: set once";
    skinNode->SetVisible(false);
    skinNode->SetVisible(true);
    EXPECT_NEAR(s.CurrentDisplay(body)->uv[0].x, 0.5f, 1e-6f);
}

TEST(SpineNode, APoseAtAQuarterMatchesItsGolden) {
    SpineStageT<Host::RenderTestLoop> f(64, 32);
    // Without a graphics device there is nothing to compare, so the test is skipped, not failed.
    if (!f.loop.GetWindow()) GTEST_SKIP() << "no GLES 3 device";
    f.Show({Spine()}, 64, 32);
    auto* node = f.Find("spine");
    ASSERT_NE(node, nullptr);
    // This call also freezes the pose, so the time that passes in the step below cannot alter the
    // picture.
    node->Animate("spin", 0.25f);
    f.loop.Step();
    auto image = f.loop.ReadScreen();
    ASSERT_TRUE(image);
    EXPECT_TRUE(MatchesGolden(*image, "stage_spine_quarter", 3));
    EXPECT_EQ(Host::Graphics::TakeErrorCount(), 0);
}
