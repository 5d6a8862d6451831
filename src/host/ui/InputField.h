#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Host::UI {

// A one-line text field. A click (or submit while selected) starts editing: typed text is added at
// the end, Backspace removes the last character, Enter ends the edit, as do Escape and a click
// elsewhere. Control characters are dropped; a validator may refuse a character (answer 0) or
// replace it; the character limit counts UTF-16 units (0: none). The text shows in its text
// widget (formatting tags shown as typed), the placeholder while the text is empty.
class InputField : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
public:
    Text* GetTextComponent() const { return textComponent.lock().get(); }
    void SetTextComponent(Text* text);
    Graphic* GetPlaceholder() const { return placeholder.lock().get(); }
    void SetPlaceholder(Graphic* graphic);

    const std::string& GetText() const { return text; }
    // Replaces the text (cut to the limit); listeners hear a change.
    void SetText(std::string_view value);
    void SetTextWithoutNotify(std::string_view value);
    int characterLimit = 0;
    // (text so far, character) -> the character to add, or 0 to refuse it.
    std::function<char32_t(const std::string& text, char32_t c)> onValidateInput;

    UIEvent<const std::string&> onValueChanged;
    // The edit ended (Enter, Escape, focus lost) with this text.
    UIEvent<const std::string&> onEndEdit;

    bool IsFocused() const { return focused; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData&) override;
    void OnSubmit() override;
    void OnCancel() override;
    void OnDeselect() override;
    void OnMove(AxisEventData& data) override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Apply(bool notify);
    // Adds what fits of typed text; true when something was added.
    bool Append(std::string_view typed);

    std::weak_ptr<Text> textComponent;
    std::weak_ptr<Graphic> placeholder;
    std::string text;
    bool focused = false;
};

} // namespace Host::UI
