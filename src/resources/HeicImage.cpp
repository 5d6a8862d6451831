/*
 * Recognises HEIC data and finds the image size by walking nested boxes, without decoding pixels.
 * Each Box::Find returns a view of the found box's contents, so the next lookup searches only
 * inside it. Load uses ReadSize just to decide whether to log the message.
 */
#include "resources/HeicImage.h"

#include "host/core/Log.h"
#include "resources/TextureLoaderBytes.h"

namespace Quillora::Player {

namespace {
using namespace ImageBytes;
constexpr std::int64_t BoxHead = 8;
constexpr std::int64_t FullBoxHead = 4;     // version and flags
constexpr std::int64_t SpatialExtents = 12; // version and flags, 32-bit width and height
} // namespace

std::optional<HeicImage::Box> HeicImage::Box::Find(const char* type) const {
    const std::int64_t end = offset + length;
    if (offset < 0 || length < 0 || end > static_cast<std::int64_t>(file.size())) return std::nullopt;
    // p is an absolute file position. Each step moves by at least 8 bytes because smaller sizes
    // are refused, so the loop ends.
    for (std::int64_t p = offset; p < end - BoxHead;) {
        const std::int64_t size = U32BE(file, static_cast<std::size_t>(p));
        // A box must at least hold its own head (sizes 0 and 1, "to the end" and 64-bit sizes,
        // are not used by the boxes read here).
        if (size < BoxHead || size > end - p) return std::nullopt;
        // The view leaves out the head: a 20-byte box at position 100 gives offset 108 and length
        // 12.
        if (Matches(file, static_cast<std::size_t>(p + 4), type, 4)) return Box{file, p + BoxHead, size - BoxHead};
        p += size;
    }
    return std::nullopt;
}

std::optional<HeicImage::Box> HeicImage::Box::Skip(std::int64_t n) const {
    if (n < 0 || n >= length) return std::nullopt;
    return Box{file, offset + n, length - n};
}

// The brand at bytes 8 to 11 decides, hence the minimum of 12 bytes.
bool HeicImage::IsHeic(std::span<const std::uint8_t> data) {
    return data.size() >= 12 && Matches(data, 5, "typ", 3) && (Matches(data, 8, "heic", 4) || Matches(data, 8, "mif1", 4));
}

bool HeicImage::ReadSize(std::span<const std::uint8_t> data, std::int32_t& width, std::int32_t& height) {
    width = 0;
    height = 0;
    std::optional<Box> meta = Box::Whole(data).Find("meta");
    if (!meta || meta->length <= FullBoxHead) return false;
    // The child boxes of "meta" start after its version and flags; without this skip Find would
    // take those bytes for a box size.
    meta = meta->Skip(FullBoxHead);
    std::optional<Box> iprp = meta ? meta->Find("iprp") : std::nullopt;
    std::optional<Box> ipco = iprp ? iprp->Find("ipco") : std::nullopt;
    // Takes the first "ispe" in stored order if there are several.
    std::optional<Box> ispe = ipco ? ipco->Find("ispe") : std::nullopt;
    if (!ispe || ispe->length < SpatialExtents) return false;
    std::optional<Box> extents = ispe->Skip(FullBoxHead);
    if (!extents) return false;
    // The low halves of the big-endian 32-bit width and height.
    const auto at = static_cast<std::size_t>(extents->offset);
    // Width bytes 00 00 0F C0 are read from the third on, giving 0x0FC0 = 4032.
    const auto w = static_cast<std::int32_t>(U16BE(data, at + 2));
    const auto h = static_cast<std::int32_t>(U16BE(data, at + 6));
    if (w <= 0 || h <= 0) return false;
    width = w;
    height = h;
    return true;
}

Host::TexturePtr HeicImage::Load(std::span<const std::uint8_t> data) {
    std::int32_t width = 0, height = 0;
    if (!data.empty() && ReadSize(data, width, height)) Host::Log::Error(NotSupportedMessage);
    return nullptr;
}

} // namespace Quillora::Player
