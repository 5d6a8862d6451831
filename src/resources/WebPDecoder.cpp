#include "resources/WebPDecoder.h"

#include <dlfcn.h>

#include <algorithm>

#include "host/core/Log.h"
#include "resources/TextureLoaderBytes.h"

namespace Quillora::Player {

namespace {

using namespace ImageBytes;
using DecodeFunction = std::uint8_t* (*)(const std::uint8_t* data, std::size_t dataSize, std::uint8_t* output,
                                         std::size_t outputSize, int outputStride);
using InfoFunction = int (*)(const std::uint8_t* data, std::size_t dataSize, int* width, int* height);
// The library's own reading of the image size; optional.
constexpr const char* InfoFunctionName = "WebPGetInfo";

struct Library {
    std::string name = WebPDecoder::DefaultLibraryName;
    void* handle = nullptr;
    DecodeFunction decode = nullptr;
    InfoFunction info = nullptr;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

std::string LastError() {
    const char* error = dlerror();
    return error ? error : "";
}

DecodeFunction Resolve() {
    Library& lib = TheLibrary();
    if (lib.decode) return lib.decode;
    if (!lib.handle) {
        lib.handle = dlopen(lib.name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib.handle) {
            Host::Log::Error(std::string(WebPDecoder::LibraryNotFoundMessage) + LastError());
            return nullptr;
        }
    }
    lib.decode = reinterpret_cast<DecodeFunction>(dlsym(lib.handle, WebPDecoder::DecodeFunctionName));
    if (!lib.decode) {
        Host::Log::Error(std::string(WebPDecoder::FunctionNotFoundMessage) + LastError());
        return nullptr;
    }
    lib.info = reinterpret_cast<InfoFunction>(dlsym(lib.handle, InfoFunctionName));
    return lib.decode;
}

} // namespace

void WebPDecoder::SetLibraryName(const std::string& name) {
    Library& lib = TheLibrary();
    if (lib.handle) dlclose(lib.handle);
    lib = Library{};
    lib.name = name;
}

bool WebPDecoder::IsWebP(std::span<const std::uint8_t> data) {
    return data.size() >= 16 && Matches(data, 0, "RIFF", 4) && Matches(data, 8, "WEBP", 4);
}

bool WebPDecoder::ReadSize(std::span<const std::uint8_t> data, std::int32_t& width, std::int32_t& height) {
    width = 0;
    height = 0;
    const std::uint64_t length = data.size();
    if (length < 21) return false;
    // Chunk sizes are unsigned 32-bit; the walk uses 64-bit positions and always moves forward.
    std::uint64_t i = 12;
    while (i < length - 8) {
        const std::uint64_t size = U32LE(data, static_cast<std::size_t>(i + 4));
        const std::size_t at = static_cast<std::size_t>(i);
        if (Matches(data, at, "VP8L", 4) && i < length - 12) {
            width = static_cast<std::int32_t>((data[at + 9] | (data[at + 10] & 0x3F) << 8) + 1);
            height = static_cast<std::int32_t>(((data[at + 12] & 0x0F) << 10 | data[at + 11] << 2 | data[at + 10] >> 6) + 1);
            if (width > 0) return true;
            break;
        }
        if (Matches(data, at, "VP8 ", 4) && i < length - 17) {
            width = static_cast<std::int32_t>(data[at + 14] | (data[at + 15] & 0x3F) << 8);
            height = static_cast<std::int32_t>(data[at + 16] | (data[at + 17] & 0x3F) << 8);
            if (width > 0 && height > 0) return true;
            break;
        }
        const std::uint64_t next = i + 8 + size + (size & 1);
        if (next >= length - 8 || next <= i) break;
        i = next;
    }
    width = 0;
    height = 0;
    return false;
}

Host::TexturePtr WebPDecoder::Load(std::span<const std::uint8_t> data) {
    std::int32_t width = 0, height = 0;
    if (data.empty() || !ReadSize(data, width, height)) return nullptr;
    // Refuse what no texture can hold before the output buffer is allocated.
    if (width > Host::Texture::MaxSize() || height > Host::Texture::MaxSize()) return nullptr;
    DecodeFunction decode = Resolve();
    if (!decode) return nullptr;
    // The library's own reading of the header must agree with the chunk walk before anything is
    // allocated: data it cannot read give no texture (decoding them would fail as well), and a
    // crafted file whose sizes differ would be decoded into a buffer of the wrong shape.
    InfoFunction info = TheLibrary().info;
    bool sizeConfirmed = false;
    if (info) {
        int libraryWidth = 0, libraryHeight = 0;
        if (!info(data.data(), data.size(), &libraryWidth, &libraryHeight) || libraryWidth != width ||
            libraryHeight != height)
            return nullptr;
        sizeConfirmed = true;
    }
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    const std::size_t size = row * static_cast<std::size_t>(height);
    // The library writes the top row first and textures start with the bottom row: a negative
    // stride from the start of the last row has it write the rows mirrored, straight into storage
    // that is not zero-filled first, as a decode of the confirmed size writes every byte. Only a
    // library without its size function leaves that unknown, and then the storage is zeroed.
    Host::PixelBuffer pixels(size);
    if (!sizeConfirmed) std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
    std::uint8_t* lastRow = pixels.data() + (size - row);
    if (!decode(data.data(), data.size(), lastRow, size, -static_cast<int>(row))) return nullptr;
    Host::TexturePtr texture = Host::Texture::Create(width, height, Host::TextureFormat::RGBA32, false);
    if (!texture || !texture->LoadRawTextureData(std::move(pixels))) return nullptr;
    texture->Apply(false, true);
    return texture;
}

} // namespace Quillora::Player
