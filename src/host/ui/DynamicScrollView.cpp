/*
 * Shows a long list through a small pool of items that are moved and given new indices as the
 * content scrolls. LateUpdate runs UpdateItems, which works out the window of indices in view,
 * keeps the slots already inside it and hands the freed ones to the missing indices through Show.
 * Refresh also resizes the content and forces the kept items to update. A slot's index carries its
 * state: 0 or more is shown, -1 is hidden, and -2 marks it free within one pass.
 */
#include "host/ui/DynamicScrollView.h"

#include <algorithm>
#include <cmath>

#include "host/core/Log.h"

namespace Host::UI {

void DynamicScrollView::SetItemTemplate(RectTransform* templateRect, ItemFactory make) {
    itemTemplate = templateRect ? templateRect->Weak<RectTransform>() : std::weak_ptr<RectTransform>{};
    factory = std::move(make);
    // A size set earlier wins over the template's. The direction is read at this moment, so it has
    // to be set first.
    if (templateRect && itemSize <= 0)
        itemSize = direction == Direction::Vertical ? templateRect->Height() : templateRect->Width();
}

void DynamicScrollView::SetViewport(RectTransform* rect) {
    viewport = rect ? rect->Weak<RectTransform>() : std::weak_ptr<RectTransform>{};
}

void DynamicScrollView::SetContent(RectTransform* rect) {
    content = rect ? rect->Weak<RectTransform>() : std::weak_ptr<RectTransform>{};
}

// The content keeps its old length until Refresh; the window of items follows the new count at the
// next LateUpdate.
void DynamicScrollView::SetTotalItemCount(int count) { totalItemCount = std::max(0, count); }

RectTransform* DynamicScrollView::ItemFor(int index) const {
    // The check on index keeps a request for -1 from matching a hidden slot.
    for (const auto& s : items)
        if (s.index == index && index >= 0) return s.rect.lock().get();
    return nullptr;
}

float DynamicScrollView::GetContentPosition() const {
    RectTransform* c = GetContent();
    if (!c) return 0;
    // A vertical list scrolls by moving its content up: an anchored y of 65 gives position -65,
    // which UpdateItems negates into a scroll offset of 65.
    return direction == Direction::Vertical ? -c->GetAnchoredPosition().y : c->GetAnchoredPosition().x;
}

void DynamicScrollView::SetContentPosition(float position) {
    RectTransform* c = GetContent();
    if (!c) return;
    Vec2 p = c->GetAnchoredPosition();
    c->SetAnchoredPosition(direction == Direction::Vertical ? Vec2{p.x, -position} : Vec2{position, p.y});
}

float DynamicScrollView::GetContentSize() const {
    RectTransform* c = GetContent();
    return c ? (direction == Direction::Vertical ? c->Height() : c->Width()) : 0;
}

void DynamicScrollView::SetContentSize(float size) {
    if (RectTransform* c = GetContent())
        c->SetSizeWithCurrentAnchors(direction == Direction::Vertical ? Axis::Vertical : Axis::Horizontal, size);
}

float DynamicScrollView::GetViewportSize() const {
    RectTransform* v = GetViewport();
    return v ? (direction == Direction::Vertical ? v->Height() : v->Width()) : 0;
}

void DynamicScrollView::Start() {
    started = true;
    Refresh();
}

void DynamicScrollView::Refresh() {
    if (itemSize > 0 && std::isfinite(itemSize)) SetContentSize(static_cast<float>(totalItemCount) * itemSize);
    UpdateItems(true);
}

void DynamicScrollView::LateUpdate() { UpdateItems(false); }

void DynamicScrollView::Place(RectTransform& item, int index) const {
    float at = static_cast<float>(index) * itemSize;
    if (direction == Direction::Vertical)
        item.Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -at}, {0, itemSize});
    else
        item.Set({0, 0}, {0, 1}, {0, 0.5f}, {at, 0}, {itemSize, 0});
}

void DynamicScrollView::Show(std::size_t slot, int index) {
    auto rect = items[slot].rect.lock();
    if (!rect) return;
    items[slot].index = index;
    GameObject* object = rect->GetGameObject();
    if (!object->ActiveSelf()) object->SetActive(true);
    Place(*rect, index);
    // Copied because UpdateItem may add or remove components while the loop runs.
    for (const auto& c : std::vector<std::shared_ptr<Component>>(object->GetComponents()))
        if (auto* item = dynamic_cast<IDynamicScrollItem*>(c.get())) item->UpdateItem(index, *this);
    if (onUpdateItem) onUpdateItem(*rect, index);
}

void DynamicScrollView::UpdateItems(bool force) {
    auto hide = [&](Slot& s) {
        s.index = -1;
        if (auto r = s.rect.lock(); r && r->GetGameObject()->ActiveSelf()) r->GetGameObject()->SetActive(false);
    };
    // Items destroyed from outside leave the pool.
    std::erase_if(items, [](const Slot& s) { return s.rect.expired() || s.rect.lock()->GetGameObject()->IsDestroyPending(); });
    // Written as a negation so that NaN is rejected too.
    if (!(itemSize > 0) || !std::isfinite(itemSize)) {
        if (!sizeErrorLogged) Log::Error("The scroll view's item size is not positive: no items are shown");
        sizeErrorLogged = true;
        for (auto& s : items) hide(s);
        return;
    }
    float view = std::max(0.0f, GetViewportSize());
    // The extra item covers entries cut off at both ends: a view of 100 with size 30 gives 4 + 1 =
    // 5, and offset 29 does touch items 0 to 4. Staying in double until the minimum is taken keeps
    // a tiny item size from overflowing the int.
    double fit = std::ceil(static_cast<double>(view) / itemSize) + 1;
    int need = static_cast<int>(std::min<double>(totalItemCount, fit));
    while (static_cast<int>(items.size()) < need && factory && GetContent()) {
        RectTransform* made = factory(GetContent());
        if (!made) break;
        if (made->ParentRect() != GetContent()) made->SetParent(GetContent());
        items.push_back({made->Weak<RectTransform>(), -1});
        made->GetGameObject()->SetActive(false);
    }
    int n = std::min(need, static_cast<int>(items.size()));
    float offset = -GetContentPosition();
    if (!std::isfinite(offset)) offset = 0;
    double firstExact = std::floor(static_cast<double>(offset) / itemSize);
    // Offset 65 with size 30 starts at index 2. The upper limit keeps the window full at the end:
    // 20 entries and 5 items start at 15 at the latest.
    int first = static_cast<int>(std::clamp<double>(firstExact, 0, std::max(0, totalItemCount - n)));

    wanted.assign(static_cast<std::size_t>(n), 0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        int index = items[i].index;
        // A kept item is updated only when forced, so plain scrolling leaves it alone. The wanted
        // test frees a second slot that holds the same index.
        if (index >= first && index < first + n && !wanted[static_cast<std::size_t>(index - first)]) {
            wanted[static_cast<std::size_t>(index - first)] = 1;
            if (force) Show(i, index);
        } else {
            items[i].index = -2; // free
        }
    }
    int next = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Free slots take the missing indices in ascending order: when the window moves from 0..4
        // to 1..5, the slot that showed 0 now shows 5. Slots left over are hidden but stay in the
        // pool.
        if (items[i].index != -2) continue;
        while (next < n && wanted[static_cast<std::size_t>(next)]) ++next;
        if (next < n) {
            wanted[static_cast<std::size_t>(next)] = 1;
            Show(i, first + next);
        } else {
            hide(items[i]);
        }
    }
}

} // namespace Host::UI
