/*
 * Keeps the process-wide table that numbers node ids in order of first use.
 */
#include "player/stage/Node.h"

#include <algorithm>
#include <unordered_map>

namespace Quillora::Player {

namespace {

// The transparent hash lets find take a string_view without building a std::string.
struct IdHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

std::unordered_map<std::string, std::int32_t, IdHash, std::equal_to<>>& InternedIds() {
    static std::unordered_map<std::string, std::int32_t, IdHash, std::equal_to<>> ids;
    return ids;
}

} // namespace

std::int32_t InternId(std::string_view id, bool add) {
    if (id.empty()) return -1;
    auto& ids = InternedIds();
    if (auto it = ids.find(id); it != ids.end()) return it->second;
    if (!add) return -1;
    // Ids are never removed singly, so the size is always an unused number: the third id gets 2.
    auto number = static_cast<std::int32_t>(ids.size());
    ids.emplace(std::string(id), number);
    return number;
}

// Numbering restarts at 0 afterwards, so a number kept from before could match another id.
void ClearInternedIds() { InternedIds().clear(); }
std::size_t InternedIdCount() { return InternedIds().size(); }

} // namespace Quillora::Player
