/*
 * Turns text into a shared JSON document and reads typed members from it. Text is measured for
 * nesting before it is parsed, and a parse error becomes a null result with a message instead of
 * an exception. The typed reads all look their key up through Member, so a value that is not an
 * object behaves like one without the key.
 */
#include "host/skeletal/Json.h"

namespace Host::Skeletal {

namespace {

// The deepest nesting of arrays and objects, counted outside strings; stops early past the cap.
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        // Brackets inside a string are not nesting. An escape covers just one character, so an
        // escaped quote does not end the string.
        if (inString) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
            continue;
        }
        if (ch == '"') inString = true;
        else if (ch == '[' || ch == '{') {
            deepest = std::max(deepest, ++depth);
            // The result is then 257, already enough for the caller to refuse the text.
            if (deepest > MaxJsonDepth) return deepest;
        } else if (ch == ']' || ch == '}') --depth;
    }
    return deepest;
}

const Json* Member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

} // namespace

JsonPtr ParseJsonObject(std::string_view text, std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return nullptr;
    };
    if (text.empty()) return fail("empty text");
    if (NestingDepth(text) > MaxJsonDepth) return fail("nested deeper than 256 levels");
    try {
        auto doc = std::make_shared<Json>(Json::parse(text.begin(), text.end()));
        if (!doc->is_object()) return fail("the document is not an object");
        return doc;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

float JsonFloat(const Json& object, const char* key, float fallback) {
    const Json* v = Member(object, key);
    return v && v->is_number() ? v->get<float>() : fallback;
}

int JsonInt(const Json& object, const char* key, int fallback) {
    const Json* v = Member(object, key);
    if (!v || !v->is_number()) return fallback;
    double d = v->get<double>();
    // Written as a negated range so that NaN takes the fallback too; both limits are exclusive.
    // The cast below cuts towards zero: 2.9 reads as 2.
    if (!(d > -2147483648.0 && d < 2147483647.0)) return fallback;
    return static_cast<int>(d);
}

bool JsonBool(const Json& object, const char* key, bool fallback) {
    const Json* v = Member(object, key);
    if (!v) return fallback;
    if (v->is_boolean()) return v->get<bool>();
    // Numbers count as flags as well: 0 is false, anything else true.
    if (v->is_number()) return v->get<double>() != 0;
    return fallback;
}

std::string JsonString(const Json& object, const char* key, std::string fallback) {
    const Json* v = Member(object, key);
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

const Json* JsonArray(const Json& object, const char* key) {
    const Json* v = Member(object, key);
    return v && v->is_array() ? v : nullptr;
}

const Json* JsonObject(const Json& object, const char* key) {
    const Json* v = Member(object, key);
    return v && v->is_object() ? v : nullptr;
}

} // namespace Host::Skeletal
