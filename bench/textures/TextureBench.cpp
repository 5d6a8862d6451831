// Decoding at 2048 x 2048 through the texture loader next to calling the libraries directly on
// the same bytes, the container formats next to a plain copy of their data, and 3-minute clips.
//   cmake -B build/bench -DQUILLORA_BENCH=ON -DCMAKE_BUILD_TYPE=Release && ./build/bench/bench/textures/bench_textures

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/audio/AudioClip.h"
#include "resources/AudioClipLoaderFixtures.h"
#include "resources/DdsTextureDecoder.h"
#include "resources/KtxDecoder.h"
#include "resources/TextureLoader.h"
#include "resources/TextureLoaderFixtures.h"
#include "resources/TgaDecoder.h"
#include "resources/WebPDecoder.h"

namespace {

using namespace Quillora::Testing;
using Quillora::Player::TextureLoader;
// A power of two, so halving it reaches 1 exactly: 2048, 1024 and so on down to 1 is 12 mip
// levels, the count DdsFile writes out by hand.
constexpr int Size = 2048;

// A picture with smooth areas and detail, rows top to bottom.
Bytes Picture(int channels) {
    // The cast comes first so that the whole product is computed in size_t rather than int.
    Bytes b(static_cast<std::size_t>(Size) * Size * channels);
    // The fixed start value makes the noise, and so the encoded files, come from the same pixels
    // in every run.
    std::uint32_t seed = 1;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            // Unsigned overflow wraps modulo 2^32, which this generator relies on.
            seed = seed * 1664525u + 1013904223u;
            std::uint8_t* p = b.data() + (static_cast<std::size_t>(y) * Size + x) * channels;
            // Red steps every 8 columns, so it runs from 0 at x = 0 to 255 at x = 2047 without
            // wrapping.
            p[0] = static_cast<std::uint8_t>(x / 8);
            p[1] = static_cast<std::uint8_t>(y / 8);
            // Bit 6 of x ^ y gives a checkerboard of 64-pixel squares: (64, 0) is a flat 200,
            // while (64, 64) takes the top four bits of the seed, noise from 0 to 15. The flat
            // squares give runs of 8 equal pixels for TgaRle.
            p[2] = static_cast<std::uint8_t>(((x ^ y) & 0x40) ? 200 : (seed >> 28));
            if (channels == 4) p[3] = 255;
        }
    return b;
}

// Encoded once, on the first call, and kept for the process. The benchmarks call this before their
// loop so that the encoding stays out of the timing.
const Bytes& PngFile() { static Bytes b = EncodePng(Size, Size, Picture(4)); return b; }
const Bytes& JpegFile() { static Bytes b = EncodeJpeg(Size, Size, Picture(3), 90); return b; }

// Finds the WebP functions at run time instead of linking them. Members initialise in declaration
// order, so lib has to stay above encode and decode, whose dlsym calls use it. The handle is never
// closed, which keeps both pointers valid.
struct WebP {
    void* lib = dlopen("libwebp.so.7", RTLD_NOW);
    using Encode = std::size_t (*)(const std::uint8_t*, int, int, int, float, std::uint8_t**);
    using Decode = std::uint8_t* (*)(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t, int);
    Encode encode = reinterpret_cast<Encode>(dlsym(lib, "WebPEncodeRGBA"));
    Decode decode = reinterpret_cast<Decode>(dlsym(lib, "WebPDecodeRGBAInto"));
    Bytes file;
    WebP() {
        std::uint8_t* out = nullptr;
        Bytes rgba = Picture(4);
        // The stride is in bytes, four per pixel. The library allocates the output itself, stores
        // its address in out and returns its length.
        std::size_t n = encode(rgba.data(), Size, Size, Size * 4, 85.0f, &out);
        file.assign(out, out + n);
        // The buffer belongs to libwebp's allocator, so it goes back through WebPFree, and only
        // after its bytes are copied into file.
        reinterpret_cast<void (*)(void*)>(dlsym(lib, "WebPFree"))(out);
    }
};
WebP& TheWebP() { static WebP w; return w; }

Bytes TgaRle() {
    Bytes file = MakeTgaHeader(10, Size, Size, 32, 0);
    Bytes px = Picture(4);
    // Runs of equal pixels where the picture has them, raw packets elsewhere.
    for (std::size_t i = 0; i < px.size();) {
        // Counts the pixel at i itself. The cap of 128 is the most a packet's seven count bits can
        // hold, and the bounds test comes before memcmp so that the comparison stays inside px.
        // Runs end with the row, as red falls from 255 to 0 there.
        std::size_t run = 1;
        while (run < 128 && i + run * 4 < px.size() && std::memcmp(&px[i], &px[i + run * 4], 4) == 0) ++run;
        if (run > 1) {
            // The high bit marks a run and the low seven bits hold the length less one: 8 equal
            // pixels become 0x87 and one pixel, 5 bytes instead of 32.
            file.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
            file.insert(file.end(), px.begin() + static_cast<std::ptrdiff_t>(i), px.begin() + static_cast<std::ptrdiff_t>(i + 4));
        } else {
            // A header of 0 is a raw packet of one pixel. Neighbouring single pixels are not
            // merged, so each costs 5 bytes for 4.
            file.push_back(0);
            file.insert(file.end(), px.begin() + static_cast<std::ptrdiff_t>(i), px.begin() + static_cast<std::ptrdiff_t>(i + 4));
        }
        i += run * 4;
    }
    return file;
}

