#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/ApiCodec.h"

namespace Quillora::Server {

// The outcome of an API call, as the reply's X-Status header or the transport gives it.
enum class ResponseStatus : std::int32_t {
    Ok = 1,
    ServerError = 2,
    UpdateRequired = 3,
    AuthFailed = 4,
    Maintenance = 100,
    NetworkError = 126,
    InvalidResponse = 127, // an X-Status outside this table, or a reply that does not decode
};
// The enumerator name ("ServerError"); none for a value outside the table.
std::optional<std::string_view> ResponseStatusName(std::int64_t value);

enum class AppType : std::int32_t { None = 0, Variant0 = 1, Variant1 = 2, Variant2 = 3 };
enum class OsType : std::int32_t { Other = 1, Android = 2 };

// Audience of a drama, key "sex" of DramaInfo. 3 is treated like 1.
enum class DramaAudience : std::int32_t { Female = 1, Male = 2, Other = 3 };
QUILLORA_API_ENUM(DramaAudience)

// Kind of asset of a shop product or exchange item; 2 to 4 are the in-game currencies.
enum class AssetGroup : std::int32_t { None = 1, Ruby = 2, Ticket = 3, Point = 4 };
QUILLORA_API_ENUM(AssetGroup)

// A strict decimal int32 ("12", "-3"; surrounding spaces allowed): none for "abc", "1x", "" or a
// value that does not fit.
std::optional<std::int32_t> ParseDecimalInt(std::string_view text);

} // namespace Quillora::Server
