#pragma once

#include "player/particles/AtlasData.h"
#include "player/particles/ParticleVisual.h"

namespace Quillora::Player::Particles {

// One atlas frame as a particle's look. The pivot is the emitter's anchor, added to the frame's
// own pivot less 0.5.
class AtlasFrameSprite final : public ParticleVisual {
public:
    AtlasFrameSprite(const AtlasData::Frame& frame, Host::Vec2 pivot);

    const Quad& GetVertices() const override { return vertices; }
    const Quad& GetUVs(float) const override { return uvs; }
    SizeOffset GetSizeOffset() const override { return sizeOffset; }
    UvRect GetUvRect(float, bool& isRotated) const override {
        isRotated = rotated;
        return rect;
    }

private:
    Quad vertices;
    Quad uvs;
    SizeOffset sizeOffset;
    UvRect rect;
    bool rotated = false;
};

} // namespace Quillora::Player::Particles
