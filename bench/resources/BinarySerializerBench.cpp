// Reading a chapter-sized image (about 10k records, 2 MB of body) with each container, next to its
// floors: the bare zlib and libdeflate inflates of the same compressed bytes and building the same
// records by hand. allocs/record shows that allocations follow the records read (each record, its
// texts and its vectors), not the bytes. Freeing the book read is timed apart. The second argument
// picks the dialogue: one sentence repeated (the body deflates about 36 times) or lines of words
// drawn at random, which deflate about as much as a story's text does.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include "resources/BinaryRecords.h"
#include "resources/BinarySerializer.h"
#include "support/AllocationCounter.h"

namespace {

using namespace Quillora::Player;
using namespace Quillora::Player::BinaryTest;

constexpr int Blocks = 100;
constexpr int CommandsPerBlock = 100;

// The texts of the chapter, made once so the records-only floor copies them as a read does.
struct ChapterTexts {
    std::vector<std::string> blockIds, commandIds, lines;
};

std::string Line(int b, int c, bool varied) {
    std::string line = "Line " + std::to_string(b) + "." + std::to_string(c) + ": ";
    if (!varied)
        return line + "the rain kept falling on the old harbour while she waited for an answer "
                      "that would not come, counting the boats, counting the lights, counting the "
                      "hours until the ferry came back from the island with the morning post.";
    static const char* const words[] = {"the", "rain", "harbour", "kept", "falling", "old", "boats", "she",
                                        "waited", "answer", "lights", "morning", "post", "island", "counting",
                                        "hours", "until", "ferry", "came", "back", "with", "would", "not", "come",
                                        "quiet", "window", "letter", "bridge", "lantern", "evening", "river", "stone"};
    std::uint32_t x = static_cast<std::uint32_t>(b * CommandsPerBlock + c) * 2654435761u + 1;
    for (int w = 0; w < 30; ++w) {
        x = x * 1103515245u + 12345u;
        line += words[(x >> 16) % 32];
        line += w % 9 == 8 ? ", " : " ";
    }
    return line + "and so on.";
}

ChapterTexts MakeTexts(bool varied) {
    ChapterTexts t;
    for (int b = 0; b < Blocks; ++b) {
        t.blockIds.push_back("block-" + std::to_string(b));
        for (int c = 0; c < CommandsPerBlock; ++c) {
            t.commandIds.push_back("cmd-" + std::to_string(b) + "-" + std::to_string(c));
            t.lines.push_back(Line(b, c, varied));
        }
    }
    return t;
}

const ChapterTexts& Texts(bool varied) {
    static const ChapterTexts texts[2] = {MakeTexts(false), MakeTexts(true)};
    return texts[varied ? 1 : 0];
}

Book ChapterSizedBook(bool varied) {
    const ChapterTexts& texts = Texts(varied);
    Book book;
    book.id = "chapter-01";
    book.blocks.reserve(Blocks);
    for (int b = 0; b < Blocks; ++b) {
        auto block = std::make_shared<Block>();
        block->id = texts.blockIds[static_cast<std::size_t>(b)];
        block->commands.reserve(CommandsPerBlock);
        for (int c = 0; c < CommandsPerBlock; ++c) {
            const auto at = static_cast<std::size_t>(b * CommandsPerBlock + c);
            std::shared_ptr<Shape> command;
            if (c % 4 == 0) {
                auto circle = std::make_shared<Circle>();
                circle->radius = static_cast<float>(c);
                command = circle;
            } else {
                auto label = std::make_shared<Label>();
                label->text = texts.lines[at];
                command = label;
            }
            command->id = texts.commandIds[at];
            command->startTime = c * 250;
            block->commands.push_back(command);
        }
        book.blocks.push_back(block);
    }
    return book;
}

constexpr double Records = 1.0 + Blocks * (1.0 + CommandsPerBlock);

ByteArray ImageOf(BinaryCompression compression, bool varied) {
    BinarySerializer::WriteOptions options;
    options.compression = compression;
    return *BinarySerializer::Serialize(ChapterSizedBook(varied), options);
}

// The read alone: the book read in the previous iteration is freed outside the timed part.
void BM_Deserialize(benchmark::State& state) {
    auto compression = static_cast<BinaryCompression>(state.range(0));
    const bool varied = state.range(1) != 0;
    ByteArray image = ImageOf(compression, varied);
    Bench::AllocationScope scope;
    for (auto _ : state) {
        auto book = BinarySerializer::Deserialize<Book>(image);
        benchmark::DoNotOptimize(book);
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    // Counted before the size counters below build another image.
    state.counters["allocs/record"] = scope.PerIteration(state.iterations()) / Records;
    state.counters["image KB"] = static_cast<double>(image.size()) / 1024.0;
    state.counters["body KB"] = static_cast<double>(ImageOf(BinaryCompression::None, varied).size()) / 1024.0;
}
BENCHMARK(BM_Deserialize)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// Freeing a book read from an image, what the next read of a chapter pays for the previous one.
void BM_FreeReadBook(benchmark::State& state) {
    ByteArray image = ImageOf(BinaryCompression::None, false);
    for (auto _ : state) {
        state.PauseTiming();
        auto book = BinarySerializer::Deserialize<Book>(image);
        state.ResumeTiming();
        book.reset();
    }
}
BENCHMARK(BM_FreeReadBook)->Unit(benchmark::kMillisecond);

// The records-only floor: the same records built by hand from texts made beforehand (freed outside
// the timed part, as for the read).
void BM_BuildRecordsByHand(benchmark::State& state) {
    const bool varied = state.range(0) != 0;
    Texts(varied);
    Bench::AllocationScope scope;
    for (auto _ : state) {
        auto book = std::make_unique<Book>(ChapterSizedBook(varied));
        benchmark::DoNotOptimize(book);
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    state.counters["allocs/record"] = scope.PerIteration(state.iterations()) / Records;
}
BENCHMARK(BM_BuildRecordsByHand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The container alone: header checks and inflating the body through the size-capped buffer.
void BM_CreateReadStream(benchmark::State& state) {
    ByteArray image = ImageOf(static_cast<BinaryCompression>(state.range(0)), state.range(1) != 0);
    BinarySerializer::ReadOptions options;
    for (auto _ : state) benchmark::DoNotOptimize(BinarySerializer::CreateReadStream(image, options));
}
BENCHMARK(BM_CreateReadStream)->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// The zlib floor of each container: inflating its body into a buffer of the known size (the Zlib
// container with zlib's Adler-32 check, as the stream demands).
// The compressed body of the image a floor benchmark's arguments pick, and room for its output.
struct BareInput {
    BinaryCompression compression;
    ByteArray image, out;
    explicit BareInput(const benchmark::State& state)
        : compression(static_cast<BinaryCompression>(state.range(0))),
          image(ImageOf(compression, state.range(1) != 0)),
          out(ImageOf(BinaryCompression::None, state.range(1) != 0).size() - BinarySerializer::HeaderSize) {}
    const std::uint8_t* In() const { return image.data() + BinarySerializer::HeaderSize; }
    std::size_t InSize() const { return image.size() - BinarySerializer::HeaderSize; }
};

void BM_BareInflate(benchmark::State& state) {
    BareInput input(state);
    ByteArray& out = input.out;
    for (auto _ : state) {
        z_stream z{};
        inflateInit2(&z, input.compression == BinaryCompression::Zlib ? 15 : -15);
        z.next_in = const_cast<Bytef*>(input.In());
        z.avail_in = static_cast<uInt>(input.InSize());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        inflate(&z, Z_FINISH);
        inflateEnd(&z);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BareInflate)->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// The libdeflate floor of each container, into a buffer of the known size.
void BM_BareLibdeflate(benchmark::State& state) {
    BareInput input(state);
    ByteArray& out = input.out;
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    const std::uint8_t* in = input.In();
    const std::size_t inSize = input.InSize();
    for (auto _ : state) {
        if (input.compression == BinaryCompression::Zlib) libdeflate_zlib_decompress(d, in, inSize, out.data(), out.size(), nullptr);
        else libdeflate_deflate_decompress(d, in, inSize, out.data(), out.size(), nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    libdeflate_free_decompressor(d);
}
BENCHMARK(BM_BareLibdeflate)->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_Serialize(benchmark::State& state) {
    Book book = ChapterSizedBook(false);
    BinarySerializer::WriteOptions options;
    options.compression = static_cast<BinaryCompression>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(BinarySerializer::Serialize(book, options));
}
BENCHMARK(BM_Serialize)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
