#include <gtest/gtest.h>

#include <vector>

#include "host/ui/Dropdown.h"
#include "host/ui/InputField.h"
#include "host/ui/Slider.h"
#include "UiSupport.h"

namespace Quillora::Testing {
namespace {

using namespace Host::UI;
using Host::Input;
using Host::Vec2;

class ControlsTest : public UiTest {
protected:
    static Vec2 At(float x, float y) { return {32 + x, 32 + y}; }
};

TEST_F(ControlsTest, SliderFollowsThePointerStepsByKeysAndShowsItsFill) {
    // A 40 px track from x -20 to 20 with a fill area and a handle area covering it.
    auto* track = AddImage("Slider", nullptr, {0.3f, 0.3f, 0.3f, 1}, -20, -4, 40, 8);
    auto* slider = track->GetGameObject()->AddComponent<Slider>();
    auto* fillArea = RectTransform::Create("Fill Area", track->GetGameObject());
    fillArea->Stretch();
    auto* fill = RectTransform::Create("Fill", fillArea);
    fill->GetGameObject()->AddComponent<Image>();
    auto* handleArea = RectTransform::Create("Handle Area", track->GetGameObject());
    handleArea->Stretch();
    auto* handle = RectTransform::Create("Handle", handleArea);
    handle->SetSizeDelta({4, 0});
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    slider->SetRange(0, 100);
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    loop->Tap(At(10, 0)); // three quarters along
    loop->Step();
    EXPECT_FLOAT_EQ(slider->GetValue(), 75);
    EXPECT_FLOAT_EQ(fill->GetAnchorMax().x, 0.75f);
    EXPECT_FLOAT_EQ(handle->GetGameObject()->GetPosition().x, 10);
    // A drag past the end stops at the maximum.
    Input::QueuePointer(true, At(0, 0));
    loop->Step();
    Input::QueuePointerMove(At(35, 0));
    loop->Step();
    Input::QueuePointer(false, At(35, 0));
    loop->Step();
    EXPECT_FLOAT_EQ(slider->GetValue(), 100);
    // Arrows step a tenth of the range while it is selected; whole numbers round.
    loop->PressKey(Host::Key::Left);
    loop->Step();
    EXPECT_FLOAT_EQ(slider->GetValue(), 90);
    slider->SetRange(0, 3, true);
    EXPECT_FLOAT_EQ(slider->GetValue(), 3);
    slider->SetNormalizedValue(0.4f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 1);
    heard.clear();
    slider->SetValueWithoutNotify(2);
    slider->SetValue(2);
    slider->SetValue(0.0f / 0.0f); // NaN changes nothing
    EXPECT_TRUE(heard.empty());
    EXPECT_FLOAT_EQ(slider->GetValue(), 2);
}

TEST_F(ControlsTest, TogglesFlipAndGroupsKeepOneOn) {
    auto* groupObject = RectTransform::Create("Tabs", canvasRect);
    auto* group = groupObject->GetGameObject()->AddComponent<ToggleGroup>();
    Toggle* tabs[3];
    Image* checks[3];
    std::vector<std::string> heard;
    for (int i = 0; i < 3; ++i) {
        std::string name = "Tab" + std::to_string(i);
        auto* image = AddImage(name, groupObject->GetGameObject(), {1, 1, 1, 1}, -30 + 20.0f * static_cast<float>(i), -5, 18, 10);
        tabs[i] = image->GetGameObject()->AddComponent<Toggle>();
        checks[i] = AddImage("Check", image->GetGameObject(), {0, 1, 0, 1}, 0, 0, 4, 4);
        checks[i]->SetRaycastTarget(false);
        tabs[i]->SetGraphic(checks[i]);
        tabs[i]->SetGroup(group);
        tabs[i]->onValueChanged.AddListener([&heard, name](bool on) { heard.push_back(name + (on ? "+" : "-")); });
    }
    tabs[0]->SetIsOn(true);
    EXPECT_TRUE(checks[0]->IsEnabled());
    EXPECT_FALSE(checks[1]->IsEnabled());
    struct Tap {
        int tab;
        int on; // the tab on afterwards
    } taps[] = {{1, 1}, {1, 1}, {2, 2}, {0, 0}};
    for (const auto& t : taps) {
        loop->Tap(At(-21 + 20.0f * static_cast<float>(t.tab), 0));
        loop->Step();
        EXPECT_EQ(group->ActiveToggle(), tabs[t.on]);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(checks[i]->IsEnabled(), i == t.on);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"Tab0+", "Tab0-", "Tab1+", "Tab1-", "Tab2+", "Tab2-", "Tab0+"}));
    // Allowed to switch off, the last one goes off too; a toggle outside a group just flips.
    group->allowSwitchOff = true;
    tabs[0]->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());
    tabs[2]->SetGroup(nullptr);
    tabs[2]->SetIsOn(true);
    tabs[1]->SetIsOn(true);
    EXPECT_TRUE(tabs[2]->IsOn());
}

