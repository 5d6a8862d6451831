/*
 * Checks the two looks a particle can have, a single atlas frame and a timed series of frames.
 * Expected corners are worked out by hand from small frames and compared with what the looks
 * return, in pixels and with y pointing up. Both looks answer the same questions about vertices,
 * texture corners, half sizes and centre offset, and age matters only to the series. No renderer
 * or effect is involved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "player/particles/AtlasFrameSequence.h"

namespace Quillora::Testing {
namespace {

using namespace Quillora::Player::Particles;

// The texture rectangle (30x10) deliberately differs from the source size w x h, so a look that
// confuses the drawn size with the texture size fails.
AtlasData::Frame Frame(float w, float h, bool rotated = false, float x = 100, float y = 50) {
    AtlasData::Frame frame;
    frame.frame = {x, y, 30, 10};
    frame.spriteSourceSize = {0, 0, w, h};
    frame.pivot = {0.5f, 0.5f};
    frame.rotated = rotated;
    return frame;
}

// Corners run top left, top right, bottom right, bottom left. The order matters, since a quad with
// the same points starting elsewhere is a turned picture.
void ExpectQuad(const Quad& quad, const Quad& expected) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quad[i].x, expected[i].x) << "corner " << i;
        EXPECT_FLOAT_EQ(quad[i].y, expected[i].y) << "corner " << i;
    }
}

TEST(LooksTest, SpriteCornersFollowTheAnchor) {
    AtlasFrameSprite centred(Frame(40, 20), {0.5f, 0.5f});
    ExpectQuad(centred.GetVertices(), {Host::Vec2{-20, 10}, {20, 10}, {20, -10}, {-20, -10}});
    EXPECT_EQ(centred.GetSizeOffset(), (SizeOffset{20, 10, 0, 0}));

    // With the anchor at the lower left the quad spans 0 to 40 and 0 to 20, so its centre moves by
    // half the size: offset (20, 10) after the half sizes 20 and 10.
    AtlasFrameSprite corner(Frame(40, 20), {0, 0});
    ExpectQuad(corner.GetVertices(), {Host::Vec2{0, 20}, {40, 20}, {40, 0}, {0, 0}});
    EXPECT_EQ(corner.GetSizeOffset(), (SizeOffset{20, 10, 20, 10}));
}

TEST(LooksTest, TextureCornersOfPlainAndRotatedFrames) {
    // Starts as true so that the plain frame has to write false; a GetUvRect that set the flag
    // only for turned frames would fail.
    bool rotated = true;
    AtlasFrameSprite plain(Frame(40, 20), {0.5f, 0.5f});
    ExpectQuad(plain.GetUVs(3), {Host::Vec2{100, 60}, {130, 60}, {130, 50}, {100, 50}});
    EXPECT_EQ(plain.GetUvRect(3, rotated), (UvRect{30, 10, 100, 50}));
    EXPECT_FALSE(rotated);

    AtlasFrameSprite turned(Frame(40, 20, true), {0.5f, 0.5f});
    // The same four points as a plain frame, but starting one corner later, which undoes the
    // quarter turn in the atlas.
    ExpectQuad(turned.GetUVs(0), {Host::Vec2{130, 60}, {130, 50}, {100, 50}, {100, 60}});
    turned.GetUvRect(0, rotated);
    EXPECT_TRUE(rotated);
}

TEST(LooksTest, SequenceFrameIndices) {
    std::vector<AtlasData::Frame> frames;
    // x is ten times the index, so a texture x of 30 identifies frame 3; the widths differ so that
    // the size checks below can tell the frames apart.
    for (int i = 0; i < 5; ++i) frames.push_back(Frame(10.0f + float(i), 10, false, float(i) * 10));
    std::vector<const AtlasData::Frame*> pointers;
    // Addresses are taken only once the vector is complete, because a later push_back could move
    // the frames.
    for (const auto& frame : frames) pointers.push_back(&frame);

    AtlasFrameSequence looping(pointers, {0.5f, 0.5f}, 0.1f, true);
    AtlasFrameSequence once(pointers, {0.5f, 0.5f}, 0.1f, false);
    AtlasFrameSequence still(pointers, {0.5f, 0.5f}, 0, true);
    AtlasFrameSequence tiny(pointers, {0.5f, 0.5f}, 1e-30f, true);
    struct Case {
        const AtlasFrameSequence* sequence;
        float age;
        int frame;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // At 0.1 s a frame, age 0.62 is step 6: looping gives 6 mod 5 = 1, while the single run stays
    // on the last frame, 4. A frame time of 0 and a NaN age both give frame 0.
    for (const Case& c : {Case{&looping, 0.35f, 3}, Case{&looping, 0.62f, 1}, Case{&once, 0.62f, 4},
                          Case{&once, 1e9f, 4}, Case{&still, 0, 0}, Case{&still, 50, 0}, Case{&looping, nan, 0}}) {
        EXPECT_EQ(c.sequence->FrameIndexAt(c.age), c.frame) << "age " << c.age;
    }
    // A rate times age far beyond an int still lands on a frame.
    for (float age : {1.0f, 1e6f, 3e38f}) {
        int frame = tiny.FrameIndexAt(age);
        EXPECT_TRUE(frame >= 0 && frame < 5) << age;
    }
    // Every frame shows at the first frame's size; only the texture rectangle moves.
    bool rotated = false;
    EXPECT_EQ(looping.GetSizeOffset(), (SizeOffset{5, 5, 0, 0}));
    EXPECT_FLOAT_EQ(looping.GetVertices()[1].x, 5);
    EXPECT_FLOAT_EQ(looping.GetUvRect(0.35f, rotated).x, 30);
    EXPECT_FLOAT_EQ(looping.GetUVs(0.2f)[0].x, 20);
}

} // namespace
} // namespace Quillora::Testing
