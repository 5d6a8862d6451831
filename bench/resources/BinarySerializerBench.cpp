// Reading a chapter-sized image (about 10k records, 2 MB of body) with each container, next to the
// bare inflate of the same compressed bytes. allocs/record shows that allocations follow the
// records read (each record, its texts and its vectors), not the bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include "resources/BinaryRecords.h"
#include "resources/BinarySerializer.h"
#include "support/AllocationCounter.h"

namespace {

using namespace Quillora::Player;
using namespace Quillora::Player::BinaryTest;

constexpr int Blocks = 100;
constexpr int CommandsPerBlock = 100;

Book ChapterSizedBook() {
    Book book;
    book.id = "chapter-01";
    for (int b = 0; b < Blocks; ++b) {
        auto block = std::make_shared<Block>();
        block->id = "block-" + std::to_string(b);
        for (int c = 0; c < CommandsPerBlock; ++c) {
            std::shared_ptr<Shape> command;
            if (c % 4 == 0) {
                auto circle = std::make_shared<Circle>();
                circle->radius = static_cast<float>(c);
                command = circle;
            } else {
                auto label = std::make_shared<Label>();
                label->text = "Line " + std::to_string(b) + "." + std::to_string(c) +
                              ": the rain kept falling on the old harbour while she waited for an answer "
                              "that would not come, counting the boats, counting the lights, counting the "
                              "hours until the ferry came back from the island with the morning post.";
                command = label;
            }
            command->id = "cmd-" + std::to_string(b) + "-" + std::to_string(c);
            command->startTime = c * 250;
            block->commands.push_back(command);
        }
        book.blocks.push_back(block);
    }
    return book;
}

ByteArray ImageOf(BinaryCompression compression) {
    BinarySerializer::WriteOptions options;
    options.compression = compression;
    return *BinarySerializer::Serialize(ChapterSizedBook(), options);
}

void BM_Deserialize(benchmark::State& state) {
    auto compression = static_cast<BinaryCompression>(state.range(0));
    ByteArray image = ImageOf(compression);
    Bench::AllocationScope scope;
    for (auto _ : state) {
        auto book = BinarySerializer::Deserialize<Book>(image);
        benchmark::DoNotOptimize(book);
    }
    const double records = 1.0 + Blocks * (1.0 + CommandsPerBlock);
    // Counted before the size counters below build another image.
    state.counters["allocs/record"] = scope.PerIteration(state.iterations()) / records;
    state.counters["image KB"] = static_cast<double>(image.size()) / 1024.0;
    state.counters["body KB"] = static_cast<double>(ImageOf(BinaryCompression::None).size()) / 1024.0;
}
BENCHMARK(BM_Deserialize)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The container alone: header checks and inflating the body through the size-capped buffer.
void BM_CreateReadStream(benchmark::State& state) {
    ByteArray image = ImageOf(static_cast<BinaryCompression>(state.range(0)));
    BinarySerializer::ReadOptions options;
    for (auto _ : state) benchmark::DoNotOptimize(BinarySerializer::CreateReadStream(image, options));
}
BENCHMARK(BM_CreateReadStream)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The floor for a Deflate image: inflating its body into a buffer of the known size.
void BM_BareInflate(benchmark::State& state) {
    ByteArray image = ImageOf(BinaryCompression::Deflate);
    std::size_t bodySize = ImageOf(BinaryCompression::None).size() - BinarySerializer::HeaderSize;
    ByteArray out(bodySize);
    for (auto _ : state) {
        z_stream z{};
        inflateInit2(&z, -15);
        z.next_in = image.data() + BinarySerializer::HeaderSize;
        z.avail_in = static_cast<uInt>(image.size() - BinarySerializer::HeaderSize);
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        inflate(&z, Z_FINISH);
        inflateEnd(&z);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BareInflate)->Unit(benchmark::kMillisecond);

void BM_Serialize(benchmark::State& state) {
    Book book = ChapterSizedBook();
    BinarySerializer::WriteOptions options;
    options.compression = static_cast<BinaryCompression>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(BinarySerializer::Serialize(book, options));
}
BENCHMARK(BM_Serialize)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
