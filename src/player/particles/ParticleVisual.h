#pragma once

#include <array>

#include "host/core/Math.h"

namespace Quillora::Player::Particles {

// Half sizes of a particle's quad and where its centre lies relative to the particle position.
struct SizeOffset {
    float halfWidth = 0, halfHeight = 0, offsetX = 0, offsetY = 0;
    friend bool operator==(const SizeOffset&, const SizeOffset&) = default;
};

// A frame rectangle of the atlas texture, in atlas pixels.
struct UvRect {
    float w = 0, h = 0, x = 0, y = 0;
    friend bool operator==(const UvRect&, const UvRect&) = default;
};

// Corners in the order top-left, top-right, bottom-right, bottom-left (y upwards).
using Quad = std::array<Host::Vec2, 4>;

// The look every particle of one emitter shares: its quad and which texture frame shows at an age.
// Holds no per-particle state; immutable once built.
class ParticleVisual {
public:
    virtual ~ParticleVisual() = default;
    virtual const Quad& GetVertices() const = 0;
    virtual const Quad& GetUVs(float age) const = 0;
    virtual SizeOffset GetSizeOffset() const = 0;
    virtual UvRect GetUvRect(float age, bool& rotated) const = 0;
};

} // namespace Quillora::Player::Particles
