// Reads arbitrary bytes as binary object images, typed (into a record with every value kind) and
// untyped; the reader must end in a result or a null, never out of bounds or unbounded. Compressed
// images take the one-pass inflate, and the step-wise one when their stored length lies.
#include <cstddef>
#include <cstdint>

#include "resources/BinaryRecords.h"
#include "resources/BinarySerializer.h"

using namespace Quillora::Player;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    BinarySerializer::ReadOptions options;
    options.maxBodySize = 8 * 1024 * 1024;
    options.onError = [](const std::string&) {};
    options.typeResolver = [](const std::string&) { return RecordInstance::New<BinaryTest::Leaf>(); };
    BinarySerializer::Deserialize<BinaryTest::Everything>(bytes, options);
    BinarySerializer::Deserialize<BinaryTest::Book>(bytes, options);
    BinarySerializer::Deserialize<std::map<std::string, std::vector<std::int32_t>>>(bytes, options);
    BinarySerializer::Deserialize(bytes, options);
    return 0;
}
