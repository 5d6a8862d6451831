#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/core/Alive.h"
#include "host/render/Texture.h"
#include "resources/AssetLoader.h"
#include "resources/ResourceProvider.h"

namespace Quillora::Player {

// Turns the bytes of a named image resource into a texture. As an asset loader it loads one name
// for the asset cache; its static operations load textures for callers that own them. The format
// is recognised from the first bytes: JPEG and PNG go to the host's image decoder, WebP, HEIC, KTX,
// DDS and TGA to their decoders, BMP to the bitmap reader.
class TextureLoader : public TypedAssetLoader<Host::TexturePtr> {
public:
    using LoadedCallback = std::function<void(Host::TexturePtr texture)>;

    static constexpr const char* BuiltInTextureMessage = "Tried to destroy built-in texture";
    static constexpr std::size_t MinimumSize = 16;

    // Asset-loader face: loads names[0] from the current provider into `asset`.
    void Load(const std::vector<std::string>& names, std::function<void()> onComplete) override;
    // Destroys the loaded texture and forgets it.
    void Unload() override;

    // Loads a texture through the given provider (null: the current one) and calls onLoaded once
    // with it, named after the resource, or with null. Runs onLoaded before returning when the
    // provider answers at once.
    static void Load(const std::string& name, LoadedCallback onLoaded,
                     const std::shared_ptr<ResourceProvider>& provider = nullptr);
    static void LoadTexture(const std::string& name, LoadedCallback onLoaded,
                            const std::shared_ptr<ResourceProvider>& provider = nullptr) {
        Load(name, std::move(onLoaded), provider);
    }
    // Destroys a texture; null is ignored and the built-in black and white textures are refused.
    static void DestroyTexture(const Host::TexturePtr& texture);
    // The pixel size from a JPEG start-of-frame header (types C0 to C3) or a PNG IHDR chunk.
    static bool GetResolution(std::span<const std::uint8_t> data, std::int32_t& width, std::int32_t& height);

    // Picks the decoder for the bytes and decodes them; null for fewer than 16 bytes or a decoder
    // that gives none.
    static Host::TexturePtr Decode(std::span<const std::uint8_t> data);
    static Host::TexturePtr LoadWithPlatform(std::span<const std::uint8_t> data);
    static Host::TexturePtr LoadBmp(std::span<const std::uint8_t> data);

private:
    Host::Alive alive;
};

} // namespace Quillora::Player
