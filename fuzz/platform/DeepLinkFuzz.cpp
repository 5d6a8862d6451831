// Deep links from outside: the parser never fails hard and the text it would log holds no query.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/AnalyticsTracker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Quillora::Player::Tellcore::AnalyticsTracker;
    std::string_view link(reinterpret_cast<const char*>(data), size);
    AnalyticsTracker::LinkResult result = AnalyticsTracker::ReadLink(link);
    if (result.shown.find('?') != std::string::npos) std::abort();
    if (result.referrer && !result.hasReferrer) std::abort();
    return 0;
}
