/*
 * Looks up objects by path, reads what their widgets show and queues pointer or touch input at
 * screen points. Click builds on Find and ScreenCenter and then hands over to TapAt. Nothing here
 * calls a widget's handlers directly, so a test has to let a frame run before it checks the effect
 * of a tap.
 */
#include "host/ui/TestDriver.h"

#include "host/core/Input.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"
#include "host/ui/Text.h"

namespace Host::UI {
namespace {

// Depth first, a parent before its children, so the first match in hierarchy order wins.
GameObject* FindNamed(GameObject& object, std::string_view name) {
    if (object.GetName() == name) return &object;
    for (const auto& child : object.GetChildren())
        if (GameObject* found = FindNamed(*child, name)) return found;
    return nullptr;
}

} // namespace

GameObject* UITestDriver::Find(std::string_view path) {
    // "Menu/Panel/Ok" splits into "Menu" and "Panel/Ok"; without a slash the whole path is the
    // first name.
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    auto resolve = [&](GameObject* start) -> GameObject* { return !start || rest.empty() ? start : start->FindChild(rest); };
    // A root with the right name but without the rest of the path is passed over, and the search
    // goes on.
    for (const auto& root : GameObject::Roots())
        if (root->GetName() == first && !root->IsDestroyPending())
            if (GameObject* found = resolve(root.get())) return found;
    for (const auto& root : GameObject::Roots())
        if (GameObject* found = resolve(FindNamed(*root, first))) return found;
    return nullptr;
}

std::optional<Vec2> UITestDriver::ScreenCenter(std::string_view path) {
    GameObject* object = Find(path);
    const RectTransform* rt = RectTransform::Of(object);
    if (!rt) return std::nullopt;
    Canvas* canvas = nullptr;
    // Takes the nearest canvas at or above the object.
    for (GameObject* o = object; o && !canvas; o = o->GetParent()) canvas = o->GetComponent<Canvas>();
    Camera* camera = canvas ? canvas->GetWorldCamera() : nullptr;
    if (!camera) return std::nullopt;
    const Rect& r = rt->GetRect();
    // The rectangle is in local space: x = -50 and width 100 put the centre at 0 before the
    // transform and camera are applied.
    Vec3 screen = camera->WorldToScreenPoint(object->TransformPoint({r.x + r.width / 2, r.y + r.height / 2, 0}));
    return Vec2{screen.x, screen.y};
}

bool UITestDriver::Click(std::string_view path) {
    GameObject* object = Find(path);
    if (!object || !object->ActiveInHierarchy()) return false;
    auto at = ScreenCenter(path);
    // The far edges are exclusive: on a screen 800 wide, x = 800 is already outside.
    if (!at || at->x < 0 || at->y < 0 || at->x >= static_cast<float>(Screen::Width()) || at->y >= static_cast<float>(Screen::Height()))
        return false;
    // True means the tap was queued, not that this object received it; something in front may take
    // it.
    TapAt(*at);
    return true;
}

void UITestDriver::TapAt(Vec2 screenPoint) {
    // The move comes first so that the pointer is already at the point when the press arrives.
    Input::QueuePointerMove(screenPoint);
    Input::QueuePointer(true, screenPoint);
    Input::QueuePointer(false, screenPoint);
}

void UITestDriver::TouchTapAt(int fingerId, Vec2 screenPoint) {
    Input::QueueTouch(fingerId, TouchPhase::Began, screenPoint);
    Input::QueueTouch(fingerId, TouchPhase::Ended, screenPoint);
}

std::optional<std::string> UITestDriver::ReadText(std::string_view path) {
    GameObject* object = Find(path);
    if (!object) return std::nullopt;
    if (auto* text = object->GetComponentInChildren<Text>()) return text->GetText();
    return std::nullopt;
}

std::optional<Color> UITestDriver::ReadColor(std::string_view path, bool withTint) {
    GameObject* object = Find(path);
    auto* g = object ? object->GetComponent<Graphic>() : nullptr;
    if (!g) return std::nullopt;
    Color c = g->GetColor();
    if (withTint) {
        Color t = g->GetTint();
        // Multiplied per channel: an alpha of 1 under a tint alpha of 0.5 reads as 0.5.
        c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
    }
    return c;
}

bool UITestDriver::IsActive(std::string_view path) {
    GameObject* object = Find(path);
    return object && object->ActiveInHierarchy();
}

} // namespace Host::UI
