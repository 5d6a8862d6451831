/*
 * Edits a line of UTF-8 text from the frame's typed input and shows it through a text widget and a
 * placeholder. Whole-text changes go through Limited and typed ones through Append; both end in
 * Apply, which refreshes the widgets and may raise the change event. The focused flag gates
 * editing: Update reads input only while it is set, and losing selection or being disabled ends
 * the edit before the base class reacts.
 */
#include "host/ui/InputField.h"

#include "host/core/Input.h"
#include "host/core/Utf.h"
#include "host/ui/EventSystem.h"

namespace Host::UI {
namespace {

int Units(char32_t c) { return c >= 0x10000 ? 2 : 1; }

// The text cut to a number of UTF-16 units (0: no limit), never inside a character.
std::string Limited(std::string_view value, int limit) {
    std::string out;
    int units = 0;
    Utf::ForEachCodePoint(value, [&](char32_t c) {
        // Leaves out this character only: with limit 3 and 2 units used, a 2-unit character is
        // skipped but a later 1-unit one still fits.
        if (limit > 0 && units + Units(c) > limit) return;
        if (c < 0x20 || c == 0x7F) return;
        units += Units(c);
        Utf::AppendUtf8(out, c);
    });
    return out;
}

} // namespace

void InputField::SetTextComponent(Text* value) {
    textComponent = value ? value->Weak<Text>() : std::weak_ptr<Text>{};
    if (value) value->SetRichText(false);
    Apply(false);
}

void InputField::SetPlaceholder(Graphic* graphic) {
    placeholder = graphic ? graphic->Weak<Graphic>() : std::weak_ptr<Graphic>{};
    Apply(false);
}

void InputField::SetText(std::string_view value) {
    std::string next = Limited(value, characterLimit);
    if (next == text) return;
    text = std::move(next);
    Apply(true);
}

void InputField::SetTextWithoutNotify(std::string_view value) {
    text = Limited(value, characterLimit);
    Apply(false);
}

void InputField::Apply(bool notify) {
    if (Text* t = GetTextComponent()) t->SetText(text);
    if (Graphic* p = GetPlaceholder()) p->SetEnabled(text.empty());
    if (notify) onValueChanged.Invoke(text);
}

bool InputField::Append(std::string_view typed) {
    int units = Utf::Utf16Length(text);
    bool changed = false;
    Utf::ForEachCodePoint(typed, [&](char32_t c) {
        if (c < 0x20 || c == 0x7F) return;
        // The validator sees the characters already accepted from this same input, and its answer
        // is checked again because it may be a control character.
        if (onValidateInput) c = onValidateInput(text, c);
        if (c == 0 || c < 0x20 || c == 0x7F) return;
        if (characterLimit > 0 && units + Units(c) > characterLimit) return;
        units += Units(c);
        Utf::AppendUtf8(text, c);
        changed = true;
    });
    return changed;
}

void InputField::ActivateInputField() {
    if (!IsActiveAndEnabled() || !IsInteractable() || focused) return;
    focused = true;
    Select();
}

void InputField::DeactivateInputField() {
    if (!focused) return;
    // Cleared before the event, so a listener that deselects or deactivates the field returns at
    // the check and the edit ends once.
    focused = false;
    onEndEdit.Invoke(text);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnSubmit() {
    if (!focused) {
        ActivateInputField();
        return;
    }
    // Space types a space while editing; Enter ends the edit.
    if (Input::GetKeyDown(Key::Return)) DeactivateInputField();
}

void InputField::OnCancel() { DeactivateInputField(); }

void InputField::OnDeselect() {
    DeactivateInputField();
    Selectable::OnDeselect();
}

void InputField::OnMove(AxisEventData& data) {
    if (focused) {
        data.used = true; // arrows stay in the field while editing
        return;
    }
    Selectable::OnMove(data);
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Update() {
    Selectable::Update();
    if (!focused) return;
    bool changed = Append(Input::InputString());
    if (Input::GetKeyDown(Key::Backspace) && !text.empty()) {
        // UTF-8 continuation bytes (10xxxxxx) are stepped over, then the lead byte goes too: a
        // 3-byte character at the end moves end back by 2 and the resize removes all 3.
        std::size_t end = text.size();
        while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) --end;
        text.resize(end > 0 ? end - 1 : 0);
        changed = true;
    }
    // One event covers everything typed and erased in this update.
    if (changed) Apply(true);
}

} // namespace Host::UI
