/*
 * Picks a size and pixel format from the device's limits and the caller's wishes, then borrows a
 * matching target from the host's pool. A target from Get goes back through Release.
 */
#include "player/stage/TempRenderTexture.h"

#include <algorithm>

#include "host/render/Graphics.h"

namespace Quillora::Player {

TempRenderTexture::Size TempRenderTexture::CappedSize(std::int32_t w, std::int32_t h, std::int32_t memoryMb,
                                                      std::int32_t maxTextureSize) {
    std::int64_t cap = std::min<std::int64_t>(maxTextureSize, MaxSide);
    if (memoryMb < LowMemoryMb) cap = LowMemoryMaxSide;
    std::int64_t width = w;
    std::int64_t height = h;
    // The longer side is capped, the shorter one scaled with it (64-bit: no overflow).
    if (width < height && height > cap) {
        // Multiplies before dividing and uses the old height, so it must precede the assignment
        // below. With a cap of 2048, 1080 x 2400 becomes 921 x 2048.
        width = cap * width / height;
        height = cap;
    } else if (width >= height && width > cap) {
        // The same for landscape and square sizes: 4000 x 3000 under a cap of 2048 becomes 2048 x
        // 1536.
        height = cap * height / width;
        width = cap;
    }
    // A side that truncates to nothing (or a screen without size) still gets one pixel.
    auto side = [cap](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 1, std::max<std::int64_t>(cap, 1))); };
    return {side(width), side(height)};
}

Host::RenderTargetPtr TempRenderTexture::Get(std::int32_t width, std::int32_t height, bool force16Bit,
                                             bool keepQualityOnLowMemory, bool withAlpha) {
    const int memory = Host::SystemInfo::SystemMemorySize();
    Size size = CappedSize(width, height, memory, Host::SystemInfo::MaxTextureSize());
    auto format = Host::RenderTargetFormat::RGBA8;
    if (force16Bit || (memory < LowMemoryMb && !keepQualityOnLowMemory)) {
        auto candidate = withAlpha ? Host::RenderTargetFormat::RGBA4444 : Host::RenderTargetFormat::RGB565;
        // An unsupported 16-bit format is no failure: the target just stays RGBA8.
        if (Host::SystemInfo::SupportsRenderTargetFormat(candidate)) format = candidate;
    }
    return Host::RenderTarget::GetTemporary(size.width, size.height, format);
}

void TempRenderTexture::Release(const Host::RenderTargetPtr& target) {
    if (target) Host::RenderTarget::ReleaseTemporary(target);
}

} // namespace Quillora::Player
