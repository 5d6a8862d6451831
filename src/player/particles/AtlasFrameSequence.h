#pragma once

#include <vector>

#include "player/particles/AtlasFrameSprite.h"

namespace Quillora::Player::Particles {

// An animation over atlas frames. Every frame is drawn at the first frame's quad and centre;
// only the texture rectangle changes with the particle's age.
class AtlasFrameSequence final : public ParticleVisual {
public:
    // `frames` must not be empty; speed is seconds per frame (0 or less: the first frame always).
    AtlasFrameSequence(const std::vector<const AtlasData::Frame*>& frames, Host::Vec2 pivot, float speed, bool loop);

    int FrameIndexAt(float age) const;
    int FrameCount() const { return int(frames.size()); }
    float FrameRate() const { return frameRate; }

    const Quad& GetVertices() const override { return frames.front().GetVertices(); }
    const Quad& GetUVs(float age) const override { return frames[std::size_t(FrameIndexAt(age))].GetUVs(age); }
    SizeOffset GetSizeOffset() const override { return frames.front().GetSizeOffset(); }
    UvRect GetUvRect(float age, bool& rotated) const override {
        return frames[std::size_t(FrameIndexAt(age))].GetUvRect(age, rotated);
    }

private:
    std::vector<AtlasFrameSprite> frames;
    float frameRate = 0;
    bool loop = false;
};

} // namespace Quillora::Player::Particles
