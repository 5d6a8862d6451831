/*
 * Keeps a list of layout roots to redo and runs the layout passes over them. Marking climbs from a
 * changed rectangle to the outermost group around it and queues that root once; RebuildPending
 * later takes the queue and lays out each live, active root. For one axis, sizes are gathered from
 * the children up and then applied from the parent down, and the vertical axis starts only when
 * the horizontal one is done. The state is one shared static without locking, so calls belong on
 * one thread.
 */
#include "host/ui/Layout.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace Host::UI {
namespace {

struct RebuildState {
    std::vector<std::weak_ptr<RectTransform>> pending;
    std::vector<std::weak_ptr<RectTransform>> running;
    bool rebuilding = false;
    std::uint64_t count = 0;
};

RebuildState& S() {
    static RebuildState state;
    return state;
}

template <class T>
bool Has(const GameObject& object) {
    bool found = false;
    ForEachLayoutComponent<T>(object, [&](T&) { found = true; });
    return found;
}

// Picks one value among the object's enabled elements. A negative or NaN value counts as unset, so
// an element of priority 1 answering -1 leaves a 40 from priority 0 in force; at equal priority
// the larger value wins.
float Property(const RectTransform& rect, float (ILayoutElement::*get)() const, float fallback) {
    float value = fallback;
    int best = INT_MIN;
    ForEachLayoutComponent<ILayoutElement>(*rect.GetGameObject(), [&](ILayoutElement& e) {
        float v = (e.*get)();
        if (!(v >= 0)) return;
        int p = e.LayoutPriority();
        if (p > best) best = p, value = v;
        else if (p == best && v > value) value = v;
    });
    return value;
}

void CalculateInputs(RectTransform& rect, Axis axis) {
    GameObject* object = rect.GetGameObject();
    if (!object || !object->ActiveInHierarchy()) return;
    // Children's sizes matter only to a group.
    if (Has<ILayoutGroup>(*object))
        for (const auto& child : object->GetChildren())
            if (auto* rt = RectTransform::Of(child.get())) CalculateInputs(*rt, axis);
    ForEachLayoutComponent<ILayoutElement>(*object, [&](ILayoutElement& e) {
        if (axis == Axis::Horizontal) e.CalculateLayoutInputHorizontal();
        else e.CalculateLayoutInputVertical();
    });
}

void Control(RectTransform& rect, Axis axis) {
    GameObject* object = rect.GetGameObject();
    if (!object || !object->ActiveInHierarchy()) return;
    bool any = false;
    auto run = [&](ILayoutController& c) {
        any = true;
        if (axis == Axis::Horizontal) c.SetLayoutHorizontal();
        else c.SetLayoutVertical();
    };
    // An object sizes itself before it places its children.
    ForEachLayoutComponent<ILayoutSelfController>(*object, run);
    ForEachLayoutComponent<ILayoutController>(*object, [&](ILayoutController& c) {
        if (!dynamic_cast<ILayoutSelfController*>(&c)) run(c);
    });
    // The walk ends at an object that controls nothing, so a separate layout further down needs
    // its own mark.
    if (!any) return;
    for (const auto& child : object->GetChildren())
        if (auto* rt = RectTransform::Of(child.get())) Control(*rt, axis);
}

void Rebuild(RectTransform& root) {
    RebuildState& s = S();
    // A forced rebuild can start inside another one; only the outermost clears the flag, or marks
    // would be accepted again halfway through the outer pass.
    bool outer = !s.rebuilding;
    s.rebuilding = true;
    CalculateInputs(root, Axis::Horizontal);
    Control(root, Axis::Horizontal);
    CalculateInputs(root, Axis::Vertical);
    Control(root, Axis::Vertical);
    if (outer) s.rebuilding = false;
    ++s.count;
}

} // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, Axis axis) {
    return Property(rect, axis == Axis::Horizontal ? &ILayoutElement::MinWidth : &ILayoutElement::MinHeight, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, Axis axis) {
    float preferred =
        Property(rect, axis == Axis::Horizontal ? &ILayoutElement::PreferredWidth : &ILayoutElement::PreferredHeight, 0);
    // Keeps preferred from falling below minimum: minimum 80 with preferred 50 gives 80.
    return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, Axis axis) {
    return Property(rect, axis == Axis::Horizontal ? &ILayoutElement::FlexibleWidth : &ILayoutElement::FlexibleHeight, 0);
}

bool LayoutUtility::IgnoresLayout(const GameObject& object) {
    bool ignore = false;
    ForEachLayoutComponent<ILayoutIgnorer>(object, [&](ILayoutIgnorer& i) { ignore = ignore || i.IgnoreLayout(); });
    return ignore;
}

void LayoutElement::SetDirty() {
    if (GameObject* object = GetGameObject()) LayoutRebuilder::MarkLayoutForRebuild(RectTransform::Of(object));
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    RebuildState& s = S();
    if (!rect || s.rebuilding) return;
    GameObject* object = rect->GetGameObject();
    if (!object || object->IsDestroyPending()) return;
    RectTransform* root = rect;
    // Climbs while each direct parent is a group: a text in a row in a column queues the column,
    // since its size may change both. The first parent without an enabled group stops the climb.
    for (RectTransform* p = rect->ParentRect(); p && Has<ILayoutGroup>(*p->GetGameObject()); p = p->ParentRect()) root = p;
    // Without an enabled controller at the root there is nothing to place, so nothing is queued.
    if (!Has<ILayoutController>(*root->GetGameObject())) return;
    for (const auto& w : s.pending)
        if (auto p = w.lock(); p.get() == root) return;
    s.pending.push_back(root->Weak<RectTransform>());
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (root) Rebuild(*root);
}

void LayoutRebuilder::RebuildPending() {
    RebuildState& s = S();
    if (s.pending.empty() || s.rebuilding) return;
    // Entries leave the queue whether or not they can be laid out: expired or inactive ones are
    // dropped, not kept for a later frame.
    s.running.swap(s.pending);
    // An outer part first, so an inner one it contains sees its final size.
    for (auto& w : s.running)
        if (auto rt = w.lock(); rt && rt->GetGameObject() && rt->GetGameObject()->ActiveInHierarchy()) Rebuild(*rt);
    s.running.clear();
}

bool LayoutRebuilder::IsRebuilding() { return S().rebuilding; }
std::uint64_t LayoutRebuilder::RebuildCount() { return S().count; }

} // namespace Host::UI
