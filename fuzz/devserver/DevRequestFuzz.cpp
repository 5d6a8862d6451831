// Decodes arbitrary bytes as a request body the way the development server does: it gives the
// command codes or throws, within the unpack limits, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "tools/devserver/DevServer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        Quillora::DevServer::DevServer::DecodeCommandCodes(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
    }
    return 0;
}
