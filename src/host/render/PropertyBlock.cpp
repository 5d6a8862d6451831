/*
 * Stores shader property values in a vector sorted by id, with one entry per id. The setters go
 * through Slot, which finds or makes the entry, and then overwrite the part their type uses.
 * Because the order depends on ids and not on the order of calls, two blocks given the same values
 * compare equal.
 */
#include "host/render/PropertyBlock.h"

#include <algorithm>

#include "host/render/Shader.h"

namespace Host {

// Finds the insertion point by binary search, so the vector stays sorted without a separate sort.
// A change of type resets the whole entry; otherwise an old texture or array would linger and
// upset comparisons. The reference is good only until entries are next added or removed.
PropertyBlock::Entry& PropertyBlock::Slot(int id, PropertyType type) {
    auto it = std::lower_bound(entries.begin(), entries.end(), id, [](const Entry& e, int v) { return e.id < v; });
    if (it == entries.end() || it->id != id) it = entries.insert(it, Entry{id, type, {}, {}, {}});
    if (it->type != type) {
        *it = Entry{id, type, {}, {}, {}};
    }
    return *it;
}

// The pointer leads into the vector, so adding or removing an entry can invalidate it.
const PropertyBlock::Entry* PropertyBlock::Find(int id) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), id, [](const Entry& e, int v) { return e.id < v; });
    return it != entries.end() && it->id == id ? &*it : nullptr;
}

// The entries themselves stay, so Has still answers true for a texture id afterwards.
void PropertyBlock::ReleaseTextures() {
    for (Entry& e : entries) e.texture = {};
}

void PropertyBlock::Remove(int id) {
    std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
}

void PropertyBlock::SetFloat(int id, float value) {
    if (id >= 0) Slot(id, PropertyType::Float).value = {value, 0, 0, 0};
}
// Kept as a float: integers up to 2^24 in magnitude are exact, but 16777217 is stored as 16777216.
void PropertyBlock::SetInt(int id, int value) {
    if (id >= 0) Slot(id, PropertyType::Int).value = {static_cast<float>(value), 0, 0, 0};
}
void PropertyBlock::SetColor(int id, Color c) {
    if (id >= 0) Slot(id, PropertyType::Color).value = {c.r, c.g, c.b, c.a};
}
void PropertyBlock::SetVector(int id, Vec4 value) {
    if (id >= 0) Slot(id, PropertyType::Vector).value = value;
}
// Both halves are replaced, since a render target left from an earlier call would win over the new
// texture.
void PropertyBlock::SetTexture(int id, TexturePtr texture) {
    if (id >= 0) Slot(id, PropertyType::Texture).texture = TextureRef{std::move(texture), nullptr};
}
void PropertyBlock::SetTexture(int id, RenderTargetPtr target) {
    if (id >= 0) Slot(id, PropertyType::Texture).texture = TextureRef{nullptr, std::move(target)};
}
void PropertyBlock::SetFloatArray(int id, std::span<const float> values) {
    if (id >= 0) Slot(id, PropertyType::FloatArray).array.assign(values.begin(), values.end());
}
void PropertyBlock::SetVectorArray(int id, std::span<const Vec4> values) {
    if (id < 0) return;
    auto& array = Slot(id, PropertyType::VectorArray).array;
    // Flattens to four floats per vector: two vectors give 8 floats, with the second one's y at
    // index 1 * 4 + 1 = 5.
    array.resize(values.size() * 4);
    for (std::size_t i = 0; i < values.size(); ++i) {
        array[i * 4] = values[i].x;
        array[i * 4 + 1] = values[i].y;
        array[i * 4 + 2] = values[i].z;
        array[i * 4 + 3] = values[i].w;
    }
}

// PropertyToID gives an unknown name a new id from 0 up, so a set by name is not dropped by the
// negative id check.
void PropertyBlock::SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
void PropertyBlock::SetInt(std::string_view name, int value) { SetInt(Shader::PropertyToID(name), value); }
void PropertyBlock::SetColor(std::string_view name, Color value) { SetColor(Shader::PropertyToID(name), value); }
void PropertyBlock::SetVector(std::string_view name, Vec4 value) { SetVector(Shader::PropertyToID(name), value); }
void PropertyBlock::SetTexture(std::string_view name, TexturePtr texture) {
    SetTexture(Shader::PropertyToID(name), std::move(texture));
}

} // namespace Host
