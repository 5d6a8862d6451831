#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/ApiCodec.h"

namespace Quillora::Server {

// A text-to-text map that keeps its entries in the order they were added, as an event report
// sends them; written as a map in that order, read from any map of texts (a repeated key fails).
class ApiOrderedTextMap {
public:
    using Entry = std::pair<std::string, ApiText>;

    const std::vector<Entry>& Entries() const { return entries; }
    const ApiText* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // Replaces the value of key, or adds the entry at the end.
    void Set(std::string_view key, ApiText value);
    // Adds the entry at the end unless the key is there already; answers whether it was added.
    bool Add(std::string_view key, ApiText value);

private:
    std::vector<Entry> entries;
    std::map<std::string, std::size_t, std::less<>> index; // key to its entry
};

using ApiOrderedTextMapHeld = std::optional<ApiOrderedTextMap>;

template <>
struct ApiValue<ApiOrderedTextMapHeld> {
    static constexpr bool Resolved = false;
    static void Write(ApiWriter& w, const ApiOrderedTextMapHeld& map, ApiResolver&) {
        if (!map) return w.Nil();
        w.MapHeader(static_cast<std::uint32_t>(map->Entries().size()));
        for (const auto& [key, value] : map->Entries()) {
            w.String(key);
            w.Text(value);
        }
    }
    static void Read(ApiReader& in, ApiOrderedTextMapHeld& map, ApiResolver& r) {
        if (in.TryReadNil()) return map.reset();
        std::uint32_t count = in.ReadMapHeader();
        map.emplace();
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string key(in.ReadStringBytes());
            ApiText value;
            ApiValue<ApiText>::Read(in, value, r);
            if (!map->Add(key, std::move(value))) in.Fail("the key \"" + key + "\" occurs twice");
        }
    }
};

} // namespace Quillora::Server
