#pragma once

#include <cstdint>
#include <memory>

#include "host/render/Texture.h"

namespace Host {

class RenderTarget;
using RenderTargetPtr = std::shared_ptr<RenderTarget>;

// Colour formats of render targets. Targets have no depth buffer: draws are ordered by sorting.
enum class RenderTargetFormat { RGBA8, RGB565, RGBA4444 };

// An off-screen colour buffer a camera can render into and a material can sample. The GPU side
// is made on first use. Destroy takes effect at the end of the frame; a destroyed target still
// held draws black and renders nothing.
class RenderTarget {
public:
    // Null when the size is not between 1 and the maximum texture size.
    static RenderTargetPtr Create(int width, int height, RenderTargetFormat format = RenderTargetFormat::RGBA8);
    static bool Destroy(const RenderTargetPtr& target);
    bool IsDestroyed() const { return destroyed; }

    // A target from the pool of temporary targets: a released one of the same size and format
    // when there is one, else a new one. Hand it back with ReleaseTemporary; released targets
    // that stay unused for a few frames are destroyed.
    static RenderTargetPtr GetTemporary(int width, int height, RenderTargetFormat format = RenderTargetFormat::RGBA8);
    static void ReleaseTemporary(const RenderTargetPtr& target);
    // Released targets waiting in the pool.
    static int PooledCount();
    // Frames a released temporary target waits before it is destroyed.
    static constexpr int PoolFrames = 3;

    int Width() const { return width; }
    int Height() const { return height; }
    RenderTargetFormat Format() const { return format; }
    TextureWrapMode WrapMode() const { return wrapMode; }
    void SetWrapMode(TextureWrapMode mode) { wrapMode = mode; }
    FilterMode Filter() const { return filterMode; }
    void SetFilter(FilterMode mode) { filterMode = mode; }

    // GPU objects, for the renderer (0 until first used).
    std::uint32_t GpuFramebuffer() const { return framebuffer; }
    std::uint32_t GpuTexture() const { return texture; }
    void SetGpu(std::uint32_t fbo, std::uint32_t tex) { framebuffer = fbo, texture = tex; }

    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    ~RenderTarget();

private:
    friend struct RenderTargetPool;
    RenderTarget() = default;
    void ReleaseGpu();

    int width = 0;
    int height = 0;
    RenderTargetFormat format = RenderTargetFormat::RGBA8;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;
    FilterMode filterMode = FilterMode::Bilinear;
    std::uint32_t framebuffer = 0;
    std::uint32_t texture = 0;
    bool destroyPending = false;
    bool destroyed = false;
    bool temporary = false;
    bool inPool = false;
    std::int64_t releasedFrame = 0;
};

} // namespace Host
