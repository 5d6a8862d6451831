#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/render/PropertyBlock.h"
#include "host/render/Shader.h"

namespace Host {

class Material;
using MaterialPtr = std::shared_ptr<Material>;

// A shader with keywords and property values. Materials are shared handles: every renderer that
// holds one draws with its current state. A property the material does not set reads as the
// shader's default. Destroy takes effect at the end of the frame; a destroyed material still held
// somewhere draws black.
class Material {
public:
    static MaterialPtr Create(ShaderPtr shader);
    // A new material with the shader, keywords and properties of another.
    static MaterialPtr Copy(const Material& source);
    static bool Destroy(const MaterialPtr& material);
    bool IsDestroyed() const { return destroyed; }

    const ShaderPtr& GetShader() const { return shader; }
    // Swaps the shader; keywords and property values stay.
    void SetShader(ShaderPtr value);

    const std::string& GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    // Enabled keywords in the order they were first enabled.
    const std::vector<std::string>& Keywords() const { return keywords; }

    void SetFloat(int id, float value) { Touch(), properties.SetFloat(id, value); }
    void SetInt(int id, int value) { Touch(), properties.SetInt(id, value); }
    void SetColor(int id, Color value) { Touch(), properties.SetColor(id, value); }
    void SetVector(int id, Vec4 value) { Touch(), properties.SetVector(id, value); }
    void SetTexture(int id, TexturePtr texture) { Touch(), properties.SetTexture(id, std::move(texture)); }
    void SetTexture(int id, RenderTargetPtr target) { Touch(), properties.SetTexture(id, std::move(target)); }
    void SetFloatArray(int id, std::span<const float> values) { Touch(), properties.SetFloatArray(id, values); }
    void SetVectorArray(int id, std::span<const Vec4> values) { Touch(), properties.SetVectorArray(id, values); }
    void SetFloat(std::string_view n, float value) { SetFloat(Shader::PropertyToID(n), value); }
    void SetInt(std::string_view n, int value) { SetInt(Shader::PropertyToID(n), value); }
    void SetColor(std::string_view n, Color value) { SetColor(Shader::PropertyToID(n), value); }
    void SetVector(std::string_view n, Vec4 value) { SetVector(Shader::PropertyToID(n), value); }
    void SetTexture(std::string_view n, TexturePtr texture) { SetTexture(Shader::PropertyToID(n), std::move(texture)); }

    // Values: the material's own, else the shader's default, else zero (white for a colour).
    float GetFloat(int id) const;
    int GetInt(int id) const;
    Color GetColor(int id) const;
    Vec4 GetVector(int id) const;
    TextureRef GetTexture(int id) const;
    float GetFloat(std::string_view n) const { return GetFloat(Shader::PropertyToID(n)); }
    int GetInt(std::string_view n) const { return GetInt(Shader::PropertyToID(n)); }
    Color GetColor(std::string_view n) const { return GetColor(Shader::PropertyToID(n)); }
    // Whether the material sets the property or its shader declares it.
    bool HasProperty(int id) const;
    bool HasProperty(std::string_view n) const { return HasProperty(Shader::PropertyToID(n)); }

    // The main colour "_Color" and main texture "_MainTex".
    Color GetColor() const { return GetColor(ColorId()); }
    void SetColor(Color value) { SetColor(ColorId(), value); }
    TexturePtr GetMainTexture() const { return GetTexture(MainTexId()).texture; }
    void SetMainTexture(TexturePtr texture) { SetTexture(MainTexId(), std::move(texture)); }

    // Blend state from "_SrcBlend", "_DstBlend" and "_BlendOp" (out-of-range codes fall back to
    // alpha blending).
    BlendState GetBlendState() const;

    const PropertyBlock& Properties() const { return properties; }
    // Bits of the enabled keywords that the shader knows (its variant), cached per version.
    std::uint64_t KeywordMask() const;
    // Changes whenever a keyword, a property or the shader changes.
    std::uint64_t Version() const { return version; }

    static int ColorId();
    static int MainTexId();
    static int SaturationId();
    static int SrcBlendId();
    static int DstBlendId();
    static int BlendOpId();

    explicit Material(ShaderPtr s);

private:
    void Touch() { ++version; }

    ShaderPtr shader;
    std::string name;
    std::vector<std::string> keywords;
    PropertyBlock properties;
    std::uint64_t version = 1;
    mutable std::uint64_t maskVersion = 0;
    mutable std::uint64_t mask = 0;
    bool destroyPending = false;
    bool destroyed = false;
};

} // namespace Host
