/*
 * Turns atlas frames into the quads and texture rectangles that particles are drawn with. A sprite
 * computes everything once in its constructor and afterwards only hands it out; a sequence builds
 * one sprite per frame and picks among them by the particle's age.
 */
#include "player/particles/AtlasFrameSprite.h"

#include <cmath>

#include "player/particles/AtlasFrameSequence.h"

namespace Quillora::Player::Particles {

AtlasFrameSprite::AtlasFrameSprite(const AtlasData::Frame& frame, Host::Vec2 pivot) {
    const float sw = frame.spriteSourceSize.w, sh = frame.spriteSourceSize.h;
    // The distance from the quad's lower left corner to its origin. With sw = 10 and a frame pivot
    // of 0.5, an emitter anchor of 0.5 gives ox = 5 and x from -5 to 5; an anchor of 0 gives ox =
    // 0 and x from 0 to 10.
    const float ox = sw * (pivot.x + frame.pivot.x - 0.5f), oy = sh * (pivot.y + frame.pivot.y - 0.5f);
    vertices = {Host::Vec2{-ox, sh - oy}, Host::Vec2{sw - ox, sh - oy}, Host::Vec2{sw - ox, -oy}, Host::Vec2{-ox, -oy}};
    const float x = frame.frame.x, y = frame.frame.y, w = frame.frame.w, h = frame.frame.h;
    // A rotated frame uses the same four texture corners, each moved on by one vertex, which turns
    // the picture by a quarter.
    if (frame.rotated)
        uvs = {Host::Vec2{x + w, y + h}, Host::Vec2{x + w, y}, Host::Vec2{x, y}, Host::Vec2{x, y + h}};
    else
        uvs = {Host::Vec2{x, y + h}, Host::Vec2{x + w, y + h}, Host::Vec2{x + w, y}, Host::Vec2{x, y}};
    // Half the size, then the quad's centre as seen from its origin: 0 when the origin is in the
    // middle.
    sizeOffset = {sw / 2, sh / 2, sw / 2 - ox, sh / 2 - oy};
    rect = {w, h, x, y};
    rotated = frame.rotated;
}

// ---- AtlasFrameSequence ----

AtlasFrameSequence::AtlasFrameSequence(const std::vector<const AtlasData::Frame*>& source, Host::Vec2 pivot,
                                       float speed, bool loops)
    : frameRate(speed > 0 ? 1 / speed : 0), loop(loops) {
    frames.reserve(source.size());
    // The sprites copy what they need, so the sequence keeps no pointer into the atlas.
    for (const auto* frame : source) frames.emplace_back(*frame, pivot);
}

int AtlasFrameSequence::FrameIndexAt(float age) const {
    // In double and reduced before converting: a tiny speed or a long age would overflow an int.
    const double count = double(frames.size());
    // With 0.1 seconds per frame and 4 frames, age 0.35 gives frame 3; age 0.45 gives 4, which a
    // loop wraps to 0 and a single run holds at 3.
    double n = std::trunc(double(frameRate) * double(age));
    if (std::isnan(n)) return 0;
    if (n >= 0 && n < count) return int(n);
    if (loop) {
        double wrapped = std::fmod(n, count);
        if (std::isnan(wrapped)) return 0;   // an infinite product
        if (wrapped < 0) wrapped += count;
        return int(wrapped);
    }
    return n < 0 ? 0 : int(count) - 1;
}

} // namespace Quillora::Player::Particles
