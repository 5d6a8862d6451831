/*
 * Checks reading Spine atlases and skeletons and posing them through SkeletonAnimation. Asset()
 * joins an atlas, one texture page and a parsed skeleton into the data asset from which each game
 * object is made. The pose tests set animations on track 0, advance the component and read the
 * arm's world rotation, while the skin test looks at which picture a slot shows. Other export
 * versions, unknown animation names and unknown skins have to throw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "host/skeletal/Spine.h"
#include "support/SkeletalFixtures.h"

using namespace Host::Skeletal;
namespace Fixtures = Quillora::Testing::SkeletalFixtures;

namespace {

// The parsed document is dereferenced unchecked, so the text passed in must be a valid JSON
// object.
SpineSkeletonDataAssetPtr Asset(const std::string& skeleton = Fixtures::SpineSkeleton) {
    auto page = Host::Texture::Create(16, 8, Host::TextureFormat::RGBA32, false);
    page->SetName("hero");
    auto asset = std::make_shared<SpineSkeletonDataAsset>();
    asset->atlas = MakeSpineAtlasAsset(Fixtures::SpineAtlas, {page}, Host::Material::Create(SkeletalShader()), "hero");
    auto doc = ParseJsonObject(skeleton);
    asset->skeleton = ReadSpineSkeleton(*doc, "hero", 1);
    return asset;
}

// The arm's world rotation in degrees, 0..360.
float ArmRotation(SkeletonAnimation& a) {
    auto& s = a.GetSkeleton();
    float degrees = s.WorldRotation(s.Data().FindBone("arm")) * 180 / std::numbers::pi_v<float>;
    // Values just below zero are left alone, so rounding noise such as -0.001 does not turn into
    // 359.999; -45 becomes 315.
    return degrees < -0.01f ? degrees + 360 : degrees;
}

} // namespace

TEST(SpineAtlas, PagesAndRegionsReadTheSameWithCrLf) {
    std::string crlf;
    for (const char* c = Fixtures::SpineAtlas; *c; ++c) {
        // Puts a carriage return before each line feed. A reader that kept it would return names
        // ending in it and fail the comparisons below.
        if (*c == '\n') crlf += '\r';
        crlf += *c;
    }
    for (const std::string& text : {std::string(Fixtures::SpineAtlas), crlf}) {
        auto atlas = ReadSpineAtlas(text, "hero");
        ASSERT_TRUE(atlas);
        ASSERT_EQ(atlas->pages.size(), 1u);
        EXPECT_EQ(atlas->pages[0].name, "hero.png");
        EXPECT_EQ(atlas->pages[0].width, 16);
        ASSERT_EQ(atlas->regions.size(), 2u);
        EXPECT_EQ(atlas->regions[1].name, "blue");
        // The second region starts at 8 and is 8 wide: the right half of the 16 pixel page.
        EXPECT_EQ(atlas->regions[1].x, 8);
        EXPECT_EQ(atlas->regions[1].width, 8);
    }
    EXPECT_EQ(ReadSpineAtlas("", "none"), nullptr);
}

TEST(SpineSkeleton, OtherExportVersionsAreRefused) {
    for (const char* version : {"3.7.94", "4.0.1", "38", ""}) {
        std::string text = Fixtures::SpineSkeleton;
        // Swaps the six characters of the fixture's version. If the fixture no longer held that
        // text, replace would throw out_of_range.
        text.replace(text.find("3.8.99"), 6, version);
        auto doc = ParseJsonObject(text);
        // The edited text still parses, so the refusal below comes from the version check and not
        // from broken JSON.
        ASSERT_TRUE(doc);
        EXPECT_THROW(ReadSpineSkeleton(*doc, "hero", 1), std::runtime_error) << version;
    }
}

TEST(SpineSkeleton, PosesAtAQuarterAndMixesTwoLoops) {
    Host::TestLoop loop;
    auto object = SkeletonAnimation::NewSkeletonAnimationGameObject(Asset());
    auto* a = object->GetComponent<SkeletonAnimation>();
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(ArmRotation(*a), 90, 1e-3f);
    auto& arm = a->GetSkeleton().Bones()[1];
    EXPECT_NEAR(arm.worldX, 42, 1e-4f);
    EXPECT_NEAR(arm.worldY, 16, 1e-4f);

    auto spin = a->State().SetAnimation(0, "spin", true);
    spin->trackTime = 0.5f; // a quarter of 2 s: -45 degrees from the setup pose
    // Advancing by 0 applies the track time set by hand without moving it on.
    a->Advance(0);
    EXPECT_NEAR(ArmRotation(*a), 45, 1e-3f);

    spin->trackTime = 0;
    a->Advance(0);
    // Setting a second animation on the same track starts a mix from spin instead of cutting over.
    auto hold = a->State().SetAnimation(0, "hold", true);
    // Set before the next Advance, so the mix runs for 0.2 s from its first step.
    hold->mixDuration = 0.2f;
    a->Advance(0.1f);
    // spin at 0.1 s turns arm to 81 degrees; hold wants 180; half way through the mix.
    EXPECT_NEAR(ArmRotation(*a), 130.5f, 1e-2f);
    a->Advance(0.1f);
    EXPECT_NEAR(ArmRotation(*a), 180, 1e-2f);
    // Once the 0.2 s are used up the finished entry is let go, and hold alone decides the pose.
    EXPECT_EQ(hold->mixingFrom, nullptr);
    EXPECT_THROW(a->State().SetAnimation(0, "nope", true), std::invalid_argument);
    EXPECT_THROW(a->SetSkin("nope"), std::invalid_argument);
}

TEST(SpineSkeleton, SkinsShowTheirAttachmentsOverTheDefaultOnes) {
    Host::TestLoop loop;
    auto object = SkeletonAnimation::NewSkeletonAnimationGameObject(Asset());
    auto* a = object->GetComponent<SkeletonAnimation>();
    auto body = a->GetSkeleton().Data().FindSlot("body");
    auto* shown = a->GetSkeleton().CurrentDisplay(body);
    ASSERT_NE(shown, nullptr);
    // Copied as a number, because the display is looked up again after the skin changes.
    float u = shown->uv[0].x;
    a->SetSkin("alt");
    // Back to the setup pose, so that the slots take their attachments through the new skin.
    a->GetSkeleton().SetSlotsToSetupPose();
    shown = a->GetSkeleton().CurrentDisplay(body);
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR(u, 0, 1e-6f);
    // The blue region starts at 8 of 16 pixels, which is u 0.5; the default picture starts at u 0.
    EXPECT_NEAR(shown->uv[0].x, 0.5f, 1e-6f) << "the alt skin's red shows the blue picture";
    EXPECT_NE(a->GetSkeleton().CurrentDisplay(a->GetSkeleton().Data().FindSlot("hand")), nullptr)
        << "slots the skin lacks keep the default attachments";
}
