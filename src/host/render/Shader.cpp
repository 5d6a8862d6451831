/*
 * Keeps two tables for the whole program: shaders by name, and property names interned as
 * integers. The first Find or Register fills the shader table with the built-ins, so those claim
 * their names before any other shader. Each shader resolves its property names to ids when
 * constructed, which lets later lookups compare integers.
 */
#include "host/render/Shader.h"

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Host {

void RegisterBuiltinShaders();    // BuiltinShaders.cpp
void RegisterTransitionShaders(); // TransitionShaders.cpp
void RegisterParticleShaders();   // ParticleShaders.cpp
bool ShaderVariantCompiles(const Shader& shader); // Device.cpp

namespace {

struct Registry {
    std::map<std::string, ShaderPtr, std::less<>> shaders;
    bool builtinsDone = false;
};

Registry& Shaders() {
    static Registry r;
    if (!r.builtinsDone) {
        // Set before the calls below, because they register through Shader::Register, which comes
        // back into this function and would otherwise recurse without end.
        r.builtinsDone = true;
        RegisterBuiltinShaders();
        RegisterTransitionShaders();
        RegisterParticleShaders();
    }
    return r;
}

// The two halves mirror each other: names[id] is the string that ids maps to id. Nothing is
// removed, so an id stays valid.
struct IdTable {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

IdTable& Ids() {
    static IdTable p;
    return p;
}

} // namespace

Shader::Shader(ShaderSource s) : source(std::move(s)) {
    // Ids are in the same order as source.properties, so an index from FindPropertyIndex fits both
    // lists.
    for (const auto& p : source.properties) propertyIds.push_back(PropertyToID(p.name));
}

ShaderPtr Shader::Find(std::string_view name) {
    Registry& r = Shaders();
    auto it = r.shaders.find(name);
    return it == r.shaders.end() ? nullptr : it->second;
}

bool Shader::Register(ShaderSource source) {
    if (source.name.empty()) return false;
    Registry& r = Shaders();
    if (r.shaders.count(source.name)) return false;
    // The name is copied because the source, moved in the next statement, keeps its own.
    std::string name = source.name;
    r.shaders.emplace(std::move(name), std::make_shared<Shader>(std::move(source)));
    return true;
}

int Shader::PropertyToID(std::string_view name) {
    IdTable& p = Ids();
    std::string key(name);
    auto it = p.ids.find(key);
    if (it != p.ids.end()) return it->second;
    // The next id is the number of names so far: the first name gets 0, the third distinct one
    // gets 2.
    int id = static_cast<int>(p.names.size());
    p.names.push_back(key);
    p.ids.emplace(std::move(key), id);
    return id;
}

// The reference points into names, whose strings may move when a new name is interned, so copy it
// if it must last.
const std::string& Shader::PropertyName(int id) {
    static const std::string none;
    IdTable& p = Ids();
    return id >= 0 && id < static_cast<int>(p.names.size()) ? p.names[static_cast<std::size_t>(id)] : none;
}

int Shader::FindPropertyIndex(int id) const {
    for (std::size_t i = 0; i < propertyIds.size(); ++i)
        if (propertyIds[i] == id) return static_cast<int>(i);
    return -1;
}

int Shader::KeywordIndex(std::string_view keyword) const {
    for (std::size_t i = 0; i < source.keywords.size(); ++i)
        if (source.keywords[i] == keyword) return static_cast<int>(i);
    return -1;
}

bool Shader::IsSupported() const { return ShaderVariantCompiles(*this); }

} // namespace Host
