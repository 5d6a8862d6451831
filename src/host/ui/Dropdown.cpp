/*
 * Builds a dropdown's option list on demand under the outermost canvas and removes it again. Value
 * changes go through Set, which clamps the index, refreshes the caption and then tells listeners
 * if asked. Show creates a canvas-wide sheet and a scrolling panel of item buttons, whose click
 * listeners hold weak references to the control and call Hide. The weak handle to the panel
 * doubles as the open state, so Hide resets it at once.
 */
#include "host/ui/Dropdown.h"

#include <algorithm>

#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/LayoutGroup.h"
#include "host/ui/ScrollRect.h"

namespace Host::UI {

void Dropdown::SetOptions(std::vector<std::string> value) {
    options = std::move(value);
    Hide();
    // Clamps the old index to the new list without notifying: with three options 5 becomes 2 and
    // -1 becomes 0. The caption needs its own refresh afterwards because Set returns early when
    // the index stays the same, even if the text there is new.
    Set(this->value, false);
    RefreshCaption();
}

void Dropdown::SetValue(int index) { Set(index, true); }
void Dropdown::SetValueWithoutNotify(int index) { Set(index, false); }

void Dropdown::Set(int index, bool notify) {
    int next = options.empty() ? -1 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    if (next == value) return;
    value = next;
    RefreshCaption();
    if (notify) onValueChanged.Invoke(value);
}

void Dropdown::SetCaptionText(Text* text) {
    caption = text ? text->Weak<Text>() : std::weak_ptr<Text>{};
    RefreshCaption();
}

void Dropdown::RefreshCaption() {
    if (Text* t = GetCaptionText()) t->SetText(value >= 0 ? options[static_cast<std::size_t>(value)] : std::string{});
}

void Dropdown::Toggle() {
    if (IsExpanded()) Hide();
    else Show();
}

void Dropdown::OnDisable() {
    // The list hangs under the canvas, not under this object, so it would not disappear along with
    // it.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::Show() {
    if (IsExpanded() || !IsActiveAndEnabled() || !IsInteractable() || options.empty()) return;
    GameObject* object = GetGameObject();
    GameObject* rootObject = nullptr;
    for (GameObject* o = object; o; o = o->GetParent())
        if (o->GetComponent<Canvas>()) rootObject = o;
    RectTransform* root = RectTransform::Of(rootObject);
    RectTransform* self = RectTransform::Of(object);
    if (!root || !self) return;
    std::weak_ptr<Dropdown> weakSelf = Weak<Dropdown>();

    // A clear sheet over the whole canvas takes presses outside the list.
    auto* sheet = RectTransform::Create("Blocker", root);
    sheet->Stretch();
    sheet->GetGameObject()->AddComponent<Image>()->SetColor({0, 0, 0, 0});
    sheet->GetGameObject()->AddComponent<Button>()->onClick.AddListener([weakSelf] {
        if (auto d = weakSelf.lock()) d->Hide();
    });
    blocker = sheet->GetGameObject()->Weak();

    // Where the control's lower and upper edges are in the canvas.
    Vec3 corners[4];
    self->GetWorldCorners(corners);
    Vec3 lowerLeft = rootObject->InverseTransformPoint(corners[0]), upperLeft = rootObject->InverseTransformPoint(corners[1]);
    const Rect& canvasRect = root->GetRect();
    int shown = std::min(static_cast<int>(options.size()), std::max(1, maxVisibleItems));
    float height = static_cast<float>(shown) * itemHeight;
    // Below wins if the list fits there or fits on neither side. In a canvas from -300 to 300, a
    // height of 192 with control edges at -200 and -170 would reach -392 below but only 22 above,
    // so it opens above.
    bool below = lowerLeft.y - height >= canvasRect.y || upperLeft.y + height > canvasRect.YMax();

    auto* panel = RectTransform::Create("Dropdown List", root);
    // The pivot lies on the edge that touches the control, so the panel grows away from it.
    panel->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, below ? 1.0f : 0.0f}, {lowerLeft.x, below ? lowerLeft.y : upperLeft.y},
               {self->Width(), height});
    panel->GetGameObject()->AddComponent<Image>()->SetColor(listColor);
    panel->GetGameObject()->AddComponent<RectMask>();
    auto* scroll = panel->GetGameObject()->AddComponent<ScrollRect>();
    auto* content = RectTransform::Create("Content", panel);
    content->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, static_cast<float>(options.size()) * itemHeight});
    auto* column = content->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    column->childForceExpandHeight = false;
    scroll->SetContent(content);
    list = panel->GetGameObject()->Weak();

    GameObject* chosen = nullptr;
    for (std::size_t i = 0; i < options.size(); ++i) {
        auto* item = RectTransform::Create("Item " + std::to_string(i), content);
        item->GetGameObject()->AddComponent<LayoutElement>()->preferredHeight = itemHeight;
        item->GetGameObject()->AddComponent<Image>()->SetColor(itemColor);
        int index = static_cast<int>(i);
        item->GetGameObject()->AddComponent<Button>()->onClick.AddListener([weakSelf, index] {
            if (auto d = weakSelf.lock()) {
                // Value listeners run while the list is still open. Select comes last to move the
                // selection from the vanishing item back to the control.
                d->SetValue(index);
                d->Hide();
                d->Select();
            }
        });
        auto* label = RectTransform::Create("Item Label", item)->GetGameObject()->AddComponent<Text>();
        label->GetRectTransform()->Stretch(8, 0, 8, 0);
        label->SetRaycastTarget(false);
        label->SetFontSize(fontSize);
        label->SetAlignment(TextAnchor::MiddleLeft);
        label->SetColor(textColor);
        label->SetRichText(false);
        label->SetText(options[i]);
        if (index == value) chosen = item->GetGameObject();
    }
    // Items get their places before the view scrolls to one. The scroll puts the chosen option
    // last in view: index 9 of 12 with 8 shown gives 1 - 2 / 4 = 0.5. An index of at least shown
    // implies more options than shown, so the divisor is not zero.
    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    // The chosen option in view.
    if (value >= shown) scroll->SetVerticalNormalizedPosition(1 - static_cast<float>(value - shown + 1) / static_cast<float>(options.size() - static_cast<std::size_t>(shown)));
    // Show has already returned if there are no options, so the content has a first child to fall
    // back on.
    if (EventSystem* es = EventSystem::Current()) es->SetSelectedGameObject(chosen ? chosen : content->GetGameObject()->GetChildren().front().get());
}

void Dropdown::Hide() {
    // Out of sight and out of reach at once; gone at the end of the frame.
    for (auto* handle : {&list, &blocker})
        if (auto o = handle->lock()) {
            o->SetActive(false);
            // An item's click listener reaches this from inside the very button being removed, so
            // destruction has to wait.
            o->Destroy();
        }
    list.reset();
    blocker.reset();
}

} // namespace Host::UI
