#include "resources/Inflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace Quillora::Player {
namespace {

// Deflate expands at most about 1032 times; a hint beyond that is a lie.
constexpr std::size_t MaxDeflateRatio = 1032;
// Stored images and files seldom inflate beyond this ratio; a larger hint is trusted only as the
// output proves it.
constexpr std::size_t PlausibleRatio = 32;
constexpr std::size_t MinGrowth = 64 * 1024;

std::size_t Scaled(std::size_t size, std::size_t ratio) {
    return size > (SIZE_MAX - MinGrowth) / ratio ? SIZE_MAX : size * ratio + MinGrowth;
}

std::size_t PlusOne(std::size_t size) { return size == SIZE_MAX ? size : size + 1; }

// How each kind of buffer grows and ends.
void Reserve(InflatedBytes& out, std::size_t n, std::size_t keep) { out.Reserve(n, keep); }
void Reserve(std::vector<std::uint8_t>& out, std::size_t n, std::size_t) { out.resize(n); }
std::size_t Capacity(const InflatedBytes& out) { return out.Capacity(); }
std::size_t Capacity(const std::vector<std::uint8_t>& out) { return out.size(); }
std::uint8_t* Data(InflatedBytes& out) { return out.Data(); }
std::uint8_t* Data(std::vector<std::uint8_t>& out) { return out.data(); }
void Finish(InflatedBytes& out, std::size_t n) { out.SetSize(n); }
void Finish(std::vector<std::uint8_t>& out, std::size_t n) { out.resize(n); }

// libdeflate's level 6 takes about half the time of zlib's default for a payload about a tenth
// larger (dialogue text); saves are written often, so time wins.
constexpr int SaveLevel = 6;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One decompressor per thread, kept between reads (it is a few kilobytes of tables).
libdeflate_decompressor* Decompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(libdeflate_alloc_decompressor());
    return d.get();
}

// The one-pass inflate into exactly `size` bytes of room; false when the stream needs more room
// or is not one libdeflate takes, so the caller inflates it in steps.
template <class Buffer>
bool InflateOnePass(std::span<const std::uint8_t> input, int windowBits, std::size_t size, Buffer& out) {
    libdeflate_decompressor* d = Decompressor();
    if (!d) return false;
    Reserve(out, size, 0);
    std::size_t consumed = 0, produced = 0;
    // Passing the consumed count lets the stream end before the input does.
    libdeflate_result result =
        windowBits > 0 ? libdeflate_zlib_decompress_ex(d, input.data(), input.size(), Data(out), size, &consumed, &produced)
                       : libdeflate_deflate_decompress_ex(d, input.data(), input.size(), Data(out), size, &consumed,
                                                          &produced);
    if (result != LIBDEFLATE_SUCCESS) return false;
    Finish(out, produced);
    return true;
}

template <class Buffer>
bool InflateInSteps(std::span<const std::uint8_t> input, int windowBits, std::size_t sizeHint, std::size_t maxSize,
                    Buffer& out) {
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK) return false;
    std::size_t produced = 0;
    bool ok = false;
    // Running out of memory is one more way the stream cannot be had.
    try {
        // One byte beyond the hint, so an output of exactly the announced size ends without growing.
        std::size_t first = std::min({sizeHint, maxSize, Scaled(input.size(), PlausibleRatio)});
        const std::size_t cap = PlusOne(std::min(maxSize, Scaled(input.size(), MaxDeflateRatio)));
        Reserve(out, std::min(PlusOne(first), cap), 0);
        z.next_in = const_cast<Bytef*>(input.data());
        z.avail_in = static_cast<uInt>(std::min<std::size_t>(input.size(), UINT32_MAX));
        for (;;) {
            if (produced == Capacity(out)) {
                if (Capacity(out) >= cap) break;
                Reserve(out, std::min(Capacity(out) + std::max(Capacity(out) / 2, MinGrowth), cap), produced);
            }
            z.next_out = Data(out) + produced;
            z.avail_out = static_cast<uInt>(std::min<std::size_t>(Capacity(out) - produced, UINT32_MAX));
            uInt before = z.avail_out;
            int result = inflate(&z, Z_NO_FLUSH);
            produced += before - z.avail_out;
            if (result == Z_STREAM_END) {
                ok = produced <= maxSize;
                break;
            }
            if (result != Z_OK && result != Z_BUF_ERROR) break;
            if (result == Z_BUF_ERROR && z.avail_in == 0) break;  // the stream ends early
            if (produced > maxSize) break;
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    inflateEnd(&z);
    if (ok) Finish(out, produced);
    return ok;
}

template <class Buffer>
std::optional<Buffer> InflateInto(std::span<const std::uint8_t> input, int windowBits, std::size_t sizeHint,
                                  std::size_t maxSize) {
    Buffer out;
    try {
        // The header is trusted for one pass only as far as the input can plausibly fill it.
        if (sizeHint <= maxSize && sizeHint <= Scaled(input.size(), PlausibleRatio) &&
            InflateOnePass(input, windowBits, sizeHint, out))
            return out;
    } catch (const std::bad_alloc&) {
    }
    if (!InflateInSteps(input, windowBits, sizeHint, maxSize, out)) return std::nullopt;
    return out;
}

} // namespace

std::vector<std::uint8_t> DeflateRaw(std::span<const std::uint8_t> input, std::size_t prefix) {
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> c(libdeflate_alloc_compressor(SaveLevel));
    if (!c) throw std::bad_alloc();
    std::vector<std::uint8_t> out(prefix + libdeflate_deflate_compress_bound(c.get(), input.size()));
    std::size_t produced =
        libdeflate_deflate_compress(c.get(), input.data(), input.size(), out.data() + prefix, out.size() - prefix);
    out.resize(prefix + produced);
    return out;
}

void InflatedBytes::Reserve(std::size_t n, std::size_t keep) {
    if (n <= capacity) return;
    auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(n);
    if (keep) std::memcpy(grown.get(), data.get(), std::min(keep, capacity));
    data = std::move(grown);
    capacity = n;
}

std::optional<InflatedBytes> InflateBytes(std::span<const std::uint8_t> input, int windowBits, std::size_t sizeHint,
                                          std::size_t maxSize) {
    return InflateInto<InflatedBytes>(input, windowBits, sizeHint, maxSize);
}

std::optional<std::vector<std::uint8_t>> Inflate(std::span<const std::uint8_t> input, int windowBits,
                                                 std::size_t sizeHint, std::size_t maxSize) {
    return InflateInto<std::vector<std::uint8_t>>(input, windowBits, sizeHint, maxSize);
}

} // namespace Quillora::Player
