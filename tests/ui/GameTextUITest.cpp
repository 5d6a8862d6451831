#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "player/text/LineBreaker.h"
#include "player/text/RichText.h"
#include "ui/GameTextUI.h"
#include "ui/UiFakes.h"

using namespace Quillora::Player;
using namespace Quillora::Player::UI;
using namespace Quillora::Testing;

namespace {

using Box = FakeDialogueBox;

} // namespace

TEST(GameTextUI, TypesAHundredCharactersASecondAtExactFrameSteps) {
    Box b;
    b.box->SetText("Hello <b>world</b>"); // 11 visible characters
    EXPECT_EQ(b.text->text, "");
    EXPECT_TRUE(b.box->IsTyping());
    RichText rich("Hello <b>world</b>");
    struct Step {
        float dt;
        int visible;
    };
    // Steps of binary fractions of a second, so the sums are exact: 1/64 s is 1.5625 characters,
    // truncated; the sum of the steps counts, not each one.
    const Step steps[] = {{1 / 64.f, 1}, {1 / 64.f, 3}, {2 / 64.f, 6}, {0.0f, 6}, {2 / 64.f, 9}};
    for (const Step& s : steps) {
        b.box->StepTypewriter(s.dt);
        SCOPED_TRACE(b.box->typingTime);
        EXPECT_EQ(b.text->text, rich.TypewriterText(s.visible));
        EXPECT_TRUE(b.box->IsTyping());
    }
    b.box->StepTypewriter(1 / 32.f); // 12.5 characters: done
    EXPECT_EQ(b.text->text, "Hello <b>world</b>");
    EXPECT_FALSE(b.box->IsTyping());
    EXPECT_FALSE(b.box->CompleteText()); // nothing typing: false, nothing changes
    EXPECT_EQ(b.text->text, "Hello <b>world</b>");
}

TEST(GameTextUI, NewTextDropsTheTypingOneAndHidingCompletesIt) {
    Box b;
    b.box->SetText("First line");
    b.box->StepTypewriter(0.03f);
    b.box->SetText("Second"); // dropped, not completed
    EXPECT_EQ(b.text->history, (std::vector<std::string>{"", RichText("First line").TypewriterText(3), ""}));
    b.box->SetVisible(false);
    EXPECT_EQ(b.text->text, "Second");
    EXPECT_FALSE(b.object->ActiveSelf());
    b.box->SetText("While hidden");
    b.loop.Step(); // nothing types while the box is hidden
    EXPECT_EQ(b.text->text, "");
    b.box->SetVisible(true);
    b.loop.Step();
    b.loop.Step();
    EXPECT_NE(b.text->text, "");
    EXPECT_TRUE(b.box->CompleteText());
    EXPECT_EQ(b.text->text, "While hidden");

    b.box->UseTypeAnimation = false;
    b.box->SetText("At once");
    EXPECT_EQ(b.text->text, "At once");
    EXPECT_FALSE(b.box->IsTyping());
    b.box->SetText("");
    EXPECT_EQ(b.text->text, "");
}

TEST(GameTextUI, SpeakerBoxFitsTheNameBetweenItsDesignedWidthAndTheBox) {
    struct Case {
        const char* name;
        bool boxShown;
        bool fitting;
        float width; // the background's width when the fitter is off
        bool bestFit;
    };
    // At the best-fit maximum of 30, a character is 15 wide; padding 12; designed width 80, box 200.
    const Case cases[] = {
        {"", false, true, 80, false},
        {"Al", true, false, 80, true},          // 42 < 80: the designed width
        {"Mara Vell", true, true, 80, false},   // 147: the fitter sizes it
        {"Postmistress of the Harbour", true, false, 200, true}, // wider than the box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box b;
        b.box->SetSpeaker(c.name);
        EXPECT_EQ(b.speakerBox->IsActive(), c.boxShown);
        if (!c.boxShown) continue;
        EXPECT_EQ(b.speaker->fontSize, 30);
        EXPECT_EQ(b.fitter->fitting, c.fitting);
        EXPECT_EQ(b.speaker->bestFit, c.bestFit);
        if (!c.fitting) {
            EXPECT_EQ(b.speakerBg->sizeDelta, (Host::Vec2{c.width, 30}));
        }
    }
    Box b;
    b.box->SetSpeaker("Mara Vell");
    EXPECT_EQ(b.speaker->text, "Mara\xC2\xA0Vell"); // one name, never broken
    EXPECT_EQ(GameTextUI::speakerMinWidth, 80);
    b.speakerBg->sizeDelta.x = 150; // measured once, for every box
    b.box->SetSpeaker("Al");
    EXPECT_EQ(b.speakerBg->sizeDelta.x, 80);
}

