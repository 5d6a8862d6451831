#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/Loop.h"
#include "host/render/Camera.h"
#include "host/ui/RectTransform.h"

namespace Host::UI {

// How a canvas sizes and places itself: in front of its camera at the camera's output size
// divided by the scale factor (one canvas unit a scaled pixel), or left where its rectangle and
// transform put it.
enum class RenderMode { ScreenSpaceCamera, WorldSpace };

// The root of a UI tree. Before each frame is drawn it lays out what is marked dirty, fits itself
// to its camera, gives every object below it the canvas's render layer, passes canvas-group alpha
// and viewport clipping down to its graphics and brings their geometry up to date. The graphics
// are renderers, so the camera draws them through its draw queue in hierarchy order (all lie in
// the canvas plane). To batch, each graphic gets a draw rank: one above the highest rank of the
// earlier graphics of another look (material, texture, clipping) that it overlaps, so graphics
// that overlap nothing between them draw together by look and each run of one texture and
// material is one draw call, while whatever overlaps still draws in hierarchy order.
class Canvas : public Component {
public:
    Camera* GetWorldCamera() const { return camera.lock().get(); }
    void SetWorldCamera(Camera* value);
    RenderMode GetRenderMode() const { return renderMode; }
    void SetRenderMode(RenderMode value) { renderMode = value; }
    // Distance in front of the camera (screen space camera mode).
    float GetPlaneDistance() const { return planeDistance; }
    void SetPlaneDistance(float value) { planeDistance = value; }
    // The scale factor of the last fit (the canvas scaler's, else 1).
    float ScaleFactor() const { return scaleFactor; }

    RectTransform* GetRectTransform() const { return RectTransform::Of(GetGameObject()); }

    // Fits, lays out and updates this canvas now (before a camera renders on request).
    void ForceUpdate();
    // The same for every canvas.
    static void ForceUpdateCanvases();
    // Enabled canvases in the order they were enabled.
    static const std::vector<Canvas*>& All();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void FitToCamera();
    bool IsNested() const;
    void Walk(GameObject& object, int layer, float alpha, bool clipped, Rect clip);
    void RankForBatching();

    // What each drawn graphic covers and looks like, gathered by the walk (kept between frames).
    struct Drawn {
        Renderer* graphic;
        Bounds bounds;
        const void* material;
        const void* texture;
        bool clipped;
        Rect clip;
        std::uint32_t depth;
    };
    std::vector<Drawn> drawn;
    std::vector<const Drawn*> looks; // the distinct looks, in order of first use

    std::weak_ptr<Camera> camera;
    RenderMode renderMode = RenderMode::ScreenSpaceCamera;
    float planeDistance = 100;
    float scaleFactor = 1;
    Loop::HookId hook = 0;
};

// A screen point in a rectangle's local space, through the camera of the canvas above it; false
// without a canvas camera.
bool ScreenPointToLocal(const RectTransform& rect, Vec2 screenPoint, Vec2& local);

// How a canvas in front of a camera scales with the output size. Constant pixel size: one canvas
// unit is scaleFactor pixels. Scale with screen size: the reference resolution scaled to match the
// output's width (match 0), height (match 1) or between them in log space. Constant physical size:
// by the screen's dots per inch against 96.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vec2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;

    // The scale factor for an output of that size in pixels (1 when it cannot be computed).
    float ScaleFactorFor(int width, int height) const;
};

// Fades everything below it (alpha multiplies down the tree) and can switch off interaction and
// raycast hits below it.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Whether the groups above an object (and on it) allow interaction / raycast hits.
    static bool AllowsInteraction(const GameObject* object);
    static bool AllowsRaycasts(const GameObject* object);
};

// Clips the graphics below it to its rectangle (a scrolling viewport): they are neither drawn nor
// hit outside it. Nested masks clip to their intersection.
class RectMask : public Component {};

} // namespace Host::UI
