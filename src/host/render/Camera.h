#pragma once

#include <cstdint>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/render/DrawQueue.h"
#include "host/render/RenderTarget.h"

namespace Host {

enum class CameraClearFlags { SolidColor, Nothing };

// An orthographic camera on a scene object. It looks along its object's +z (so whatever has the
// smaller z is in front) with its object's x to the right and y up; it shows orthographicSize
// world units above and below its centre and as much as the aspect ratio gives to either side.
// While enabled it renders every frame, cameras in ascending depth; Render draws it once on
// request (a disabled camera too). Its output is the screen, or its target texture when set.
class Camera : public Component {
public:
    float GetOrthographicSize() const { return orthographicSize; }
    void SetOrthographicSize(float value) { orthographicSize = value; }
    float GetDepth() const { return depth; }
    void SetDepth(float value) { depth = value; }
    // Bit n set: the camera draws render layer n.
    std::uint32_t GetCullingMask() const { return cullingMask; }
    void SetCullingMask(std::uint32_t value) { cullingMask = value; }
    CameraClearFlags GetClearFlags() const { return clearFlags; }
    void SetClearFlags(CameraClearFlags value) { clearFlags = value; }
    Color GetBackgroundColor() const { return backgroundColor; }
    void SetBackgroundColor(Color value) { backgroundColor = value; }
    float GetNearClipPlane() const { return nearClip; }
    float GetFarClipPlane() const { return farClip; }
    void SetClipPlanes(float nearPlane, float farPlane) { nearClip = nearPlane, farClip = farPlane; }

    // Null: the screen.
    const RenderTargetPtr& GetTargetTexture() const { return target; }
    void SetTargetTexture(RenderTargetPtr value) { target = std::move(value); }

    // Size of the output in pixels (the target's, else the screen's).
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    Mat4 WorldToCameraMatrix() const;
    Mat4 ProjectionMatrix() const;
    // A screen point (pixels, origin bottom left; z = distance in front of the camera) in world
    // space, and back.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;

    // Renders now into the output (nothing without a device).
    void Render();

    // This camera's queue of its last render.
    const DrawQueue& Queue() const { return queue; }
    DrawQueue& MutableQueue() { return queue; }

    // Enabled cameras on active objects, in ascending depth (equal depths in the order enabled).
    static std::vector<Camera*> AllCameras();
    // Sort key among equal depths: later enabled cameras render later.
    std::uint64_t EnableSerial() const { return enableSerial; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float orthographicSize = 5;
    float depth = 0;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0, 0, 0, 1};
    float nearClip = 0.3f;
    float farClip = 1000;
    RenderTargetPtr target;
    DrawQueue queue;
    std::uint64_t enableSerial = 0;
};

} // namespace Host
