// Reads arbitrary bytes as the token server's answer: never throws, and exactly one outcome.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/OAuthToken.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto answer = Quillora::Server::OAuthAnswer::Read(std::string_view(reinterpret_cast<const char*>(data), size));
    int outcomes = (answer.token ? 1 : 0) + (answer.oauthError ? 1 : 0) + (answer.readError.empty() ? 0 : 1);
    if (outcomes != 1) __builtin_trap();
    return 0;
}
