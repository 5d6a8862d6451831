#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/render/Material.h"
#include "host/render/RenderTarget.h"
#include "host/render/Shader.h"
#include "host/render/Texture.h"

namespace Host {
class MeshRenderer;
}

namespace Quillora::Player {

// One full-screen overlay of the scene transitions: a quad spanning -1..1 that its shader draws
// over the whole screen, with the captured stage in "_MainTex". Its material is made once; only
// its shader changes.
class SceneTransitionOverlay : public Host::Component {
public:
    static constexpr const char* MainTexProperty = "_MainTex";
    static constexpr const char* RatioProperty = "ratio";
    static constexpr const char* NextTexProperty = "_ToTexture";
    static constexpr const char* DefaultProgressProperty = "_k";

    Host::ShaderPtr _shader; // set with the scene

    // Makes the quad and its renderer once, the material once (else gives it the shader), and
    // notes whether the shader reads the live stage ("_ToTexture").
    void EnsureMaterial();
    // With a target: "_MainTex" and "ratio" = its width / height. Without: black, "ratio" kept.
    void SetMainTexture(const Host::RenderTargetPtr& target);
    // "_ToTexture" = the target, or black.
    void SetNextTexture(const Host::RenderTargetPtr& target);
    // The progress property, p clamped to 0..1.
    void SetProgress(float p);
    void SetVector(std::string_view name, Host::Vec4 v);       // "_" + name
    void SetFloat(std::string_view name, float f);             // "_" + name
    void SetTexture(std::string_view name, Host::TexturePtr t); // "_" + name + "Tex"
    void SetShader(const Host::ShaderPtr& shader, std::string_view progressName);
    void SetVisible(bool visible);

    bool NeedsNextFrame() const { return needsNextFrame; }
    const Host::MaterialPtr& GetMaterial() const { return material; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int progressProperty = Host::Shader::PropertyToID(DefaultProgressProperty);
    Host::MeshRenderer* meshRenderer = nullptr;
    bool needsNextFrame = true;
    Host::MaterialPtr material;
};

} // namespace Quillora::Player
