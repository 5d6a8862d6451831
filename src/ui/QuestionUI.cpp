/*
 * Fills and empties the list of choice buttons. AddChoice prepares the text, lets a template make
 * the button under the container and remembers it weakly, since the scene owns it. Adding does not
 * show the list itself; the owner calls SetVisible for that, while Clear both removes the buttons
 * and hides the list.
 */
#include "ui/QuestionUI.h"

#include "host/core/GameObject.h"
#include "player/text/LineBreaker.h"
#include "player/text/RichText.h"
#include "ui/NoBreakText.h"
#include "ui/UiElements.h"

namespace Quillora::Player::UI {

void QuestionChoiceUI::SetText(const std::string& text) {
    if (_choiceText) _choiceText->SetText(text);
    if (auto* object = GetGameObject(); object && !object->ActiveSelf()) object->SetActive(true);
}

void QuestionChoiceUI::SetPrice(const std::string& text) {
    if (_priceText) _priceText->SetText(text);
}

void QuestionChoiceUI::OnClick() {
    auto action = onClick; // the action may clear the list
    if (action) action();
}

void QuestionUI::SetVisible(bool visible) {
    if (auto* object = GetGameObject(); object && object->ActiveSelf() != visible) object->SetActive(visible);
}

void QuestionUI::AddChoice(const std::string& text, int price, std::function<void()> onClick) {
    std::string shown = text;
    // Markup is dropped before wrapping, so tags do not count toward the line length. Spaces
    // become unbreakable afterwards, leaving the line breaks to the wrapper.
    if (japaneseText && _jpCharsPerLine >= 1)
        shown = NoBreakText::Apply(LineBreaker::Wrap(RichText(text).PlainText(), _jpCharsPerLine));
    // A price of 30 takes the premium template; 0 or a negative price takes the normal one.
    const Template& make = price > 0 ? premiumTemplate : normalTemplate;
    QuestionChoiceUI* choice = make && _content ? make(_content) : nullptr;
    if (!choice) return;
    // A template may have placed its copy elsewhere; then it is moved to the end, keeping the
    // buttons in the order added.
    if (auto* object = choice->GetGameObject(); object && object->GetParent() != _content) {
        object->SetParent(_content, false);
        object->SetAsLastSibling();
    }
    choice->SetText(shown);
    choice->onClick = std::move(onClick);
    items.push_back(choice->Weak<QuestionChoiceUI>());
    // Sent for free choices too, where a template without a price text ignores it.
    choice->SetPrice(std::to_string(price));
}

void QuestionUI::Clear() {
    for (const auto& weak : items)
        if (auto item = weak.lock(); item && item->GetGameObject()) {
            // Deactivated first, so the button leaves the screen however soon Destroy takes
            // effect.
            item->GetGameObject()->SetActive(false);
            item->GetGameObject()->Destroy();
        }
    items.clear();
    SetVisible(false);
}

std::vector<QuestionChoiceUI*> QuestionUI::Items() const {
    std::vector<QuestionChoiceUI*> out;
    // Buttons destroyed from outside have expired here and are skipped.
    for (const auto& weak : items)
        if (auto item = weak.lock()) out.push_back(item.get());
    return out;
}

} // namespace Quillora::Player::UI
