#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Host::UI {

// A control showing one chosen option out of a list of texts. A click or submit opens the list
// below it (above it when there is no room below): one button per option, the chosen one
// selected for the keyboard, scrolling when more than maxVisibleItems are offered. Choosing an
// option, Escape or a press outside the list closes it. The value is the chosen index (-1: none);
// its caption text shows the chosen option.
class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
public:
    const std::vector<std::string>& GetOptions() const { return options; }
    void SetOptions(std::vector<std::string> value);
    void ClearOptions() { SetOptions({}); }
    int GetValue() const { return value; }
    // Clamped to the options (-1 without any); listeners hear a change.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    Text* GetCaptionText() const { return caption.lock().get(); }
    void SetCaptionText(Text* text);
    UIEvent<int> onValueChanged;

    // The list's look.
    float itemHeight = 24;
    int fontSize = 14;
    int maxVisibleItems = 8;
    Color listColor{0.15f, 0.15f, 0.18f, 1};
    Color itemColor{0.25f, 0.25f, 0.3f, 1};
    Color textColor{1, 1, 1, 1};

    void Show();
    void Hide();
    bool IsExpanded() const { return !list.expired(); }
    // The list's object while it is open (its buttons are named "Item 0", "Item 1", ...).
    GameObject* GetList() const { return list.lock().get(); }

    void OnPointerClick(PointerEventData&) override { Toggle(); }
    void OnSubmit() override { Toggle(); }
    void OnCancel() override { Hide(); }

protected:
    void OnDisable() override;

private:
    void Toggle();
    void Set(int index, bool notify);
    void RefreshCaption();

    std::vector<std::string> options;
    int value = -1;
    std::weak_ptr<Text> caption;
    std::weak_ptr<GameObject> list, blocker;
};

} // namespace Host::UI