TEST_F(ControlsTest, InputFieldTypesWithinLimitAndFilter) {
    auto* box = AddImage("Name", nullptr, {1, 1, 1, 1}, -30, -6, 60, 12);
    auto* field = box->GetGameObject()->AddComponent<InputField>();
    auto* text = RectTransform::Create("Text", box->GetGameObject())->GetGameObject()->AddComponent<Text>();
    text->GetRectTransform()->Stretch();
    text->SetRaycastTarget(false);
    auto* hint = RectTransform::Create("Placeholder", box->GetGameObject())->GetGameObject()->AddComponent<Text>();
    hint->GetRectTransform()->Stretch();
    hint->SetRaycastTarget(false);
    hint->SetText("Your name");
    field->SetTextComponent(text);
    field->SetPlaceholder(hint);
    field->characterLimit = 5;
    // Letters and digits only, as a name field wants.
    field->onValidateInput = [](const std::string&, char32_t c) -> char32_t {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x3040;
        return letter ? c : 0;
    };
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });

    Input::QueueText("ignored"); // not focused yet
    loop->Step();
    EXPECT_EQ(field->GetText(), "");
    loop->Tap(At(0, 0));
    loop->Step();
    ASSERT_TRUE(field->IsFocused());
    Input::QueueText("Ab c!");
    loop->Step();
    EXPECT_EQ(field->GetText(), "Abc");
    EXPECT_EQ(text->GetText(), "Abc");
    EXPECT_FALSE(hint->IsEnabled());
    Input::QueueText("日本語");
    loop->Step();
    EXPECT_EQ(field->GetText(), "Abc日本"); // five units
    loop->PressKey(Host::Key::Backspace);
    loop->Step();
    EXPECT_EQ(field->GetText(), "Abc日");
    loop->PressKey(Host::Key::Left); // stays in the field
    loop->Step();
    EXPECT_TRUE(field->IsFocused());
    loop->PressKey(Host::Key::Return);
    loop->Step();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Abc日"}));
    field->SetText("<b>too long</b>");
    EXPECT_EQ(text->GetText(), "<b>to");
    field->SetText("");
    EXPECT_TRUE(hint->IsEnabled());
    // A click elsewhere ends an edit too.
    loop->Tap(At(0, 0));
    loop->Step();
    loop->Tap(At(0, 25));
    loop->Step();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended.size(), 2u);
    field->onEndEdit.RemoveAllListeners(); // the list dies before the scene does
}

TEST_F(ControlsTest, DropdownOpensChoosesAndCloses) {
    auto* box = AddImage("Language", nullptr, {1, 1, 1, 1}, -30, 10, 60, 10);
    auto* dropdown = box->GetGameObject()->AddComponent<Dropdown>();
    auto* caption = RectTransform::Create("Label", box->GetGameObject())->GetGameObject()->AddComponent<Text>();
    caption->GetRectTransform()->Stretch();
    caption->SetRaycastTarget(false);
    dropdown->SetCaptionText(caption);
    dropdown->itemHeight = 8;
    dropdown->maxVisibleItems = 4;
    std::vector<int> heard;
    dropdown->onValueChanged.AddListener([&](int v) { heard.push_back(v); });
    dropdown->SetOptions({"English", "Deutsch", "日本語", "Français", "Español", "Italiano"});
    dropdown->SetValueWithoutNotify(0);
    EXPECT_EQ(caption->GetText(), "English");

    loop->Tap(At(0, 15));
    loop->Step();
    ASSERT_TRUE(dropdown->IsExpanded());
    // Below the control, four items high; the chosen one has the keyboard.
    RectTransform* panel = RectTransform::Of(dropdown->GetList());
    EXPECT_FLOAT_EQ(panel->WorldRect().YMax(), 10);
    EXPECT_FLOAT_EQ(panel->Height(), 32);
    EXPECT_EQ(events->GetCurrentSelectedGameObject()->GetName(), "Item 0");
    loop->Tap(At(0, 10 - 8 * 2 - 4)); // the third item
    loop->Step();
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->GetValue(), 2);
    EXPECT_EQ(caption->GetText(), "日本語");

    // Keys: open, move down, choose; Escape and a press outside close without a choice.
    loop->PressKey(Host::Key::Return);
    loop->Step();
    ASSERT_TRUE(dropdown->IsExpanded());
    EXPECT_EQ(events->GetCurrentSelectedGameObject()->GetName(), "Item 2");
    loop->PressKey(Host::Key::Down);
    loop->Step();
    loop->PressKey(Host::Key::Return);
    loop->Step();
    EXPECT_EQ(dropdown->GetValue(), 3);
    loop->Tap(At(0, 15));
    loop->Step();
    loop->Tap(At(28, -28));
    loop->Step();
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(heard, (std::vector<int>{2, 3}));
    dropdown->SetOptions({});
    EXPECT_EQ(dropdown->GetValue(), -1);
    EXPECT_EQ(caption->GetText(), "");
    dropdown->onValueChanged.RemoveAllListeners();
}

} // namespace
} // namespace Quillora::Testing
