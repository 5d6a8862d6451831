/*
 * Keeps the process-wide list of enabled cameras and derives a camera's output size, matrices and
 * screen/world conversions from its orthographic settings. OnEnable and OnDisable maintain the
 * list through Cameras(); AllCameras returns a sorted copy, while EnabledCameras hands the device
 * code the list itself, unsorted. Size, aspect and projection build on one another, so setting
 * another target changes the results of the whole chain.
 */
#include "host/render/Camera.h"

#include <algorithm>

#include "host/core/GameObject.h"
#include "host/core/Input.h"

namespace Host {

void RenderCameraNow(Camera& camera); // Device.cpp

namespace {

struct CameraRegistry {
    std::vector<Camera*> enabled;
    std::uint64_t serial = 0;
};

CameraRegistry& Cameras() {
    static CameraRegistry r;
    return r;
}

} // namespace

std::vector<Camera*>& EnabledCameras() { return Cameras().enabled; }

void Camera::OnEnable() {
    auto& r = Cameras();
    // The serial rises on each enable, even if the camera is already listed, so a camera switched
    // off and on again sorts behind its equals in depth.
    enableSerial = ++r.serial;
    if (std::find(r.enabled.begin(), r.enabled.end(), this) == r.enabled.end()) r.enabled.push_back(this);
}

void Camera::OnDisable() { std::erase(Cameras().enabled, this); }

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> list = Cameras().enabled;
    std::stable_sort(list.begin(), list.end(), [](Camera* a, Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->enableSerial < b->enableSerial;
    });
    return list;
}

int Camera::PixelWidth() const { return target ? target->Width() : Screen::Width(); }
int Camera::PixelHeight() const { return target ? target->Height() : Screen::Height(); }
float Camera::Aspect() const {
    int h = PixelHeight();
    return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

Mat4 Camera::WorldToCameraMatrix() const {
    const GameObject* object = GetGameObject();
    return object ? object->WorldToLocalMatrix() : Mat4{};
}

Mat4 Camera::ProjectionMatrix() const {
    float halfHeight = orthographicSize, halfWidth = orthographicSize * Aspect();
    Mat4 p;
    p.m[0] = halfWidth != 0 ? 1 / halfWidth : 0;
    p.m[5] = halfHeight != 0 ? 1 / halfHeight : 0;
    float range = farClip - nearClip;
    // Maps the near plane to -1 and the far plane to 1: with near 0 and far 10, m[10] is 0.2 and
    // m[14] is -1, so z = 10 gives 2 - 1 = 1. An empty range yields 0 instead of a division by
    // zero.
    p.m[10] = range != 0 ? 2 / range : 0;
    p.m[14] = range != 0 ? -(farClip + nearClip) / range : 0;
    return p;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    float w = static_cast<float>(std::max(PixelWidth(), 1)), h = static_cast<float>(std::max(PixelHeight(), 1));
    float halfHeight = orthographicSize, halfWidth = orthographicSize * Aspect();
    Vec3 view{(screen.x / w * 2 - 1) * halfWidth, (screen.y / h * 2 - 1) * halfHeight, screen.z};
    const GameObject* object = GetGameObject();
    return object ? object->TransformPoint(view) : view;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    float w = static_cast<float>(PixelWidth()), h = static_cast<float>(PixelHeight());
    float halfHeight = orthographicSize, halfWidth = orthographicSize * Aspect();
    Vec3 view = WorldToCameraMatrix().MultiplyPoint(world);
    float x = halfWidth != 0 ? view.x / halfWidth : 0, y = halfHeight != 0 ? view.y / halfHeight : 0;
    return {(x + 1) * 0.5f * w, (y + 1) * 0.5f * h, view.z};
}

void Camera::Render() { RenderCameraNow(*this); }

} // namespace Host
