// The preference file is read back from disk at start-up; any bytes must load or be refused cleanly.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/storage/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (Host::Prefs::LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size))) {
        (void)Host::Prefs::HasKey("uuid");
        (void)Host::Prefs::GetString("uuid");
    }
    return 0;
}
