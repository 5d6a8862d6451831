/*
 * Turns the bytes of a TGA file into a texture in one pass from Load: the header is read and
 * checked, the pixels are copied or unpacked in file order, then rows and channels are rearranged
 * to suit the texture. DecodePixels relies on its caller having checked IsSupported and leaves row
 * order and channel order untouched, so both corrections belong to Load. Failures along the way
 * give an empty optional or a null texture.
 */
#include "resources/TgaDecoder.h"

#include <algorithm>
#include <cstring>

#include "resources/TextureLoaderBytes.h"

namespace Quillora::Player {

namespace {
using namespace ImageBytes;
constexpr std::uint8_t TopToBottomBit = 0x20;
} // namespace

// The length check up front keeps the fixed offsets below in range, so a 0 from U16LE is a stored
// 0 and not a short read. The header keeps a view of the data, not a copy, so it must not outlive
// them.
std::optional<TgaDecoder::Header> TgaDecoder::Header::Read(std::span<const std::uint8_t> data) {
    if (data.size() < Size) return std::nullopt;
    Header h;
    h.idLength = data[0];
    h.colorMapType = data[1];
    h.imageType = data[2];
    h.colorMapFirstEntry = static_cast<std::uint16_t>(U16LE(data, 3));
    h.colorMapLength = static_cast<std::uint16_t>(U16LE(data, 5));
    h.colorMapEntrySize = data[7];
    h.xOrigin = static_cast<std::uint16_t>(U16LE(data, 8));
    h.yOrigin = static_cast<std::uint16_t>(U16LE(data, 10));
    h.width = static_cast<std::uint16_t>(U16LE(data, 12));
    h.height = static_cast<std::uint16_t>(U16LE(data, 14));
    h.pixelDepth = data[16];
    h.imageDescriptor = data[17];
    h.file = data;
    return h;
}

bool TgaDecoder::Header::IsSupported() const {
    return colorMapType == 0 && colorMapFirstEntry == 0 && colorMapLength == 0 && colorMapEntrySize == 0 &&
           (pixelDepth == 8 || pixelDepth == 24 || pixelDepth == 32);
}

std::optional<Host::PixelBuffer> TgaDecoder::Header::DecodePixels() const {
    const std::size_t b = pixelDepth / 8;
    const std::size_t total = static_cast<std::size_t>(width) * b * height;
    // Pixel data follow the header and the id field directly, as IsSupported admits no colour map
    // between them.
    std::size_t pos = Size + idLength;
    if (pos > file.size()) return std::nullopt;
    const bool runLength = imageType == 9 || imageType == 10 || imageType == 11;
    // Data too short for the image are refused before its storage is taken: raw pixels are stored
    // whole, and a run-length packet covers at most 128 pixels in at least 1 + b bytes.
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    // For 300 pixels of 3 bytes, (300 + 127) / 128 = 3 packets of at least 4 bytes, so 12 bytes.
    // Passing this does not prove the data complete, so the loop still checks each packet.
    const std::size_t least = runLength ? (pixels + 127) / 128 * (1 + b) : total;
    if (!Has(file, pos, least)) return std::nullopt;
    Host::PixelBuffer out(total); // every byte is written before it is returned
    if (runLength) {
        std::size_t written = 0;
        while (written < total) {
            if (pos >= file.size()) return std::nullopt;
            const std::uint8_t packet = file[pos++];
            const std::size_t count = static_cast<std::size_t>(packet & 0x7F) + 1;
            // Keeps written from passing total, so the subtraction cannot wrap and the copies stay
            // inside the buffer.
            if (count * b > total - written) return std::nullopt;
            // The high bit marks a repeated pixel: 0x83 writes the next pixel four times, while
            // 0x03 copies four pixels as they stand.
            if (packet & 0x80) {
                if (!Has(file, pos, b)) return std::nullopt;
                for (std::size_t i = 0; i < count; ++i) std::memcpy(out.data() + written + i * b, file.data() + pos, b);
                pos += b;
            } else {
                if (!Has(file, pos, count * b)) return std::nullopt;
                std::memcpy(out.data() + written, file.data() + pos, count * b);
                pos += count * b;
            }
            written += count * b;
        }
    } else {
        std::memcpy(out.data(), file.data() + pos, total);
    }
    return out;
}

// TGA has no signature at its start, so plausible header fields must do. An 8-bit image passes
// here although Load returns null for it.
bool TgaDecoder::IsTga(std::span<const std::uint8_t> data) {
    std::optional<Header> header = Header::Read(data);
    return header && header->IsSupported();
}

Host::TexturePtr TgaDecoder::Load(std::span<const std::uint8_t> data) {
    std::optional<Header> header = Header::Read(data);
    if (!header || !header->IsSupported()) return nullptr;
    // 8-bit images are not decoded; and no pixels are decoded for a size no texture can take.
    if (header->pixelDepth == 8) return nullptr;
    if (header->width < 1 || header->height < 1 || header->width > Host::Texture::MaxSize() ||
        header->height > Host::Texture::MaxSize())
        return nullptr;
    std::optional<Host::PixelBuffer> pixels = header->DecodePixels();
    if (!pixels) return nullptr;
    const std::size_t b = header->pixelDepth / 8;
    const std::size_t row = static_cast<std::size_t>(header->width) * b;
    if (header->imageDescriptor & TopToBottomBit) {
        std::vector<std::uint8_t> temp(row);
        // Swapping stops at the middle: with 5 rows, 0 and 4 then 1 and 3 change places and row 2
        // stays.
        for (std::size_t r = 0; r < header->height / 2u; ++r) {
            std::uint8_t* a = pixels->data() + r * row;
            std::uint8_t* z = pixels->data() + (header->height - 1 - r) * row;
            std::memcpy(temp.data(), a, row);
            std::memcpy(a, z, row);
            std::memcpy(z, temp.data(), row);
        }
    }
    Host::TextureFormat format = Host::TextureFormat::BGRA32;
    // Pixels are stored blue first. The 32-bit format takes that order as it is, but the 24-bit
    // one wants red first, so bytes 0 and 2 of each pixel are exchanged.
    if (b == 3) {
        for (std::size_t i = 0; i + 2 < pixels->size(); i += 3) std::swap((*pixels)[i], (*pixels)[i + 2]);
        format = Host::TextureFormat::RGB24;
    }
    Host::TexturePtr texture = Host::Texture::Create(header->width, header->height, format, false);
    if (!texture || !texture->LoadRawTextureData(std::move(*pixels))) return nullptr;
    texture->Apply(false, true);
    return texture;
}

} // namespace Quillora::Player
