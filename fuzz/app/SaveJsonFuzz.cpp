// The save text comes back from the server: the JSON form and the older variables form must read
// any bytes without a crash, and a save that reads must write and read back to the same save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/SaveDataJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Quillora::Player::Tellcore;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto save = SaveDataJson::Read(text)) {
        std::string written = SaveDataJson::Write(*save);
        auto again = SaveDataJson::Read(written);
        // Texts that are not UTF-8 are written with replacement characters, so compare the second
        // round, which is stable.
        if (!again || SaveDataJson::Write(*again) != written) std::abort();
    }
    if (auto legacy = Data::LegacyVarsData::Read(text)) (void)legacy->Merged();
    return 0;
}
