#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/Component.h"

namespace Host {
class GameObject;
} // namespace Host

namespace Quillora::Player::UI {

class UiText;

// One choice button: its text, its price (the normal template may have no price text) and what a
// press does.
class QuestionChoiceUI : public Host::Component {
public:
    UiText* _choiceText = nullptr;
    UiText* _priceText = nullptr;
    std::function<void()> onClick;

    // Sets the text and shows the button.
    void SetText(const std::string& text);
    void SetPrice(const std::string& text);
    // The button's click.
    void OnClick();
};

// The choice list: a column of buttons under a container, one per choice, copied from a normal
// template for free choices and a premium one (with a price and a currency mark) for priced ones.
class QuestionUI : public Host::Component {
public:
    // Makes a copy of a template under the container (the last child) and answers its choice.
    using Template = std::function<QuestionChoiceUI*(Host::GameObject* content)>;

    Host::GameObject* _content = nullptr;
    Template normalTemplate;
    Template premiumTemplate;
    // Characters per line in Japanese text mode; 0 or less: no wrapping.
    int _jpCharsPerLine = 18;
    bool japaneseText = false;

    void SetVisible(bool visible);
    // Adds a button: the premium template for a price above 0, else the normal one; the price
    // shows as a plain integer.
    void AddChoice(const std::string& text, int price, std::function<void()> onClick);
    // Removes every button and hides the list.
    void Clear();

    // The buttons now shown, in the order added.
    std::vector<QuestionChoiceUI*> Items() const;

private:
    std::vector<std::weak_ptr<QuestionChoiceUI>> items;
};

} // namespace Quillora::Player::UI
