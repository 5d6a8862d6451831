/*
 * Checks and converts the mesh index lists and deform keys read from JSON, so that later code can
 * index by them without checking again.
 */
#include "host/skeletal/FileReading.h"

namespace Host::Skeletal {

bool ReadTriangles(const Json& list, std::size_t vertexCount, std::vector<std::uint32_t>& out) {
    for (const Json& t : list) {
        if (!t.is_number_integer() || t.get<std::int64_t>() < 0 ||
            t.get<std::int64_t>() >= static_cast<std::int64_t>(vertexCount))
            return false;
        out.push_back(static_cast<std::uint32_t>(t.get<std::int64_t>()));
    }
    // Integer division rounds down to whole triangles: 7 indices become 6.
    out.resize(out.size() / 3 * 3);
    return true;
}

std::vector<float> ReadDeformKey(const Json& key, std::int32_t deformLength, float scale) {
    std::vector<float> values(static_cast<std::size_t>(std::max(0, deformLength)), 0.0f);
    int offset = JsonInt(key, "offset", 0);
    if (const Json* v = JsonArray(key, "vertices"))
        for (std::size_t i = 0; i < v->size(); ++i) {
            // Added in 64 bits so a huge offset cannot overflow. Values landing outside the key
            // are skipped one by one: offset -2 drops the first two.
            std::int64_t at = static_cast<std::int64_t>(offset) + static_cast<std::int64_t>(i);
            if (at >= 0 && at < deformLength && (*v)[i].is_number()) values[at] = Finite((*v)[i].get<float>()) * scale;
        }
    return values;
}

} // namespace Host::Skeletal
