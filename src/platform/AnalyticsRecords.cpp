/*
 * Turns analytics records into compact JSON, draws their ids and registers their types for
 * storage. ToJson opens the object, lets the derived type's WriteFields add its own fields, then
 * adds the id and the type. The Field helpers end with a comma, so the type has to come last and
 * is written without one.
 */
#include "platform/AnalyticsRecords.h"

#include <sys/random.h>

#include <random>

#include "host/core/Utf.h"

namespace Quillora::Player::Tellcore {

void RegisterPlatformRecords() {
    // The initialiser of a function-local static runs once, so repeated calls do not register
    // again.
    static const bool registered = [] {
        RegisterRecords<Data::AnalyticsData, Data::MetricsAnalyticsData, Data::AssetDownloadAnalyticsData,
                        Data::ReviewAnalyticsData>();
        return true;
    }();
    (void)registered;
}

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    out.push_back('"');
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    std::size_t i = 0;
    while (i < text.size()) {
        std::uint8_t c = data[i];
        if (c < 0x80) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out.push_back(Hex[c >> 4]);
                    out.push_back(Hex[c & 15]);
                } else {
                    out.push_back(static_cast<char>(c));
                }
            }
            ++i;
            continue;
        }
        std::size_t consumed = 1;
        std::size_t length = Host::Utf::SequenceLength(data, text.size(), i, consumed);
        // Zero marks an ill-formed sequence: its `consumed` bytes become one replacement character
        // and the scan goes on behind them.
        if (length == 0) {
            Host::Utf::AppendUtf8(out, Host::Utf::Replacement);
            i += consumed;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    out.push_back('"');
}

} // namespace Quillora::Player::Tellcore

namespace Data {
namespace {

using Quillora::Player::Tellcore::AppendJsonString;

// The name is written without escaping, so it must be a plain literal that needs none.
void Field(std::string& out, const char* name, std::int32_t value) {
    out.push_back('"');
    out += name;
    out += "\":";
    out += std::to_string(value);
    out.push_back(',');
}

void Field(std::string& out, const char* name, const std::optional<std::string>& value) {
    out.push_back('"');
    out += name;
    out += "\":";
    if (value) AppendJsonString(out, *value);
    else out += "null";
    out.push_back(',');
}

std::mt19937_64 SeededGenerator() {
    std::uint64_t seed = 0;
    // A failed or short read from the system falls back to the library's random device.
    if (::getrandom(&seed, sizeof seed, 0) != static_cast<ssize_t>(sizeof seed)) seed = std::random_device{}();
    return std::mt19937_64(seed);
}

} // namespace

std::string AnalyticsData::RandomId() {
    static constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // One generator serves all calls and is seeded on the first. It has no lock, so calls must not
    // overlap.
    static std::mt19937_64 generator = SeededGenerator();
    // Both ends are included, which matches the 36 characters; `sizeof Alphabet` would also count
    // the terminating zero.
    std::uniform_int_distribution<int> pick(0, 35);
    std::string id(8, ' ');
    for (char& c : id) c = Alphabet[pick(generator)];
    return id;
}

// A review of 5 stars gives {"star":5,"id":"ab12cd34","type":"review"} if its id is ab12cd34.
std::string AnalyticsData::ToJson() const {
    std::string out = "{";
    WriteFields(out);
    Field(out, "id", std::optional<std::string>(id));
    out += "\"type\":";
    AppendJsonString(out, Type());
    out.push_back('}');
    return out;
}

void MetricsAnalyticsData::WriteFields(std::string& out) const {
    Field(out, "episode_id", episode_id);
    Field(out, "chapter_id", chapter_id);
    Field(out, "key", key);
    Field(out, "value", value);
}

void AssetDownloadAnalyticsData::WriteFields(std::string& out) const {
    Field(out, "episode_id", episode_id);
    Field(out, "chapter_id", chapter_id);
    Field(out, "asset_num", asset_num);
    Field(out, "ms", ms);
}

void ReviewAnalyticsData::WriteFields(std::string& out) const { Field(out, "star", star); }

} // namespace Data
