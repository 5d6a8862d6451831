/*
 * Keeps UI trees ready for drawing and answers questions about their scale, coordinates and input
 * permissions. An enabled canvas hooks the pre-render phase, where ForceUpdate fits the root to
 * its camera, runs pending layout, walks the tree and ranks what the walk gathered. Each step
 * reads what the one before it produced, so their order matters. The walk hands layer, alpha and
 * clipping down as arguments and fills the drawn list, which the ranking turns into draw ranks. A
 * nested canvas skips its own update because the walk from the outermost one covers it.
 */
#include "host/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "host/core/Input.h"
#include "host/text/GlyphAtlas.h"
#include "host/ui/Graphic.h"
#include "host/ui/Layout.h"

namespace Host::UI {
namespace {

std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

// Rectangles that do not meet give a zero extent, not a negative one: spans 0 to 10 and 20 to 30
// give x 20, width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Finds the first enabled component that is a T, derived types included, so disabled groups, masks
// and scalers have no effect.
template <class T>
T* Enabled(const GameObject& object) {
    for (const auto& c : object.GetComponents())
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsEnabled()) return t;
    return nullptr;
}

// Draw ranks: the overlap depth times this, plus the look's number (later looks share the last).
constexpr std::uint32_t LookSlots = 1024;

} // namespace

const std::vector<Canvas*>& Canvas::All() { return Enabled(); }

void Canvas::SetWorldCamera(Camera* value) { camera = value ? value->Weak<Camera>() : std::weak_ptr<Camera>{}; }

void Canvas::Awake() { EnsureRectTransform(GetGameObject()); }

void Canvas::OnEnable() {
    Enabled().push_back(this);
    hook = Loop::AddHook(Loop::Phase::PreRender, [this] { ForceUpdate(); });
}

void Canvas::OnDisable() {
    auto& all = Enabled();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (hook) Loop::RemoveHook(hook);
    hook = 0;
}

bool Canvas::IsNested() const {
    for (GameObject* o = GetGameObject()->GetParent(); o; o = o->GetParent())
        if (o->GetComponent<Canvas>()) return true;
    return false;
}

void Canvas::ForceUpdateCanvases() {
    // Loops over a copy because enabling or disabling a canvas during an update changes the shared
    // list.
    for (Canvas* c : std::vector<Canvas*>(Enabled())) c->ForceUpdate();
}

// Alpha and clip are passed by value, so what a group or mask changes reaches its own object's
// graphics and its descendants but not its siblings. A group alpha of 0.5 inside another 0.5 gives
// 0.25.
void Canvas::Walk(GameObject& object, int layer, float alpha, bool clipped, Rect clip) {
    if (!object.ActiveInHierarchy()) return;
    object.SetLayer(layer);
    if (auto* group = Enabled<CanvasGroup>(object)) alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    if (Enabled<RectMask>(object))
        if (auto* rt = RectTransform::Of(&object)) {
            Rect r = rt->WorldRect();
            clip = clipped ? Intersect(clip, r) : r;
            clipped = true;
        }
    for (const auto& c : object.GetComponents()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->IsEnabled()) continue;
        g->SetInheritedAlpha(alpha);
        if (clipped) g->SetClipRect(clip);
        else g->ClearClipRect();
        g->UpdateGeometry();
        Bounds b = g->GetBounds();
        if (b.IsEmpty()) continue;
        drawn.push_back({g, b, g->GetMaterial().get(), g->BatchTexture(), clipped, clip, 0});
    }
    for (const auto& child : object.GetChildren()) Walk(*child, layer, alpha, clipped, clip);
}

// Compares each graphic with all earlier ones, so the cost grows with the square of their number.
// The looks point into drawn, which must not grow or shrink in here.
void Canvas::RankForBatching() {
    auto overlaps = [](const Bounds& a, const Bounds& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    };
    // A graphic without a texture matches nothing, so it gets a look of its own.
    auto sameLook = [](const Drawn& a, const Drawn& b) {
        return a.texture && a.texture == b.texture && a.material == b.material && a.clipped == b.clipped &&
               (!a.clipped || a.clip == b.clip);
    };
    looks.clear();
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        Drawn& d = drawn[i];
        std::uint32_t depth = 0;
        for (std::size_t j = 0; j < i; ++j)
            if (overlaps(d.bounds, drawn[j].bounds))
                depth = std::max(depth, drawn[j].depth + (sameLook(d, drawn[j]) ? 0u : 1u));
        d.depth = depth;
        std::uint32_t look = 0;
        while (look < looks.size() && !sameLook(d, *looks[look])) ++look;
        if (look == looks.size()) looks.push_back(&d);
        // Depth outweighs look: depth 2 with look 3 gives 2 * 1024 + 3 = 2051, which is above
        // every rank of depth 1.
        d.graphic->SetDrawRank(depth * LookSlots + std::min<std::uint32_t>(look, LookSlots - 1));
    }
}

