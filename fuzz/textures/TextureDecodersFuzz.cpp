// One fuzz target per image reader, chosen at build time by QUILLORA_FUZZ_READER, so each reader
// gets a corpus of its own. Every input must give a texture or null, never a sanitizer report.

#include <cstddef>
#include <cstdint>
#include <span>

#include "resources/BmpDecoder.h"
#include "resources/DdsTextureDecoder.h"
#include "resources/HeicImage.h"
#include "resources/KtxDecoder.h"
#include "resources/TextureLoader.h"
#include "resources/TgaDecoder.h"
#include "resources/WebPDecoder.h"

using namespace Quillora::Player;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    std::int32_t w = 0, h = 0;
#if QUILLORA_FUZZ_READER == 1
    (void)KtxDecoder::Load(bytes);
#elif QUILLORA_FUZZ_READER == 2
    (void)DdsTextureDecoder::Load(bytes, size > 0 ? data[0] % 12 - 1 : -1);
#elif QUILLORA_FUZZ_READER == 3
    (void)TgaDecoder::Load(bytes);
#elif QUILLORA_FUZZ_READER == 4
    (void)WebPDecoder::ReadSize(bytes, w, h);
#elif QUILLORA_FUZZ_READER == 5
    (void)HeicImage::ReadSize(bytes, w, h);
#elif QUILLORA_FUZZ_READER == 6
    (void)BmpDecoder::Load(bytes, size > 0 && (data[size - 1] & 1));
#elif QUILLORA_FUZZ_READER == 7
    (void)TextureLoader::GetResolution(bytes, w, h);
    (void)TextureLoader::Decode(bytes);
#endif
    (void)w;
    (void)h;
    return 0;
}
