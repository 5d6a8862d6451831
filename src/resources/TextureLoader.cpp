/*
 * Turns image data into host textures by testing it for known formats and passing it to the
 * matching decoder. Loading by name fetches the file through a ResourceProvider, decodes it inside
 * the callback and delivers the texture, or null on failure. The form that takes a list of names
 * keeps its result in asset, which Unload later destroys. GetResolution reads sizes straight from
 * JPEG and PNG headers, and the platform path uses it to tell a real small image from a
 * placeholder.
 */
#include "resources/TextureLoader.h"

#include <exception>

#include "host/core/Log.h"
#include "resources/BmpDecoder.h"
#include "resources/DdsTextureDecoder.h"
#include "resources/HeicImage.h"
#include "resources/KtxDecoder.h"
#include "resources/TextureLoaderBytes.h"
#include "resources/TgaDecoder.h"
#include "resources/WebPDecoder.h"

namespace Quillora::Player {

namespace {

using namespace ImageBytes;

bool IsJpeg(Bytes d) { return d.size() >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }
bool IsPng(Bytes d) { return d.size() >= 4 && d[0] == 0x89 && d[1] == 0x50 && d[2] == 0x4E && d[3] == 0x47; }

constexpr int PlaceholderSize = 8;

} // namespace

void TextureLoader::Load(const std::vector<std::string>& names, std::function<void()> onComplete) {
    // Only the first name is loaded. An empty list becomes an empty name, which is answered with
    // no data, so asset becomes null and onComplete still runs.
    const std::string name = names.empty() ? std::string() : names.front();
    // The token is captured by value and can be asked after the loader is gone; `this` must not be
    // touched before that test.
    Load(name, [this, token = alive.Token(), onComplete = std::move(onComplete)](Host::TexturePtr texture) {
        // A loader dropped before a late answer has nobody to hand the texture to.
        if (!token.IsAlive()) {
            Host::Texture::Destroy(texture);
            return;
        }
        asset = std::move(texture);
        if (onComplete) onComplete();
    });
}

void TextureLoader::Unload() {
    // A built-in texture is not destroyed by this call, but asset lets go of it all the same.
    DestroyTexture(asset);
    asset = nullptr;
}

void TextureLoader::Load(const std::string& name, LoadedCallback onLoaded,
                         const std::shared_ptr<ResourceProvider>& provider) {
    const std::shared_ptr<ResourceProvider> source = provider ? provider : ResourceProvider::GetProvider();
    ResourceProvider::LoadData(
        source, name,
        ResourceProvider::BufferedCallback(
            [name, onLoaded = std::move(onLoaded)](ByteArray* buffer, std::int32_t length, std::function<void()> release) {
                Host::TexturePtr texture;
                if (buffer && length > 0) {
                    std::size_t n = std::min(static_cast<std::size_t>(length), buffer->size());
                    texture = Decode(std::span<const std::uint8_t>(buffer->data(), n));
                }
                // Decode has finished with the buffer, so it goes back to the provider before the
                // callback runs, which may start another load.
                if (release) release();
                if (texture) texture->SetName(name);
                if (onLoaded) onLoaded(std::move(texture));
            }));
}

Host::TexturePtr TextureLoader::Decode(std::span<const std::uint8_t> data) {
    if (data.size() < MinimumSize) return nullptr;
    try {
        // The first test that matches chooses the decoder, and its answer is final.
        if (IsJpeg(data) || IsPng(data)) return LoadWithPlatform(data);
        if (WebPDecoder::IsWebP(data)) return WebPDecoder::Load(data);
        if (HeicImage::IsHeic(data)) return HeicImage::Load(data);
        if (KtxDecoder::IsKtx(data)) return KtxDecoder::Load(data);
        if (DdsTextureDecoder::IsDds(data)) return DdsTextureDecoder::Load(data, -1);
        if (BmpDecoder::IsBmp(data)) return LoadBmp(data);
        // TGA data has no signature at its start, so testing it earlier could claim data of
        // another format.
        if (TgaDecoder::IsTga(data)) return TgaDecoder::Load(data);
        return LoadWithPlatform(data);
    } catch (const std::exception&) {
        // Out of memory while decoding: the image gives no texture.
        return nullptr;
    }
}

Host::TexturePtr TextureLoader::LoadWithPlatform(std::span<const std::uint8_t> data) {
    // The 2 x 2 size is only a starting value; the size checked below is the one LoadImage leaves.
    Host::TexturePtr texture = Host::Texture::Create(2, 2, Host::TextureFormat::ARGB32, false);
    if (!texture || !texture->LoadImage(data, true)) return nullptr;
    if (texture->Width() == PlaceholderSize && texture->Height() == PlaceholderSize) {
        // The host decoder answers some broken data with an 8 x 8 placeholder; only a header that
        // says 8 x 8 makes it a real image.
        std::int32_t w = 0, h = 0;
        // GetResolution knows only JPEG and PNG, so an 8 x 8 result from data in another format is
        // refused too.
        if (!GetResolution(data, w, h) || w != PlaceholderSize || h != PlaceholderSize) return nullptr;
    }
    return texture;
}

Host::TexturePtr TextureLoader::LoadBmp(std::span<const std::uint8_t> data) {
    return BmpDecoder::Load(data, true);
}

void TextureLoader::DestroyTexture(const Host::TexturePtr& texture) {
    if (!texture) return;
    if (texture->IsBuiltIn()) {
        Host::Log::Error(BuiltInTextureMessage);
        return;
    }
    Host::Texture::Destroy(texture);
}

bool TextureLoader::GetResolution(std::span<const std::uint8_t> data, std::int32_t& width, std::int32_t& height) {
    width = 0;
    height = 0;
    const std::size_t length = data.size();
    // The PNG height ends at byte 23, so 24 bytes cover the fixed offsets read below.
    if (length < 24) return false;
    if (IsJpeg(data)) {
        const std::size_t first = U16BE(data, 4);
        if (first == 0) return false;
        // Starts at the second marker: a segment length counts its own two bytes but not the
        // marker, so a first length of 16 puts the next marker at 4 + 16 = 20. The bound keeps p +
        // 8, the last byte of the width, inside the data.
        for (std::size_t p = first + 4; p + 8 < length;) {
            const std::size_t n = U16BE(data, p + 2);
            if (n == 0) return false;
            // The mask accepts the frame headers C0 to C3, which hold the size; C4, a Huffman
            // table, fails the test and is stepped over.
            if ((data[p + 1] & 0xFC) == 0xC0) {
                height = static_cast<std::int32_t>(U16BE(data, p + 5));
                width = static_cast<std::int32_t>(U16BE(data, p + 7));
                return true;
            }
            // Two marker bytes plus the length: n = 67 moves p on by 69.
            p += n + 2;
        }
        return false;
    }
    if (IsPng(data)) {
        if (U32BE(data, 12) != 0x49484452) return false; // "IHDR"
        width = static_cast<std::int32_t>(U32BE(data, 16));
        height = static_cast<std::int32_t>(U32BE(data, 20));
        return true;
    }
    return false;
}

} // namespace Quillora::Player
