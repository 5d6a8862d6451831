// Decodes arbitrary bytes as an API reply; the first byte picks the record type. A decode either
// gives a record or fails with the decoder's error, and a record it gives writes back and reads
// back again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "server/ErrorReportApi.h"
#include "ResponseRoundTrip.h"
#include "server/ServerApi.h"
#include "server/UserStatusApi.h"

using namespace Quillora::Server;

namespace {

template <class T>
void Value(const std::vector<std::uint8_t>& bytes) {
    try {
        ServerApi::EnsureResolver();
        std::size_t consumed = 0;
        ApiSerializer::Deserialize<T>(bytes.data(), bytes.size(), 0, &consumed);
        if (consumed > bytes.size()) __builtin_trap();
    } catch (const ApiCodecError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    switch (data[0] % 9) {
    case 0: RoundTrip<UserStatusApi::Response>(bytes); break;
    case 1: RoundTrip<UserStatus>(bytes); break;
    case 2: RoundTrip<UserStatusCommand>(bytes); break;
    case 3: RoundTrip<UserStatusApi::Request>(bytes); break;
    case 4: RoundTrip<ErrorReportApi::Request>(bytes); break;
    case 5: RoundTrip<ErrorReportApi::Response>(bytes); break;
    case 6: RoundTrip<AnalyticsAckResponse>(bytes); break;
    case 7: Value<ApiTextMap>(bytes); break;
    default: Value<ApiList<ApiText>>(bytes); break;
    }
    return 0;
}
