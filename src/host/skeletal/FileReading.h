#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/skeletal/Json.h"

namespace Host::Skeletal {

// What both file readers share, so a hostile file meets the same bounds in either format.
inline constexpr std::size_t MaxVertices = 65536;
inline constexpr std::size_t MaxWeightsPerVertex = 16;

inline float Finite(float v, float fallback = 0) { return std::isfinite(v) ? v : fallback; }

// A mesh's triangle list: false (out left partly filled) when an index is not a whole number
// below vertexCount; a trailing partial triangle is dropped.
bool ReadTriangles(const Json& list, std::size_t vertexCount, std::vector<std::uint32_t>& out);
// A deform key: deformLength offsets, zero but for "vertices" from "offset" on, times scale.
std::vector<float> ReadDeformKey(const Json& key, std::int32_t deformLength, float scale);

} // namespace Host::Skeletal
