#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "host/core/Math.h"
#include "host/render/Texture.h"

namespace Host {

class RenderTarget;
using RenderTargetPtr = std::shared_ptr<RenderTarget>;

enum class PropertyType { Float, Int, Color, Vector, Texture, FloatArray, VectorArray };

// A texture property: a texture or a render target's colour (a render target wins when both are set).
struct TextureRef {
    TexturePtr texture;
    RenderTargetPtr target;
    bool IsSet() const { return texture || target; }
    friend bool operator==(const TextureRef&, const TextureRef&) = default;
};

// Shader property values by interned property id (Shader::PropertyToID). Materials keep theirs in
// one; a queued mesh draw takes a copy of one as its snapshot, whose values win over the material's.
class PropertyBlock {
public:
    struct Entry {
        int id = -1;
        PropertyType type = PropertyType::Float;
        Vec4 value{}; // Float and Int in x; Color as r, g, b, a in x, y, z, w
        TextureRef texture;
        std::vector<float> array; // FloatArray: one float each; VectorArray: four floats each
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    void SetFloat(int id, float value);
    void SetInt(int id, int value);
    void SetColor(int id, Color value);
    void SetVector(int id, Vec4 value);
    void SetTexture(int id, TexturePtr texture);
    void SetTexture(int id, RenderTargetPtr target);
    void SetFloatArray(int id, std::span<const float> values);
    void SetVectorArray(int id, std::span<const Vec4> values);
    // By name: the same through Shader::PropertyToID.
    void SetFloat(std::string_view name, float value);
    void SetInt(std::string_view name, int value);
    void SetColor(std::string_view name, Color value);
    void SetVector(std::string_view name, Vec4 value);
    void SetTexture(std::string_view name, TexturePtr texture);

    const Entry* Find(int id) const;
    bool Has(int id) const { return Find(id) != nullptr; }
    void Remove(int id);
    void Clear() { entries.clear(); }
    // Lets go of the textures and targets it holds, keeping every other value and its storage.
    void ReleaseTextures();
    bool IsEmpty() const { return entries.empty(); }
    const std::vector<Entry>& Entries() const { return entries; }

    friend bool operator==(const PropertyBlock&, const PropertyBlock&) = default;

private:
    Entry& Slot(int id, PropertyType type);
    std::vector<Entry> entries; // sorted by id
};

} // namespace Host
