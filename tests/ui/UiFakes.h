/*
 * Provides fake interface elements that keep their state in public fields, so a test can prepare
 * what the logic reads and inspect what it wrote. Setters only store and getters only return,
 * apart from a text's history and measured width and an image's rectangle, which are worked out
 * from other fields. MakeElement puts a fake on its own object, and FakeDialogueBox uses it to
 * build and connect a whole GameTextUI.
 */
#pragma once

#include <string>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "ui/GameTextUI.h"
#include "ui/UiElements.h"

namespace Quillora::Testing {

// Elements with plain fields, for tests of the interface logic without a canvas. A fake text is
// as wide as its characters times its font size times `charWidth`.
struct FakeElement : Player::UI::UiElement {
    // Size and rectangle are independent here: SetSizeDelta({50, 40}) leaves GetRect() 100 wide. A
    // test that needs another rectangle writes `rect` itself.
    Host::Vec2 sizeDelta{100, 40};
    Host::Rect rect{0, 0, 100, 40};
    Host::Vec2 GetSizeDelta() const override { return sizeDelta; }
    void SetSizeDelta(Host::Vec2 s) override { sizeDelta = s; }
    Host::Rect GetRect() override { return rect; }
};

struct FakeText : Player::UI::UiText {
    std::string text;
    // The limits are only reported: switching best fit on does not change `fontSize`.
    int fontSize = 20, minSize = 10, maxSize = 30;
    bool bestFit = false;
    float charWidth = 0.5f;
    Host::Vec2 sizeDelta{300, 40};
    Host::Rect rect{0, 0, 300, 40};
    std::vector<std::string> history; // every text set
    Host::Vec2 GetSizeDelta() const override { return sizeDelta; }
    void SetSizeDelta(Host::Vec2 s) override { sizeDelta = s; }
    Host::Rect GetRect() override { return rect; }
    const std::string& GetText() const override { return text; }
    // Setting the same text twice gives two history entries, while writing to `text` directly
    // gives none.
    void SetText(std::string_view t) override {
        text = t;
        history.push_back(text);
    }
    int GetFontSize() const override { return fontSize; }
    void SetFontSize(int s) override { fontSize = s; }
    bool IsBestFit() const override { return bestFit; }
    void SetBestFit(bool on) override { bestFit = on; }
    int BestFitMinSize() const override { return minSize; }
    int BestFitMaxSize() const override { return maxSize; }
    float PreferredWidth() override {
        std::size_t n = 0;
        // Skips UTF-8 continuation bytes (10xxxxxx), so it counts code points: two kana are six
        // bytes but count as 2, which at size 20 makes 2 x 20 x 0.5 = 20. A line break counts as a
        // character too.
        for (unsigned char c : text) n += (c & 0xC0) != 0x80;
        return static_cast<float>(n) * static_cast<float>(fontSize) * charWidth;
    }
};

struct FakeImage : Player::UI::UiImage {
    Host::Color color{1, 1, 1, 1};
    Host::Vec2 sizeDelta{80, 30};
    Host::Vec2 GetSizeDelta() const override { return sizeDelta; }
    void SetSizeDelta(Host::Vec2 s) override { sizeDelta = s; }
    // Unlike the other fakes, the rectangle follows the size, so a resize shows here at once.
    Host::Rect GetRect() override { return {0, 0, sizeDelta.x, sizeDelta.y}; }
    Host::Color GetColor() const override { return color; }
    void SetColor(Host::Color c) override { color = c; }
};

struct FakeFitter : Player::UI::UiSizeFitter {
    bool fitting = true;
    bool IsFitting() const override { return fitting; }
    void SetFitting(bool on) override { fitting = on; }
};

struct FakeGroup : Player::UI::UiLayoutGroup {
    float left = 5, right = 7;
    float PaddingLeft() const override { return left; }
    float PaddingRight() const override { return right; }
};

// A fake element on its own object under parent.
template <class T>
T* MakeElement(Host::GameObject* parent, const std::string& name) {
    // The local reference ends on return, so the raw pointer handed back stays usable only as long
    // as the parent keeps the object.
    auto object = Host::GameObject::Create(name, parent);
    return object->AddComponent<T>();
}

// A dialogue box of fake elements: text 300 wide, speaker box 200 wide, speaker background 80
// wide as designed with 5 + 7 padding; a fake text is 0.5 x font size per character wide.
struct FakeDialogueBox {
    Host::TestLoop loop{0.01f};
    std::shared_ptr<Host::GameObject> object = Host::GameObject::Create("TextBox");
    Player::UI::GameTextUI* box = object->AddComponent<Player::UI::GameTextUI>();
    FakeElement* speakerBox = MakeElement<FakeElement>(object.get(), "SpeakerBox");
    FakeImage* textBg = MakeElement<FakeImage>(object.get(), "TextBg");
    // Fields are initialised in the order they are declared: `speakerBox`, then this one under it,
    // then `speaker` under this one. Moving one up would read a pointer not yet set.
    FakeImage* speakerBg = MakeElement<FakeImage>(speakerBox->GetGameObject(), "SpeakerBg");
    FakeText* speaker = MakeElement<FakeText>(speakerBg->GetGameObject(), "Speaker");
    FakeText* text = MakeElement<FakeText>(object.get(), "Text");
    FakeText* textJp = MakeElement<FakeText>(object.get(), "TextJp");
    FakeElement* autoOn = MakeElement<FakeElement>(object.get(), "AutoOn");
    FakeElement* autoOff = MakeElement<FakeElement>(object.get(), "AutoOff");
    FakeElement* ready = MakeElement<FakeElement>(object.get(), "Ready");
    FakeFitter* fitter;
    FakeDialogueBox() {
        // A static shared by all boxes, cleared here and in the destructor so that a width left by
        // one test does not reach the next.
        Player::UI::GameTextUI::speakerMinWidth = 0;
        speakerBox->rect.width = 200;
        // The fitter and the group sit on the background's own object, not on a child.
        fitter = speakerBg->GetGameObject()->AddComponent<FakeFitter>();
        speakerBg->GetGameObject()->AddComponent<FakeGroup>();
        box->_speakerBox = speakerBox;
        box->_textBg = textBg;
        box->_speakerBg = speakerBg;
        box->_speaker = speaker;
        box->_text = text;
        box->_textJp = textJp;
        box->_autoOnBtn = autoOn;
        box->_autoOffBtn = autoOff;
        box->_readyIcon = ready;
        // Comes after the wiring, so both text elements are in place when the language is chosen.
        box->SetJapaneseText(false);
    }
    ~FakeDialogueBox() { Player::UI::GameTextUI::speakerMinWidth = 0; }
};


} // namespace Quillora::Testing
