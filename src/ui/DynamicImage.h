#pragma once

#include <memory>
#include <string>

#include "host/core/Component.h"
#include "host/render/Texture.h"
#include "resources/LocalDirResourceProvider.h"

namespace Host::UI {
class Image;
} // namespace Host::UI

namespace Quillora::Player::UI {

// The app's built-in resources: a read-only folder installed with the player. It answers every
// load before it returns.
class ResourcesProvider : public LocalDirResourceProvider {
public:
    explicit ResourcesProvider(std::string root) : LocalDirResourceProvider(std::move(root)) {}
    using LocalDirResourceProvider::LoadDataImplementation;
};

// Gives the image widget on its object the picture of a built-in resource only while it is
// enabled: enabling decodes the file, disabling frees the texture again. A missing or undecodable
// resource shows black.
class DynamicImage : public Host::Component {
public:
    std::string _path;
    bool _keepAspect = false;

    // The provider all dynamic images read through, made on first use over the built-in folder.
    static const std::shared_ptr<ResourcesProvider>& BuiltInProvider();
    // The built-in folder (the player sets it at start-up; the provider is made again).
    static void SetBuiltInFolder(std::string folder);
    static const std::string& BuiltInFolder();

    const Host::TexturePtr& Texture() const { return texture; }
    // Shows the texture (black for none) on the image widget, adding one when the object has none.
    void ApplyTexture(const Host::TexturePtr& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Host::UI::Image* image = nullptr;
    Host::TexturePtr texture;
};

} // namespace Quillora::Player::UI
