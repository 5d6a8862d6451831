#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Quillora::Player {

// The neutral tree an image reads into without target types: null, integers, floats, texts,
// lists and maps. A record is a map holding "$type" (its stored type name) first and then one
// entry per stored member, in stored order.
class BinaryValue {
public:
    static constexpr const char* TypeKey = "$type";

    using List = std::vector<BinaryValue>;
    using Map = std::vector<std::pair<BinaryValue, BinaryValue>>;  // in the order pairs were read
    using Data = std::variant<std::monostate, std::int32_t, float, std::string, List, Map>;

    BinaryValue() = default;
    BinaryValue(std::int32_t v) : data(v) {}
    BinaryValue(float v) : data(v) {}
    BinaryValue(std::string v) : data(std::move(v)) {}
    BinaryValue(const char* v) : data(std::string(v)) {}
    BinaryValue(List v) : data(std::move(v)) {}
    BinaryValue(Map v) : data(std::move(v)) {}

    Data data;

    bool IsNull() const { return std::holds_alternative<std::monostate>(data); }
    const std::int32_t* AsInt() const { return std::get_if<std::int32_t>(&data); }
    const float* AsFloat() const { return std::get_if<float>(&data); }
    const std::string* AsText() const { return std::get_if<std::string>(&data); }
    const List* AsList() const { return std::get_if<List>(&data); }
    const Map* AsMap() const { return std::get_if<Map>(&data); }
    // The value under a text key of a map, or null.
    const BinaryValue* Find(const std::string& key) const;

    bool operator==(const BinaryValue& other) const;
    bool operator<(const BinaryValue& other) const;
};

} // namespace Quillora::Player
