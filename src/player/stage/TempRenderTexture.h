#pragma once

#include <cstdint>

#include "host/render/RenderTarget.h"

namespace Quillora::Player {

// Temporary render targets for captures of the stage (scene transitions) and of objects (object
// transitions), from the host's pool, sized and formatted for the device.
struct TempRenderTexture {
    // The longer side is capped at the device's maximum texture size, at most 2048 (1024 below
    // 1900 MB of memory), keeping the aspect; both sides stay at least 1. The format is 16-bit
    // (ARGB 4-4-4-4 with alpha, else RGB 5-6-5) when forced, or on a low-memory device unless
    // quality is kept, and only where the device renders to it.
    static Host::RenderTargetPtr Get(std::int32_t width, std::int32_t height, bool force16Bit,
                                     bool keepQualityOnLowMemory, bool withAlpha);
    // Hands the target back to the pool; null is ignored.
    static void Release(const Host::RenderTargetPtr& target);

    // The size Get gives, on a device with that memory (MB) and maximum texture size.
    struct Size {
        std::int32_t width;
        std::int32_t height;
    };
    static Size CappedSize(std::int32_t width, std::int32_t height, std::int32_t memoryMb, std::int32_t maxTextureSize);

    static constexpr std::int32_t MaxSide = 2048;
    static constexpr std::int32_t LowMemoryMaxSide = 1024;
    static constexpr std::int32_t LowMemoryMb = 1900;
};

} // namespace Quillora::Player
