#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "host/core/Math.h"
#include "host/render/Image.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/PropertyBlock.h"
#include "host/render/RenderTarget.h"

namespace Host {

class Camera;

// A mesh draw queued for this frame, as Graphics::DrawMesh took it.
struct QueuedDraw {
    MeshPtr mesh;
    SubMesh subMesh;
    Mat4 matrix;
    MaterialPtr material;
    int layer = 0;
    Camera* camera = nullptr;
    PropertyBlock properties;
    bool hasProperties = false;
};

// Counters of the frame being rendered (reset when a frame's rendering starts).
struct FrameStats {
    int drawCalls = 0;
    int items = 0;
    int cameras = 0;
};

// The GPU device: a GLES 3 context made current by a window backend. Everything here runs on the
// main thread; without a device, drawing and reading do nothing.
class Graphics {
public:
    // Queues a mesh for this frame's renders: every camera that draws the layer, or only the
    // given one. The properties and the mesh's sub-mesh are copied now; the properties win over
    // the material's. Without a device nothing is queued.
    static void DrawMesh(const MeshPtr& mesh, const Mat4& matrix, const MaterialPtr& material, int layer,
                         Camera* camera = nullptr, const PropertyBlock* properties = nullptr);
    // The draws queued so far this frame (rendering the frame empties the list).
    static std::span<const QueuedDraw> QueuedDraws();
    // Copies a texture into a target through the blit shader (or the given material), sampling
    // source coordinates uv * scale + offset.
    static void Blit(const TextureRef& source, const RenderTargetPtr& target, Vec2 scale = {1, 1},
                     Vec2 offset = {0, 0}, const MaterialPtr& material = nullptr);
    // Pixels of the screen (target null) or of a target; empty without a device or for a
    // destroyed target.
    static std::optional<Image> ReadPixels(const RenderTargetPtr& target = nullptr);

    static const FrameStats& Stats();

    // ---- for window backends ----
    // The context is current: prepare the device. False when it lacks GLES 3.
    static bool InitDevice();
    // Frees every GPU object while the context is still current.
    static void ShutdownDevice();
    static bool HasDevice();
    // Where the screen is: a framebuffer (0 = the window's own) and its size in pixels. Headless
    // backends pass 0 for the framebuffer and get an off-screen one of that size.
    static void SetScreen(std::uint32_t framebuffer, int width, int height);
    // Renders the frame: every enabled camera by depth, then frees what was destroyed.
    static void RenderFrame();
    // GL errors seen since the last call (checked after every render), for tests.
    static int TakeErrorCount();
};

// What the device offers.
class SystemInfo {
public:
    static int MaxTextureSize();
    // Physical memory in megabytes.
    static int SystemMemorySize();
    static bool SupportsRenderTargetFormat(RenderTargetFormat format);
    static bool SupportsTextureFormat(TextureFormat format);
};

} // namespace Host
