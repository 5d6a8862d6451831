// Renders arbitrary bytes as JSON for an error report: it renders or fails with ApiCodecError.
#include <cstddef>
#include <cstdint>

#include "server/ApiReader.h"
#include "server/MessagePackJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        std::string json = Quillora::Server::MessagePackJson::Render(data, size);
        for (unsigned char c : json)
            if (c < 0x20) __builtin_trap(); // control characters are always escaped
    } catch (const Quillora::Server::ApiCodecError&) {
    }
    return 0;
}