std::vector<Bytes> Dxt5Levels() {
    std::vector<Bytes> levels;
    // Largest level first. The loop ends after the 1 x 1 level, since 1 / 2 is 0.
    for (int s = Size; s >= 1; s /= 2) levels.emplace_back(Host::Texture::LevelSize(Host::TextureFormat::DXT5, s, s), 0x5A);
    return levels;
}
const Bytes& KtxFile() {
    // The level count is taken from the vector, so it follows Size by itself.
    static Bytes b = [] { auto l = Dxt5Levels(); return MakeKtx(0x83F3, Size, Size, l, static_cast<std::uint32_t>(l.size())); }();
    return b;
}
const Bytes& DdsFile() {
    static Bytes b = [] {
        Bytes all;
        // The levels are joined without gaps, in the order Dxt5Levels made them.
        for (const Bytes& l : Dxt5Levels()) Append(all, l);
        DdsPixelFormat pf;
        // In a DDS pixel format this flag says that the fourCC field names the compression.
        pf.flags = 0x4;
        pf.fourCC = "DXT5";
        // The 12 has to equal the number of levels appended above, so a change of Size must change
        // it too.
        return MakeDds(Size, Size, 12, true, pf, all);
    }();
    return b;
}

void PngThroughLoader(benchmark::State& state) {
    PngFile();
    // The decoded result is a temporary, so releasing it is timed along with the decode.
    for (auto _ : state) benchmark::DoNotOptimize(TextureLoader::Decode(PngFile()));
}
// libpng's simplified reader, straight into RGBA.
void ReadPng(std::uint8_t* out) {
    // The caller's buffer must hold Size * Size * 4 bytes, as no size is passed in.
    png_image image;
    // libpng requires the structure zeroed and its version set before the read begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, PngFile().data(), PngFile().size());
    // Set after the begin call, which fills in the file's own format; changing it here asks for
    // RGBA output. The stride of 0 below means tightly packed rows.
    image.format = PNG_FORMAT_RGBA;
    png_image_finish_read(&image, nullptr, out, 0, nullptr);
}
void PngDirect(benchmark::State& state) {
    PngFile();
    // One buffer serves all iterations, so its pages are already mapped when the timing starts.
    Bytes out(static_cast<std::size_t>(Size) * Size * 4);
    for (auto _ : state) {
        ReadPng(out.data());
        benchmark::DoNotOptimize(out.data());
    }
}
// As PngDirect, into a new buffer each time: the loader hands out fresh pixels, whose pages the
// decode touches first, so this is the floor it is held to.
void PngDirectFirstTouch(benchmark::State& state) {
    PngFile();
    const std::size_t size = static_cast<std::size_t>(Size) * Size * 4;
    for (auto _ : state) {
        // Left uninitialised on purpose: a Bytes would be zeroed first, which would touch the
        // pages before the decode does.
        auto out = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        ReadPng(out.get());
        benchmark::DoNotOptimize(out.get());
    }
}
void JpegThroughLoader(benchmark::State& state) {
    JpegFile();
    for (auto _ : state) benchmark::DoNotOptimize(TextureLoader::Decode(JpegFile()));
}
void JpegDirect(benchmark::State& state) {
    JpegFile();
    Bytes out(static_cast<std::size_t>(Size) * Size * 3);
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        // The error manager has to be in place before jpeg_create_decompress, which may already
        // report through it.
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, JpegFile().data(), JpegFile().size());
        jpeg_read_header(&cinfo, TRUE);
        // Has to sit between reading the header, which picks a default colour space, and starting
        // the decompression, which fixes the output format.
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            // jpeg_read_scanlines advances output_scanline, so the row address is worked out again
            // on each pass.
            JSAMPROW row = out.data() + cinfo.output_scanline * Size * 3;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(out.data());
    }
}
void WebPThroughLoader(benchmark::State& state) {
    TheWebP();
    for (auto _ : state) benchmark::DoNotOptimize(TextureLoader::Decode(TheWebP().file));
}
void WebPDirect(benchmark::State& state) {
    TheWebP();
    Bytes out(static_cast<std::size_t>(Size) * Size * 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(TheWebP().decode(TheWebP().file.data(), TheWebP().file.size(), out.data(), out.size(), Size * 4));
}
void TgaRleDecode(benchmark::State& state) {
    // Static because the library may call a benchmark function several times while it settles the
    // iteration count; the file is built on the first call only.
    static Bytes file = TgaRle();
    for (auto _ : state) benchmark::DoNotOptimize(Quillora::Player::TgaDecoder::Load(file));
}
void KtxDxt5(benchmark::State& state) {
    KtxFile();
    for (auto _ : state) benchmark::DoNotOptimize(Quillora::Player::KtxDecoder::Load(KtxFile()));
}
void DdsDxt5(benchmark::State& state) {
    DdsFile();
    for (auto _ : state) benchmark::DoNotOptimize(Quillora::Player::DdsTextureDecoder::Load(DdsFile(), static_cast<int>(state.range(0))));
}
void PlainCopyOfDxt5Chain(benchmark::State& state) {
    KtxFile();
    for (auto _ : state) {
        // Allocating and freeing the copy is part of the measured time, and the copy covers the
        // whole KTX file, header included.
        Bytes copy(KtxFile().begin(), KtxFile().end());
        benchmark::DoNotOptimize(copy.data());
    }
}

// Three minutes of stereo sound at 44.1 kHz, written once into the build folder and reused while
// the file reads back whole (an interrupted write leaves no file under the final name).
constexpr int ClipSeconds = 180, ClipRate = 44100, ClipChannels = 2;
constexpr long ClipFrames = static_cast<long>(ClipSeconds) * ClipRate;

bool IsWholeClip(const std::string& path) {
    // libsndfile wants this zeroed when opening for reading.
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return false;
    sf_close(file);
    return info.frames == ClipFrames && info.channels == ClipChannels && info.samplerate == ClipRate;
}

// Returns the encoded bytes, making the file first if IsWholeClip rejects the one on disk or finds
// none. The result is empty if writing fails.
std::vector<std::uint8_t> ClipFile(SoundKind kind) {
    const std::filesystem::path dir = QUILLORA_BENCH_FIXTURE_DIR;
    std::filesystem::create_directories(dir);
    const std::string path = (dir / (std::string("three-minutes") + Extension(kind))).string();
    if (!IsWholeClip(path)) {
        const std::string partial = path + ".partial";
        if (!WriteSound(partial, kind, ClipFrames, ClipChannels, ClipRate)) return {};
        // The partial file lies in the same folder, so the rename stays on one file system and
        // replaces a rejected clip.
        std::filesystem::rename(partial, path);
    }
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators read raw bytes, without skipping whitespace as formatted input
    // would.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The rate counter multiplies the clip's 180 seconds by the iterations and divides by the time:
// two decodes in 0.6 s together give 600.
void DecodeClip(benchmark::State& state, SoundKind kind, Host::AudioFormat format) {
    const std::vector<std::uint8_t> file = ClipFile(kind);
    for (auto _ : state) {
        Host::AudioClipPtr clip =
            Host::AudioClip::Decode(std::make_shared<Host::MemoryAudioStream>(file), format, "clip", false);
        // Compares with frames per channel, 180 * 44100 = 7938000, so that a decode that stops
        // early is not reported as a fast one.
        if (!clip || clip->Samples() != ClipFrames) {
            state.SkipWithError("the clip did not decode whole");
            break;
        }
        benchmark::DoNotOptimize(clip);
    }
    state.counters["file_kB"] = static_cast<double>(file.size()) / 1000.0;
    // Seconds of sound decoded per second of decoding.
    state.counters["x_realtime"] = benchmark::Counter(ClipSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
void DecodeOgg3Min(benchmark::State& state) { DecodeClip(state, SoundKind::Ogg, Host::AudioFormat::OGGVORBIS); }
void DecodeMp33Min(benchmark::State& state) { DecodeClip(state, SoundKind::Mp3, Host::AudioFormat::MP3); }

BENCHMARK(PngThroughLoader)->Unit(benchmark::kMillisecond);
BENCHMARK(PngDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(PngDirectFirstTouch)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegThroughLoader)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(WebPThroughLoader)->Unit(benchmark::kMillisecond);
BENCHMARK(WebPDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(TgaRleDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(KtxDxt5)->Unit(benchmark::kMillisecond);
// Each Arg registers a separate run, and DdsDxt5 hands the value to the decoder through range(0).
BENCHMARK(DdsDxt5)->Arg(-1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCopyOfDxt5Chain)->Unit(benchmark::kMillisecond);
// The count is fixed at two, so the library does not repeat the long decode to find one.
BENCHMARK(DecodeOgg3Min)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(DecodeMp33Min)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
