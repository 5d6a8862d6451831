/*
 * Owns the quad and the material that one transition effect is drawn with, and turns plain effect
 * names into shader property names. The setters that write to the material go through
 * EnsureMaterial first, so they can be called before Awake has run. SetShader picks both the
 * shader and the property that SetProgress writes to, so it has to come before the progress of a
 * new effect.
 */
#include "player/stage/SceneTransitionOverlay.h"

#include <algorithm>

#include "host/core/GameObject.h"
#include "host/render/Mesh.h"
#include "host/render/Renderer.h"

namespace Quillora::Player {

namespace {

// "_" + name + suffix.
std::string PropertyName(std::string_view name, std::string_view suffix = {}) {
    std::string property(1, '_');
    property.append(name).append(suffix);
    return property;
}

} // namespace

void SceneTransitionOverlay::Awake() {
    if (_shader && !material) EnsureMaterial();
}

void SceneTransitionOverlay::OnDestroy() {
    // The material and the mesh were made by EnsureMaterial and are destroyed here; the textures
    // on the material were handed in by others and are left alone.
    if (material) Host::Material::Destroy(material);
    if (meshRenderer && meshRenderer->GetMesh()) Host::Mesh::Destroy(meshRenderer->GetMesh());
}

void SceneTransitionOverlay::EnsureMaterial() {
    if (!meshRenderer) {
        meshRenderer = GetGameObject()->AddComponent<Host::MeshRenderer>();
        meshRenderer->SetMesh(Host::Mesh::Quad(2, 2, {0.5f, 0.5f}));
    }
    if (!material) {
        material = Host::Material::Create(_shader);
        meshRenderer->SetMaterial(material);
    } else {
        material->SetShader(_shader);
    }
    // Cleared first so that a shader without the property, or no shader at all, leaves it false.
    // The index test must come before GetProperty, since a missing property gives a negative
    // index.
    needsNextFrame = false;
    if (const Host::ShaderPtr& shader = material->GetShader()) {
        int index = shader->FindPropertyIndex(Host::Shader::PropertyToID(NextTexProperty));
        needsNextFrame = index >= 0 && shader->GetProperty(index).type == Host::PropertyType::Texture;
    }
}

void SceneTransitionOverlay::SetMainTexture(const Host::RenderTargetPtr& target) {
    EnsureMaterial();
    if (target) {
        material->SetTexture(Host::Shader::PropertyToID(MainTexProperty), target);
        // The casts keep the fraction: a 1920 x 1080 target gives about 1.78, where integer
        // division would give 1.
        material->SetFloat(RatioProperty, static_cast<float>(target->Width()) / static_cast<float>(target->Height()));
    } else {
        material->SetTexture(Host::Shader::PropertyToID(MainTexProperty), Host::Texture::Black());
    }
}

void SceneTransitionOverlay::SetNextTexture(const Host::RenderTargetPtr& target) {
    EnsureMaterial();
    int id = Host::Shader::PropertyToID(NextTexProperty);
    if (target)
        material->SetTexture(id, target);
    else
        material->SetTexture(id, Host::Texture::Black());
}

void SceneTransitionOverlay::SetProgress(float p) {
    EnsureMaterial();
    material->SetFloat(progressProperty, std::clamp(p, 0.0f, 1.0f));
}

void SceneTransitionOverlay::SetVector(std::string_view name, Host::Vec4 v) {
    EnsureMaterial();
    material->SetVector(PropertyName(name), v);
}

void SceneTransitionOverlay::SetFloat(std::string_view name, float f) {
    EnsureMaterial();
    material->SetFloat(PropertyName(name), f);
}

void SceneTransitionOverlay::SetTexture(std::string_view name, Host::TexturePtr t) {
    EnsureMaterial();
    material->SetTexture(PropertyName(name, "Tex"), std::move(t));
}

void SceneTransitionOverlay::SetShader(const Host::ShaderPtr& shader, std::string_view progressName) {
    // Set even when the shader is unchanged, since the same shader may be driven through another
    // progress name.
    progressProperty = Host::Shader::PropertyToID(progressName);
    if (shader != _shader) {
        _shader = shader;
        EnsureMaterial();
    }
}

void SceneTransitionOverlay::SetVisible(bool visible) { GetGameObject()->SetActive(visible); }

} // namespace Quillora::Player
