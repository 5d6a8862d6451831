#pragma once

#include <memory>
#include <vector>

#include "host/ui/EventData.h"
#include "host/ui/Graphic.h"
#include "host/ui/UIEvent.h"

namespace Host::UI {

// Tints of a selectable's target graphic per state.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

// A control the pointer and the keyboard can reach. Its state (normal, highlighted under the
// mouse, pressed, selected for the keyboard, disabled) tints its target graphic; arrows move the
// keyboard selection to the nearest selectable in that direction. It is interactable when its own
// flag and every canvas group above allow it.
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool IsInteractable() const;
    void SetInteractable(bool value);
    Graphic* GetTargetGraphic() const { return targetGraphic.lock().get(); }
    void SetTargetGraphic(Graphic* graphic);
    const ColorBlock& GetColors() const { return colors; }
    void SetColors(const ColorBlock& value);
    Transition GetTransition() const { return transition; }
    void SetTransition(Transition value);
    SelectionState CurrentState() const;

    // Makes this the keyboard selection.
    void Select();
    // The nearest interactable selectable whose centre lies in that direction (world x/y), or null.
    Selectable* FindSelectable(Vec2 direction) const;

    // Active, enabled selectables in the order they were enabled.
    static const std::vector<Selectable*>& AllSelectables();

    void OnPointerEnter(PointerEventData&) override;
    void OnPointerExit(PointerEventData&) override;
    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnMove(AxisEventData& data) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Applies the state's tint.
    virtual void DoStateTransition(SelectionState state);
    void RefreshState() { DoStateTransition(CurrentState()); }

private:
    std::weak_ptr<Graphic> targetGraphic;
    ColorBlock colors;
    Transition transition = Transition::ColorTint;
    bool interactable = true;
    bool pointerInside = false;
    bool pointerDown = false;
    bool selected = false;
    bool lastInteractable = true;
};

// A selectable that runs its click listeners when clicked (pressed and released over it) or
// submitted with Enter or Space while selected.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit() override;
    // What a click does, for code and tests (nothing when not interactable).
    void Press();
};

} // namespace Host::UI
