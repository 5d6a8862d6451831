#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "host/render/Texture.h"

namespace Quillora::Player {

// Recognises HEIC/HEIF images and reads their size; decoding them is not supported, so Load
// always gives null (and says so in the log when the file is a readable HEIC).
class HeicImage {
public:
    static constexpr const char* NotSupportedMessage = "HEIC is not supported on this platform";

    // A view of one box's contents inside the file.
    struct Box {
        std::span<const std::uint8_t> file;
        std::int64_t offset = 0;
        std::int64_t length = 0;

        static Box Whole(std::span<const std::uint8_t> data) {
            return Box{data, 0, static_cast<std::int64_t>(data.size())};
        }
        // The contents of the first box of that four-character type inside this one.
        std::optional<Box> Find(const char* type) const;
        // This view advanced by n bytes; nothing when n is not below its length.
        std::optional<Box> Skip(std::int64_t n) const;
    };

    static bool IsHeic(std::span<const std::uint8_t> data);
    static bool ReadSize(std::span<const std::uint8_t> data, std::int32_t& width, std::int32_t& height);
    static Host::TexturePtr Load(std::span<const std::uint8_t> data);
};

} // namespace Quillora::Player
