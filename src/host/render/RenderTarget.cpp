/*
 * Creates render targets, retires them and recycles temporary ones. ReleaseTemporary parks a
 * target in a shared pool, GetTemporary takes a matching one out again, and Trim destroys those
 * left too long. The inPool flag mirrors membership of that pool, so code that adds or removes a
 * target must update both.
 */
#include "host/render/RenderTarget.h"

#include <algorithm>
#include <vector>

#include "host/render/DeferredDestroy.h"
#include "host/core/Time.h"
#include "host/render/DeviceInternal.h"

namespace Host {

struct RenderTargetPool {
    static std::vector<RenderTargetPtr>& Pooled() {
        static std::vector<RenderTargetPtr> pooled;
        return pooled;
    }
    // The caller needs its own reference to the target: erasing drops the pool's, and inPool is
    // written after that.
    static void Remove(RenderTarget* target) {
        auto& pooled = Pooled();
        std::erase_if(pooled, [target](const RenderTargetPtr& p) { return p.get() == target; });
        target->inPool = false;
    }
    static void Trim();
    static void Clear();
};

RenderTargetPtr RenderTarget::Create(int width, int height, RenderTargetFormat format) {
    if (width < 1 || height < 1 || width > Texture::MaxSize() || height > Texture::MaxSize()) return nullptr;
    // The constructor is private, which std::make_shared could not reach, so the object is made
    // with new.
    RenderTargetPtr t(new RenderTarget());
    t->width = width;
    t->height = height;
    t->format = format;
    return t;
}

RenderTarget::~RenderTarget() { ReleaseGpu(); }

// Zeroing the names makes a repeated call do nothing, so the destructor does not queue the same
// GPU objects again after Destroy or Trim.
void RenderTarget::ReleaseGpu() {
    if (framebuffer || texture) Device::QueueRelease(texture, framebuffer);
    framebuffer = texture = 0;
}

bool RenderTarget::Destroy(const RenderTargetPtr& target) {
    if (!target) return false;
    return DestroyAtEndOfFrame(target, target->destroyPending, target->destroyed, [](RenderTarget& t) {
        if (t.inPool) RenderTargetPool::Remove(&t);
        t.destroyed = true;
        t.ReleaseGpu();
    });
}

RenderTargetPtr RenderTarget::GetTemporary(int width, int height, RenderTargetFormat format) {
    auto& pooled = RenderTargetPool::Pooled();
    for (auto it = pooled.begin(); it != pooled.end(); ++it) {
        RenderTarget& t = **it;
        // A pooled target can be waiting for its end-of-frame destruction, so a match in size and
        // format is not enough.
        if (t.width == width && t.height == height && t.format == format && !t.destroyPending && !t.destroyed) {
            // Copied before the erase, which drops the pool's reference. The target keeps the wrap
            // mode, filter mode and GPU objects it had when released.
            RenderTargetPtr found = *it;
            pooled.erase(it);
            found->inPool = false;
            return found;
        }
    }
    RenderTargetPtr t = Create(width, height, format);
    if (t) t->temporary = true;
    return t;
}

void RenderTarget::ReleaseTemporary(const RenderTargetPtr& target) {
    // The inPool check makes a second release harmless; without it the pool would list the target
    // twice and could give it to two users at once.
    if (!target || !target->temporary || target->inPool || target->destroyPending || target->destroyed) return;
    target->inPool = true;
    target->releasedFrame = Time::FrameCount();
    RenderTargetPool::Pooled().push_back(target);
}

int RenderTarget::PooledCount() { return static_cast<int>(RenderTargetPool::Pooled().size()); }

void RenderTargetPool::Trim() {
    auto& pooled = RenderTargetPool::Pooled();
    std::int64_t now = Time::FrameCount();
    for (std::size_t i = 0; i < pooled.size();) {
        // With PoolFrames at 3, a target released in frame 10 goes at the first Trim from frame 13
        // on. After an erase the next target moves into slot i, so i advances only when nothing
        // was removed.
        if (now - pooled[i]->releasedFrame >= RenderTarget::PoolFrames) {
            RenderTargetPtr t = pooled[i];
            pooled.erase(pooled.begin() + static_cast<std::ptrdiff_t>(i));
            t->inPool = false;
            t->destroyed = true;
            t->ReleaseGpu();
        } else {
            ++i;
        }
    }
}

// Unlike Trim, this does not mark the targets destroyed; it drops their GPU objects and empties
// the pool.
void RenderTargetPool::Clear() {
    auto& pooled = RenderTargetPool::Pooled();
    for (auto& t : pooled) {
        t->inPool = false;
        t->ReleaseGpu();
    }
    pooled.clear();
}

void Device::TrimTemporaryTargets() { RenderTargetPool::Trim(); }
void Device::ClearTemporaryTargets() { RenderTargetPool::Clear(); }

} // namespace Host
