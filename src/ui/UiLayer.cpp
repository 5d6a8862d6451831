/*
 * Places, draws and hit-tests a layer of scene objects under one root. An element's GetRect asks
 * its parent for a rectangle, up to the root, and moves the object to its place on the way, so
 * reading a rectangle also updates the transforms it depends on. UiRoot fits its own layout to the
 * screen, finds the panel under the pointer and turns a press and release on it into a button's
 * click. In LateUpdate it also runs the fitters, while panels refresh their own meshes.
 */
#include "ui/UiLayer.h"

#include <algorithm>

#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/render/Camera.h"
#include "host/render/Renderer.h"
#include "host/text/TextLayout.h"

namespace Quillora::Player::UI {

// ---- Placement ----

UiPlacement UiPlacement::At(Host::Vec2 anchor, Host::Vec2 position, Host::Vec2 size, float z) {
    UiPlacement p;
    // One point serves as both anchors and pivot, so the element's matching corner or centre is
    // what gets placed. With anchor {1, 1}, position {-10, -10} and a parent reaching x 400 and y
    // 300, the element's top right corner lands at {390, 290}.
    p.anchorMin = p.anchorMax = p.pivot = anchor;
    p.anchoredPosition = position;
    p.sizeDelta = size;
    p.z = z;
    return p;
}

UiPlacement UiPlacement::Fill(float left, float bottom, float right, float top, float z) {
    UiPlacement p;
    p.anchorMin = {0, 0};
    p.anchorMax = {1, 1};
    p.sizeDelta = {-(left + right), -(bottom + top)};
    // Half the difference of the margins shifts the centre. In a parent 200 wide, left 10 and
    // right 30 give a size delta of -40 and an offset of -10: with a centred pivot the element is
    // 160 wide and starts 10 from the left edge.
    p.anchoredPosition = {(left - right) / 2, (bottom - top) / 2};
    p.z = z;
    return p;
}

// Moves the object and returns its rectangle relative to its own pivot, which is the object's
// local origin. Without a parent rectangle, the size delta and anchored position are taken as the
// final size and position.
Host::Rect UiPlacement::Apply(Host::GameObject& object, const std::optional<Host::Rect>& parent) const {
    Host::Vec2 size = sizeDelta, position = anchoredPosition;
    if (parent) {
        const Host::Vec2 min{parent->x + anchorMin.x * parent->width, parent->y + anchorMin.y * parent->height};
        const Host::Vec2 max{parent->x + anchorMax.x * parent->width, parent->y + anchorMax.y * parent->height};
        const Host::Vec2 span = max - min;
        size = span + sizeDelta;
        // The parent's rectangle is in the parent's local space, so this sum can be used directly
        // as the child's local position.
        position = min + Host::Vec2{span.x * pivot.x, span.y * pivot.y} + anchoredPosition;
    }
    const Host::Vec3 at{position.x, position.y, z};
    if (object.GetLocalPosition() != at) object.SetLocalPosition(at);
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

std::optional<Host::Rect> ParentRect(const Host::GameObject* object) {
    Host::GameObject* parent = object ? object->GetParent() : nullptr;
    if (!parent) return std::nullopt;
    // GetRect makes the parent ask its own parent first, so the chain above is up to date before
    // the child is placed. A parent that is neither an element nor a root ends the chain with no
    // rectangle.
    if (auto* element = parent->GetComponent<UiElement>()) return element->GetRect();
    if (auto* root = parent->GetComponent<UiRoot>()) return root->Rect();
    return std::nullopt;
}

bool ScreenPointOn(const Host::Camera& camera, const Host::GameObject& object, const Host::Rect& rect, Host::Vec2 screen) {
    const Host::Vec3 world = camera.ScreenToWorldPoint({screen.x, screen.y, 0});
    const Host::Vec3 local = object.InverseTransformPoint(world);
    // Depth is ignored and the edges count as inside, so a point on the border shared by two
    // elements is on both.
    return local.x >= rect.x && local.x <= rect.XMax() && local.y >= rect.y && local.y <= rect.YMax();
}

// ---- Elements ----

Host::Rect UiBox::GetRect() {
    return GetGameObject() ? placement.Apply(*GetGameObject(), ParentRect(GetGameObject())) : Host::Rect{};
}

UiPanel::~UiPanel() {
    // OnDestroy resets the handle after destroying the mesh, so this acts just when OnDestroy has
    // not done so.
    if (mesh) Host::Mesh::Destroy(mesh);
}

Host::Rect UiPanel::GetRect() {
    return GetGameObject() ? placement.Apply(*GetGameObject(), ParentRect(GetGameObject())) : Host::Rect{};
}

void UiPanel::Refresh() {
    Host::GameObject* object = GetGameObject();
    if (!object) return;
    const Host::Rect rect = GetRect();
    if (!renderer) {
        mesh = Host::Mesh::Create();
        renderer = object->AddComponent<Host::MeshRenderer>();
        renderer->SetMesh(mesh);
    }
    // The mesh is rebuilt when the rectangle differs from the one last built; moving the object
    // alone leaves it as it is.
    if (!(rect == built)) {
        built = rect;
        mesh->SetVertices({{rect.x, rect.y, 0}, {rect.XMax(), rect.y, 0}, {rect.x, rect.YMax(), 0}, {rect.XMax(), rect.YMax(), 0}});
        mesh->SetUV({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        // The vertices run bottom left, bottom right, top left, top right; the two triangles share
        // the diagonal from 1 to 2 and wind the same way, so both face the same side.
        mesh->SetTriangles({0, 2, 1, 1, 2, 3});
    }
    if (!(renderer->GetColor() == color)) renderer->SetColor(color);
}

void UiPanel::LateUpdate() { Refresh(); }

void UiPanel::OnDestroy() {
    if (mesh) Host::Mesh::Destroy(mesh);
    mesh.reset();
}

// Creates the renderer on first use, even from a getter such as GetText, and applies the initial
// settings then. The label must already be on an object.
Host::TextRenderer& UiLabel::Renderer() const {
    if (!renderer) {
        renderer = GetGameObject()->GetOrAddComponent<Host::TextRenderer>();
        renderer->SetUnitsPerPixel(1);
        renderer->Mesh().SetSettings(initial);
    }
    return *renderer;
}

Host::TextMesh& UiLabel::Mesh() const { return Renderer().Mesh(); }

Host::Rect UiLabel::GetRect() {
    return GetGameObject() ? placement.Apply(*GetGameObject(), ParentRect(GetGameObject())) : Host::Rect{};
}

const std::string& UiLabel::GetText() const { return Mesh().Text(); }
int UiLabel::GetFontSize() const { return Mesh().Settings().style.size; }
bool UiLabel::IsBestFit() const { return Mesh().Settings().bestFit; }
int UiLabel::BestFitMinSize() const { return Mesh().Settings().minSize; }
int UiLabel::BestFitMaxSize() const { return Mesh().Settings().maxSize; }

void UiLabel::SetFontSize(int size) {
    Host::TextSettings settings = Mesh().Settings();
    settings.style.size = size;
    Mesh().SetSettings(settings);
}

void UiLabel::SetBestFit(bool on) {
    Host::TextSettings settings = Mesh().Settings();
    settings.bestFit = on;
    Mesh().SetSettings(settings);
}

float UiLabel::PreferredWidth() { return Host::TextLayout::PreferredWidth(Mesh().Text(), Mesh().Settings()); }

void UiLabel::Refresh() {
    if (!GetGameObject()) return;
    // The rectangle goes in before the refresh, so the text is laid out for the current size.
    Mesh().SetRect(GetRect());
    Renderer().Refresh();
}

// Sets the element's width from the first direct child that has a UiText, plus the layout group's
// padding: text 120 wide with padding 16 and 16 gives 152. The height is kept. As the size delta
// is what changes, it equals the width when the element is anchored at a point horizontally.
void UiFitter::Fit() {
    Host::GameObject* object = GetGameObject();
    auto* element = object ? object->GetComponent<UiElement>() : nullptr;
    if (!fitting || !element) return;
    UiText* text = nullptr;
    for (const auto& child : object->GetChildren())
        if ((text = child->GetComponent<UiText>())) break;
    if (!text) return;
    float width = text->PreferredWidth();
    if (auto* group = object->GetComponent<UiLayoutGroup>()) width += group->PaddingLeft() + group->PaddingRight();
    const Host::Vec2 size = element->GetSizeDelta();
    if (size.x != width) element->SetSizeDelta({width, size.y});
}

// ---- Root ----

UiRoot::UiRoot(Host::Camera* camera, Host::Vec2 referenceResolution) : camera(camera) {
    scaler.mode = ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = referenceResolution;
    // Centres the layout on the origin until the first fit to the screen: 1920 by 1080 gives
    // corners {-960, -540} and {960, 540}.
    layout.offsetMin = referenceResolution * -0.5f;
    layout.offsetMax = referenceResolution * 0.5f;
}

Host::Rect UiRoot::Rect() const {
    const Host::Vec2 size = layout.Size();
    return {layout.offsetMin.x, layout.offsetMin.y, size.x, size.y};
}

void UiRoot::SetReferenceResolution(Host::Vec2 size) {
    // Written as a negated test so that NaN is refused along with zero and negative sizes.
    if (!(size.x > 0 && size.y > 0) || size == scaler.referenceResolution) return;
    scaler.referenceResolution = size;
    // No screen has this size, so LayoutForScreen cannot return early and computes the layout with
    // the new resolution.
    screenWidth = screenHeight = -1;
    LayoutForScreen();
}

void UiRoot::SetLayout(const Layout& value) {
    layout = value;
    if (auto* object = GetGameObject(); object && object->GetLocalScale() != layout.scale) object->SetLocalScale(layout.scale);
}

void UiRoot::LayoutForScreen() {
    const int w = Host::Screen::Width(), h = Host::Screen::Height();
    if (w == screenWidth && h == screenHeight) return;
    // Remembered before the checks below: a window shrunk to 0 by 0 keeps its last layout, and
    // returning to a real size counts as a change.
    screenWidth = w;
    screenHeight = h;
    if (!camera || w <= 0 || h <= 0) return;
    if (auto fitted = GameUIView::LayoutFor(w, h, layout, scaler, camera->GetOrthographicSize())) SetLayout(*fitted);
}

namespace {

// Visits a parent before its children and skips the whole subtree of an inactive object.
// RaycastTarget relies on this order for ties.
template <class F>
void ForEachActive(Host::GameObject& object, F&& f) {
    if (!object.ActiveInHierarchy()) return;
    f(object);
    for (const auto& child : object.GetChildren()) ForEachActive(*child, f);
}

} // namespace

UiPanel* UiRoot::RaycastTarget(Host::Vec2 screen) {
    Host::GameObject* object = GetGameObject();
    if (!object || !camera) return nullptr;
    LayoutForScreen();
    UiPanel* best = nullptr;
    float bestZ = 0;
    ForEachActive(*object, [&](Host::GameObject& o) {
        auto* panel = o.GetComponent<UiPanel>();
        if (!panel || !panel->raycastTarget || !panel->IsActiveAndEnabled()) return;
        // GetRect is evaluated before the call, so the object is already in its place when
        // ScreenPointOn reads its transform.
        if (!ScreenPointOn(*camera, o, panel->GetRect(), screen)) return;
        const float z = o.GetPosition().z; // nearer the camera: smaller
        // On equal depth the later visit wins, so a child beats its parent and a later sibling an
        // earlier one.
        if (!best || z <= bestZ) best = panel, bestZ = z;
    });
    return best;
}

bool UiRoot::IsPointerOverTarget() {
    if (!GetGameObject() || !GetGameObject()->ActiveInHierarchy()) return false;
    return RaycastTarget(Host::Input::PointerPosition()) != nullptr;
}

Host::Rect UiRoot::ScreenRect(UiElement& element) {
    LayoutForScreen();
    Host::GameObject* object = element.GetGameObject();
    if (!object || !camera) return {};
    // Must come before TransformPoint, because it may move the object.
    const Host::Rect rect = element.GetRect();
    const Host::Vec3 a = camera->WorldToScreenPoint(object->TransformPoint({rect.x, rect.y, 0}));
    const Host::Vec3 b = camera->WorldToScreenPoint(object->TransformPoint({rect.XMax(), rect.YMax(), 0}));
    // Minimum and absolute difference keep the size positive even if a transform mirrors the
    // corners.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void UiRoot::Update() {
    LayoutForScreen();
    // Recorded before the release is tested, so a press and release within one frame still make a
    // click.
    if (Host::Input::GetPointerDown()) pressed = RaycastTarget(Host::Input::PointerPosition());
    if (!Host::Input::GetPointerUp()) return;
    UiPanel* released = RaycastTarget(Host::Input::PointerPosition());
    UiPanel* wasPressed = pressed;
    pressed = nullptr;
    // Pressing one panel and releasing over another, or over none, is no click.
    if (!released || released != wasPressed) return;
    // The button is looked for on the panel's own object and not on its parents, so a raycast
    // target laid over a button takes its clicks.
    auto* button = released->GetGameObject()->GetComponent<UiButton>();
    if (button && button->onClick) {
        auto action = button->onClick; // the action may rebuild the button
        action();
    }
}

void UiRoot::LateUpdate() {
    LayoutForScreen();
    // Fitted sizes first, so the elements lay out with them.
    if (auto* object = GetGameObject())
        ForEachActive(*object, [](Host::GameObject& o) {
            if (auto* fitter = o.GetComponent<UiFitter>()) fitter->Fit();
        });
}

} // namespace Quillora::Player::UI