TEST(GameTextUI, JapaneseModeDropsTagsWrapsAndFitsTheFont) {
    Box b;
    b.box->SetJapaneseText(true);
    EXPECT_TRUE(b.box->IsJapaneseText());
    EXPECT_FALSE(b.text->IsActive());
    b.textJp->rect.width = 360; // the reference line at 16 is 18 x 8 = 144 wide
    b.textJp->maxSize = 60;
    const std::string line = "<b>あいうえおかきくけこさしすせそたちつてとなにぬねの</b>";
    b.box->SetText(line);
    EXPECT_FLOAT_EQ(b.box->jpReferenceWidth, 144);
    EXPECT_EQ(b.textJp->fontSize, 40); // 360 x 16 / 144
    EXPECT_TRUE(b.box->CompleteText());
    EXPECT_EQ(b.textJp->text, LineBreaker::Wrap("あいうえおかきくけこさしすせそたちつてとなにぬねの", 18));
    EXPECT_EQ(b.textJp->text.find('<'), std::string::npos);

    b.textJp->rect.width = 10000; // clamped to the best-fit range
    b.box->SetText("あ");
    EXPECT_EQ(b.textJp->fontSize, 60);
    b.textJp->rect.width = 0;
    b.box->SetText("あ");
    EXPECT_EQ(b.textJp->fontSize, 10);
}

TEST(GameTextUI, AReferenceLineThatCannotBeMeasuredKeepsTheSize) {
    Box b;
    b.box->SetJapaneseText(true);
    b.textJp->charWidth = 0; // measures 0
    b.textJp->rect.width = std::numeric_limits<float>::quiet_NaN();
    b.box->SetText("あいう");
    EXPECT_EQ(b.textJp->fontSize, 16); // the reference size, kept
    b.textJp->charWidth = 0.5f;
    b.box->jpReferenceWidth = 144;
    b.box->SetText("あいう"); // a NaN rect width: 0, then the best-fit minimum
    EXPECT_EQ(b.textJp->fontSize, 10);
}

TEST(GameTextUI, IndicatorsAndBackgroundAlpha) {
    Box b;
    b.box->SetAutoIndicator(true);
    EXPECT_TRUE(b.autoOn->IsActive());
    EXPECT_FALSE(b.autoOff->IsActive());
    b.box->SetAutoIndicator(false);
    EXPECT_FALSE(b.autoOn->IsActive());
    EXPECT_TRUE(b.autoOff->IsActive());
    b.box->SetReadyIcon(false);
    EXPECT_FALSE(b.ready->IsActive());
    const std::pair<float, float> alphas[] = {{1.7f, 1}, {-0.2f, 0}, {0.6f, 0.6f},
                                              {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (auto [given, kept] : alphas) {
        b.box->SetBackgroundAlpha(given);
        EXPECT_FLOAT_EQ(b.box->backgroundAlpha, kept);
        EXPECT_FLOAT_EQ(b.textBg->color.a, kept);
        EXPECT_FLOAT_EQ(b.speakerBg->color.a, kept);
    }
}
