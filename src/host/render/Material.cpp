/*
 * Holds a shader with its keywords and property overrides, and resolves reads from the override
 * first, then the shader's declared default, then a fixed fallback. Changes to shader, keywords or
 * properties go through Touch, whose version counter tells KeywordMask when its cached bits are
 * stale. Destruction is deferred, and then clears the properties but keeps the shader and
 * keywords.
 */
#include "host/render/Material.h"

#include <algorithm>

#include "host/render/DeferredDestroy.h"

namespace Host {

// The id is looked up on the first call and kept in the local static, as in the five methods
// below.
int Material::ColorId() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}
int Material::MainTexId() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}
int Material::SaturationId() {
    static const int id = Shader::PropertyToID("_Saturation");
    return id;
}
int Material::SrcBlendId() {
    static const int id = Shader::PropertyToID("_SrcBlend");
    return id;
}
int Material::DstBlendId() {
    static const int id = Shader::PropertyToID("_DstBlend");
    return id;
}
int Material::BlendOpId() {
    static const int id = Shader::PropertyToID("_BlendOp");
    return id;
}

Material::Material(ShaderPtr s) : shader(std::move(s)) {}

MaterialPtr Material::Create(ShaderPtr shader) { return std::make_shared<Material>(std::move(shader)); }

// The copy starts with its own version and an empty mask cache, and takes over no destruction
// flags.
MaterialPtr Material::Copy(const Material& source) {
    auto m = std::make_shared<Material>(source.shader);
    m->name = source.name;
    m->keywords = source.keywords;
    m->properties = source.properties;
    return m;
}

bool Material::Destroy(const MaterialPtr& material) {
    if (!material) return false;
    return DestroyAtEndOfFrame(material, material->destroyPending, material->destroyed, [](Material& m) {
        m.destroyed = true;
        m.properties.Clear(); // let go of textures and targets
        m.Touch();
    });
}

void Material::SetShader(ShaderPtr value) {
    shader = std::move(value);
    Touch();
}

void Material::EnableKeyword(std::string_view keyword) {
    // Refusing duplicates means DisableKeyword has one entry at most to erase, and a repeated
    // enable leaves the cached mask valid.
    if (keyword.empty() || IsKeywordEnabled(keyword)) return;
    keywords.emplace_back(keyword);
    Touch();
}

void Material::DisableKeyword(std::string_view keyword) {
    auto it = std::find(keywords.begin(), keywords.end(), keyword);
    if (it == keywords.end()) return;
    keywords.erase(it);
    Touch();
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

namespace {

const ShaderProperty* Declared(const ShaderPtr& shader, int id) {
    if (!shader) return nullptr;
    int index = shader->FindPropertyIndex(id);
    return index < 0 ? nullptr : &shader->GetProperty(index);
}

} // namespace

// The stored type is not checked: a property set as the vector (0.2, 0.5, 1, 1) reads as 0.2.
float Material::GetFloat(int id) const {
    if (const auto* e = properties.Find(id)) return e->value.x;
    if (const auto* p = Declared(shader, id)) return p->defaultValue.x;
    return 0;
}

// The cast drops the fraction, so 2.9 reads as 2.
int Material::GetInt(int id) const { return static_cast<int>(GetFloat(id)); }

Color Material::GetColor(int id) const {
    if (const auto* e = properties.Find(id)) return {e->value.x, e->value.y, e->value.z, e->value.w};
    if (const auto* p = Declared(shader, id)) return {p->defaultValue.x, p->defaultValue.y, p->defaultValue.z, p->defaultValue.w};
    return {1, 1, 1, 1};
}

Vec4 Material::GetVector(int id) const {
    if (const auto* e = properties.Find(id)) return e->value;
    if (const auto* p = Declared(shader, id)) return p->defaultValue;
    return {};
}

// Unlike the numeric getters this checks the entry's type and ignores the shader's default, giving
// an empty reference instead.
TextureRef Material::GetTexture(int id) const {
    if (const auto* e = properties.Find(id); e && e->type == PropertyType::Texture) return e->texture;
    return {};
}

bool Material::HasProperty(int id) const { return properties.Has(id) || Declared(shader, id); }

std::uint64_t Material::KeywordMask() const {
    // `maskVersion` starts at 0 and `version` at 1, so the first call always computes.
    if (maskVersion == version) return mask;
    mask = 0;
    if (shader)
        for (const auto& k : keywords)
            if (int bit = shader->KeywordIndex(k); bit >= 0 && bit < 64) mask |= std::uint64_t{1} << bit;
    maskVersion = version;
    return mask;
}

BlendState Material::GetBlendState() const {
    int src = GetInt(SrcBlendId()), dst = GetInt(DstBlendId()), op = GetInt(BlendOpId());
    BlendState state;
    if (src < 0 || src > 10 || dst < 0 || dst > 10 || op < 0 || op > 4) return state;
    // An absent property reads as 0, which passes the range check, so only this test tells "not
    // set" from a real 0. One present factor is enough to go on, with the other read as 0.
    if (!HasProperty(SrcBlendId()) && !HasProperty(DstBlendId())) return state;
    state.src = static_cast<BlendFactor>(src);
    state.dst = static_cast<BlendFactor>(dst);
    state.op = static_cast<BlendOp>(op);
    // One and Zero under Add yield the source colour unchanged, so blending can be off; another
    // operation with the same factors keeps it on.
    state.enabled = !(state.src == BlendFactor::One && state.dst == BlendFactor::Zero && state.op == BlendOp::Add);
    return state;
}

} // namespace Host
