// The content manifest comes from the content delivery endpoint: any text must parse or be
// refused with one error line, and flattening what parsed must hold.
#include <cstddef>
#include <cstdint>

#include "app/ContentManifest.h"
#include "host/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        Host::Log::SetSink([](Host::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    auto manifest =
        Quillora::Player::Tellcore::ContentManifest::ParseManifest(reinterpret_cast<const char*>(data), size);
    if (manifest) {
        auto assets = manifest->AllAssets();
        for (const auto& asset : assets) {
            if (!asset.path || asset.path->empty()) __builtin_trap();
        }
    }
    return 0;
}