void Canvas::ForceUpdate() {
    GameObject* object = GetGameObject();
    if (!object || !object->ActiveInHierarchy() || IsNested()) return;
    FitToCamera();
    LayoutRebuilder::RebuildPending();
    drawn.clear();
    Walk(*object, object->GetLayer(), 1, false, Rect{});
    RankForBatching();
}

void Canvas::FitToCamera() {
    if (renderMode != RenderMode::ScreenSpaceCamera) return;
    RectTransform* rt = GetRectTransform();
    Camera* cam = GetWorldCamera();
    if (!rt || !cam || !cam->GetGameObject()) return;
    int width = cam->PixelWidth(), height = cam->PixelHeight();
    if (width <= 0 || height <= 0) return;
    // Reset first, so that a scaler since disabled does not leave its factor behind.
    scaleFactor = 1;
    if (auto* scaler = Enabled<CanvasScaler>(*GetGameObject())) scaleFactor = scaler->ScaleFactorFor(width, height);
    Vec2 size{static_cast<float>(width) / scaleFactor, static_cast<float>(height) / scaleFactor};
    Vec3 at = cam->GetGameObject()->GetPosition();
    rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {at.x, at.y}, size);
    Vec3 local = GetGameObject()->GetLocalPosition();
    // For 1920 by 1080 pixels and scale factor 2 the canvas is 960 by 540 units. At orthographic
    // size 5 the scale is 10 / 540, so its height spans the 10 world units the camera sees.
    float s = 2 * cam->GetOrthographicSize() / size.y;
    if (local.z != at.z + planeDistance) GetGameObject()->SetLocalPosition({local.x, local.y, at.z + planeDistance});
    if (GetGameObject()->GetLocalScale() != Vec3{s, s, s}) GetGameObject()->SetLocalScale({s, s, s});
}

// Uses the nearest canvas, one on the object itself included. The result is false for a point that
// is not finite, though local has been written by then.
bool ScreenPointToLocal(const RectTransform& rect, Vec2 screenPoint, Vec2& local) {
    GameObject* object = rect.GetGameObject();
    Canvas* canvas = nullptr;
    for (GameObject* o = object; o && !canvas; o = o->GetParent()) canvas = o->GetComponent<Canvas>();
    Camera* cam = canvas ? canvas->GetWorldCamera() : nullptr;
    if (!cam || !cam->GetGameObject()) return false;
    float distance = object->GetPosition().z - cam->GetGameObject()->GetPosition().z;
    Vec3 p = object->InverseTransformPoint(cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, distance}));
    local = {p.x, p.y};
    return std::isfinite(p.x) && std::isfinite(p.y);
}

float CanvasScaler::ScaleFactorFor(int width, int height) const {
    float result = 1;
    switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize: result = scaleFactor; break;
    case ScaleMode::ScaleWithScreenSize: {
        if (referenceResolution.x <= 0 || referenceResolution.y <= 0) break;
        float logWidth = std::log2(static_cast<float>(width) / referenceResolution.x);
        float logHeight = std::log2(static_cast<float>(height) / referenceResolution.y);
        float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        // Blending logarithms lets doubling and halving cancel out: 1600 by 300 against 800 by 600
        // has logs 1 and -1, so match 0.5 gives exponent 0 and factor 1.
        result = std::exp2(logWidth + (logHeight - logWidth) * match);
        break;
    }
    case ScaleMode::ConstantPhysicalSize: result = Screen::Dpi() / 96.0f; break;
    }
    // FitToCamera divides by this result, so zero, negative, infinite and NaN values become 1.
    return std::isfinite(result) && result > 0 ? result : 1.0f;
}

// One enabled group with the flag off, anywhere from the object up to the root, decides; a group
// further down cannot switch it back on.
bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->GetParent())
        if (auto* g = Enabled<CanvasGroup>(*o); g && !g->interactable) return false;
    return true;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->GetParent())
        if (auto* g = Enabled<CanvasGroup>(*o); g && !g->blocksRaycasts) return false;
    return true;
}

} // namespace Host::UI
