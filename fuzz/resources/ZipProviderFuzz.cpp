// Opens arbitrary bytes as a zip archive, lists it and extracts every entry.
#include <cstddef>
#include <cstdint>

#include "host/core/Log.h"
#include "resources/ZipResourceProvider.h"

using namespace Quillora::Player;

// Builds a provider over a copy of the input, collects the names it lists, then loads each one and
// discards the bytes. Log output is silenced once per process.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        Host::Log::SetSink([](Host::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    ZipResourceProvider zip(ByteArray(data, data + size));
    // Limits an entry to 16 MiB before anything is extracted.
    zip.SetMaxEntrySize(16 * 1024 * 1024);
    std::vector<std::string> names;
    zip.ListImplementation("", [&](std::optional<std::vector<std::string>> n) {
        // When no listing is given, the names stay empty and nothing is loaded.
        if (n) names = std::move(*n);
    });
    for (const std::string& name : names) {
        zip.LoadDataImplementation(name, ResourceProvider::BytesCallback([](std::optional<ByteArray>) {}));
    }
    zip.ListImplementation("a", [](std::optional<std::vector<std::string>>) {});
    return 0;
}
