/*
 * Loads a built-in picture when the component is enabled and frees it when disabled, through one
 * provider that all instances share and that is made again after a folder change.
 */
#include "ui/DynamicImage.h"

#include "host/core/GameObject.h"
#include "host/render/Sprite.h"
#include "host/ui/Image.h"
#include "resources/TextureLoader.h"

namespace Quillora::Player::UI {

namespace {

struct BuiltIn {
    std::string folder = "resources";
    std::shared_ptr<ResourcesProvider> provider;
};

BuiltIn& State() {
    static BuiltIn state;
    return state;
}

} // namespace

const std::shared_ptr<ResourcesProvider>& DynamicImage::BuiltInProvider() {
    BuiltIn& state = State();
    if (!state.provider) state.provider = std::make_shared<ResourcesProvider>(state.folder);
    return state.provider;
}

// Dropping the provider makes the next BuiltInProvider call build one over the new folder;
// pictures already loaded stay as they are.
void DynamicImage::SetBuiltInFolder(std::string folder) {
    State().folder = std::move(folder);
    State().provider.reset();
}

const std::string& DynamicImage::BuiltInFolder() { return State().folder; }

void DynamicImage::OnEnable() {
    if (texture) return;
    Host::TexturePtr loaded;
    // The callback writes to a local by reference, which works because this provider answers
    // before the call returns. After a failed load the texture stays null, so the next enable
    // tries again.
    TextureLoader::LoadTexture(_path, [&loaded](Host::TexturePtr t) { loaded = std::move(t); }, BuiltInProvider());
    texture = std::move(loaded);
    ApplyTexture(texture);
}

void DynamicImage::OnDisable() {
    if (!texture) return;
    // The widget changes to black first, so it no longer shows the texture when that is destroyed.
    ApplyTexture(nullptr);
    TextureLoader::DestroyTexture(texture);
    texture.reset();
}

void DynamicImage::ApplyTexture(const Host::TexturePtr& t) {
    const Host::TexturePtr& shown = t ? t : Host::Texture::Black();
    if (!image && GetGameObject()) image = GetGameObject()->GetOrAddComponent<Host::UI::Image>();
    if (!image || !shown) return;
    image->SetSprite(Host::Sprite::Create(
        shown, {0, 0, static_cast<float>(shown->Width()), static_cast<float>(shown->Height())}, {0.5f, 0.5f}, 1));
    image->SetPreserveAspect(_keepAspect);
}

} // namespace Quillora::Player::UI
