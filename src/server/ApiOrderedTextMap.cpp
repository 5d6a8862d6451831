#include "server/ApiOrderedTextMap.h"

namespace Quillora::Server {

const ApiText* ApiOrderedTextMap::Find(std::string_view key) const {
    auto it = index.find(key);
    return it == index.end() ? nullptr : &entries[it->second].second;
}

void ApiOrderedTextMap::Set(std::string_view key, ApiText value) {
    auto it = index.find(key);
    if (it != index.end()) entries[it->second].second = std::move(value);
    else Add(key, std::move(value));
}

bool ApiOrderedTextMap::Add(std::string_view key, ApiText value) {
    auto [it, added] = index.try_emplace(std::string(key), entries.size());
    if (added) entries.emplace_back(it->first, std::move(value));
    return added;
}

} // namespace Quillora::Server
