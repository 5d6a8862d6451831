#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "host/core/Component.h"
#include "host/ui/RectTransform.h"

namespace Host::UI {

class DynamicScrollView;

// A component of a list item that shows the entry of an index; the list calls it whenever the
// item is given an index (or the list is refreshed).
class IDynamicScrollItem {
public:
    virtual ~IDynamicScrollItem() = default;
    virtual void UpdateItem(int index, DynamicScrollView& list) = 0;
};

// A list of totalItemCount entries of one size that keeps only the items in view: as many as fit
// in the viewport plus one, made by the item factory under the content and recycled as they
// leave (an item that goes out at one end comes back at the other with a new index). The content
// is sized to hold every entry, so a scroll rect moving it scrolls the whole list; items sit at
// index × itemSize from the content's start. The geometry comes through four hooks a direction
// may override: the content position (minus the scroll offset), its setter, the content size and
// the viewport size; the defaults follow the direction with the content anchored at the top
// (vertical) or left (horizontal) of the viewport. An item size of 0 or less shows no items and
// logs one error.
class DynamicScrollView : public Component {
public:
    enum class Direction { Vertical, Horizontal };
    // Makes one item under the content; its rectangle is then placed by the list.
    using ItemFactory = std::function<RectTransform*(RectTransform* content)>;

    // The template: an object (usually inactive) whose rectangle gives the default item size,
    // and the factory that makes its copies.
    void SetItemTemplate(RectTransform* itemTemplate, ItemFactory factory);
    RectTransform* GetItemTemplate() const { return itemTemplate.lock().get(); }
    RectTransform* GetViewport() const { return viewport.lock().get(); }
    void SetViewport(RectTransform* rect);
    RectTransform* GetContent() const { return content.lock().get(); }
    void SetContent(RectTransform* rect);
    Direction GetDirection() const { return direction; }
    void SetDirection(Direction value) { direction = value; }
    float GetItemSize() const { return itemSize; }
    void SetItemSize(float value) { itemSize = value; }
    int GetTotalItemCount() const { return totalItemCount; }
    void SetTotalItemCount(int count);

    // Called for each item given an index, after the item's own IDynamicScrollItem components.
    std::function<void(RectTransform& item, int index)> onUpdateItem;

    // Sizes the content, places the items and updates every item in view.
    void Refresh();

    // The items made so far and the index each shows (-1: none, hidden).
    std::size_t ItemCount() const { return items.size(); }
    RectTransform* Item(std::size_t i) const { return items[i].rect.lock().get(); }
    int ItemIndex(std::size_t i) const { return items[i].index; }
    // The item showing an index, or null when it is not in view.
    RectTransform* ItemFor(int index) const;

protected:
    void Start() override;
    void LateUpdate() override;

    // Geometry hooks.
    virtual float GetContentPosition() const;
    virtual void SetContentPosition(float position);
    virtual float GetContentSize() const;
    virtual void SetContentSize(float size);
    virtual float GetViewportSize() const;

private:
    void UpdateItems(bool force);
    void Place(RectTransform& item, int index) const;
    void Show(std::size_t slot, int index);

    struct Slot {
        std::weak_ptr<RectTransform> rect;
        int index = -1;
    };
    std::weak_ptr<RectTransform> itemTemplate, viewport, content;
    ItemFactory factory;
    Direction direction = Direction::Vertical;
    float itemSize = 0;
    int totalItemCount = 0;
    std::vector<Slot> items;
    std::vector<char> wanted; // scratch: which indices of the window are shown
    bool sizeErrorLogged = false;
    bool started = false;
};

} // namespace Host::UI
