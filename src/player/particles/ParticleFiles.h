#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "player/particles/AtlasData.h"
#include "player/particles/BundleData.h"

namespace Quillora::Player::Particles {

// Reads the bundle and atlas files (JSON). Each object fills one record: a key equal to a field
// name sets it, otherwise a key equal to it but for letter case, and other keys are skipped.
// Absent members keep their defaults (absent arrays are empty, absent objects default records).
// Types are strict: an integer field takes 3 or 3.0 but not 3.5 or 1e12; numbers beyond the float
// range saturate. Malformed JSON, a wrong type or nesting deeper than MaxDepth is a reading
// failure: the result is null and `error`, when given, names the key path and the fault.
class ParticleFiles {
public:
    static constexpr std::size_t MaxDepth = 64;

    static std::shared_ptr<const BundleData> ReadBundle(std::string_view text, std::string* error = nullptr);
    static std::shared_ptr<const AtlasData> ReadAtlas(std::string_view text, std::string* error = nullptr);
};

} // namespace Quillora::Player::Particles
