#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Host::Skeletal {

// Parsed JSON documents as the skeletal runtimes and their loaders share them: objects are
// string-keyed maps, arrays lists. A parsed document is read-only once made.
using Json = nlohmann::json;
using JsonPtr = std::shared_ptr<const Json>;

// Deeper nesting than this is refused before parsing, so a hostile file cannot exhaust the stack
// or the memory of the reader.
inline constexpr int MaxJsonDepth = 256;

// The document of text when it is an object; null otherwise, with the reason in error.
JsonPtr ParseJsonObject(std::string_view text, std::string* error = nullptr);

// Typed reads of a member with a default for a missing member or one of another type.
float JsonFloat(const Json& object, const char* key, float fallback);
int JsonInt(const Json& object, const char* key, int fallback);
bool JsonBool(const Json& object, const char* key, bool fallback);
std::string JsonString(const Json& object, const char* key, std::string fallback = {});
// The member when it is an array or an object; null otherwise.
const Json* JsonArray(const Json& object, const char* key);
const Json* JsonObject(const Json& object, const char* key);

} // namespace Host::Skeletal
