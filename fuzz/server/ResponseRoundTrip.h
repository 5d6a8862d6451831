#pragma once

// The check both reply fuzz targets make: a decode either gives a record or fails with the
// decoder's error, and a record it gives writes back and reads back again.
#include <cstdint>
#include <string>
#include <vector>

#include "server/ServerApi.h"

template <class T>
void RoundTrip(const std::vector<std::uint8_t>& bytes) {
    using Quillora::Server::ServerApi;
    std::string error;
    auto record = ServerApi::DecodeResponse<T>(bytes, error);
    if (!record) return;
    auto again = ServerApi::EncodeRequest(record);
    std::string secondError;
    if (!ServerApi::DecodeResponse<T>(again, secondError)) __builtin_trap();
}
