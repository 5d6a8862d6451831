/*
 * Runs the dialogue box: it fits the speaker name, prepares the line for the text widget in use
 * and reveals it over time. SetText parses the string and, with animation on, keeps it in
 * typewriter; Update then drives StepTypewriter until the whole line is visible, while
 * CompleteText jumps straight to the end. A non-null typewriter is what counts as typing. The
 * widget is picked by activity, so SetJapaneseText has to come before SetText, which wraps and
 * sizes only for the Japanese widget.
 */
#include "ui/GameTextUI.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "player/engine/Engine.h"
#include "player/modules/Content.h"
#include "player/text/LineBreaker.h"
#include "player/text/RichText.h"
#include "ui/NoBreakText.h"
#include "ui/UiConvert.h"
#include "ui/UiElements.h"

namespace Quillora::Player::UI {

namespace {

// Encodes c as UTF-8 once, in one to three bytes, and repeats those bytes. U+3042 becomes E3 81
// 82, so a count of 18 gives 54 bytes. A count of 0 or less gives an empty string.
std::string Repeat(char32_t c, int count) {
    std::string one;
    if (c < 0x80) one += static_cast<char>(c);
    else if (c < 0x800) one += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    else
        one += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F))};
    std::string out;
    for (int i = 0; i < count; ++i) out += one;
    return out;
}

} // namespace

// Defined here, where RichText is a complete type; the header only forward-declares it, and the
// unique_ptr member needs the full type to destroy it.
GameTextUI::GameTextUI() = default;
GameTextUI::~GameTextUI() = default;

// Falls back to the Japanese widget without checking that it is active or even set, so callers
// test the result for null.
UiText* GameTextUI::ActiveText() const { return _text && _text->IsActive() ? _text : _textJp; }

bool GameTextUI::IsJapaneseText() const { return _textJp && _textJp->IsActive(); }

void GameTextUI::SetVisible(bool visible) {
    auto* object = GetGameObject();
    if (!object) return;
    // Completes first because an inactive box gets no Update, which would leave the line half
    // typed.
    if (object->ActiveSelf() && !visible) CompleteText();
    object->SetActive(visible);
}

void GameTextUI::SetSpeaker(const std::string& name) {
    if (name.empty()) {
        if (_speakerBox) _speakerBox->SetActive(false);
        return;
    }
    if (_speaker) _speaker->SetText(NoBreakText::Apply(name));
    if (_speakerBox) _speakerBox->SetActive(true);
    FitSpeakerBox();
}

void GameTextUI::SetText(const std::string& text) {
    typewriter.reset(); // a text still typing is dropped, not completed
    UiText* active = ActiveText();
    if (text.empty()) {
        if (active) active->SetText({});
        return;
    }
    auto rich = std::make_unique<RichText>(text);
    std::string shown = text;
    if (IsJapaneseText()) {
        // Tags never reach the screen in this mode.
        shown = LineBreaker::Wrap(rich->PlainText(), _jpCharsPerLine);
        rich = std::make_unique<RichText>(shown);
        // Measured on first use and then kept, so _jpCharsPerLine has to be set before the first
        // Japanese line.
        if (jpReferenceWidth < 0.001f) {
            _textJp->SetText(Repeat(JpReferenceCharacter, _jpCharsPerLine));
            _textJp->SetFontSize(JpReferenceFontSize);
            jpReferenceWidth = _textJp->PreferredWidth();
        }
        // So that a line of full-width characters fills the width; an unmeasurable reference keeps
        // the size, and the result stays in the best-fit range.
        const float width = _textJp->GetRect().width;
        if (std::isfinite(jpReferenceWidth) && jpReferenceWidth >= 0.001f) {
            // Text width grows in step with font size: if 18 characters at size 16 measure 288 and
            // the widget is 576 wide, the size is 576 * 16 / 288 = 32.
            const int size = TruncateToInt(width * static_cast<float>(JpReferenceFontSize) / jpReferenceWidth);
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp requires.
            _textJp->SetFontSize(std::clamp(size, _textJp->BestFitMinSize(), std::max(_textJp->BestFitMinSize(), _textJp->BestFitMaxSize())));
        }
    }
    // A typing speed of 0 or less also shows the line whole, since the typewriter would never
    // reach its end.
    if (UseTypeAnimation && typingSpeed > 0) {
        if (active) active->SetText({});
        typewriter = std::move(rich);
        typingTime = 0;
    } else if (active) {
        active->SetText(shown);
    }
}

bool GameTextUI::CompleteText() {
    if (!typewriter) return false;
    // Taken out of the member first, so IsTyping is already false when the full text is set.
    auto done = std::move(typewriter);
    if (UiText* active = ActiveText()) active->SetText(done->TypewriterText(done->VisibleLength()));
    return true;
}

void GameTextUI::StepTypewriter(float deltaTime) {
    if (!typewriter) return;
    typingTime += deltaTime;
    // The count comes from the total time, not from per-frame steps, so fractions of a character
    // are not lost: 0.25 s at 100 per second gives 25.
    const int n = TruncateToInt(typingTime * typingSpeed);
    if (UiText* active = ActiveText()) active->SetText(typewriter->TypewriterText(n));
    if (n >= typewriter->VisibleLength()) typewriter.reset();
}

void GameTextUI::Update() { StepTypewriter(Host::Time::DeltaTime()); }

void GameTextUI::SetBackgroundAlpha(float alpha) {
    // std::clamp would let a NaN through, so it is turned into 0 first.
    backgroundAlpha = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0f, 1.0f);
    for (UiImage* image : {_textBg, _speakerBg}) {
        if (!image) continue;
        Host::Color c = image->GetColor();
        c.a = backgroundAlpha;
        image->SetColor(c);
    }
}

void GameTextUI::SetAutoIndicator(bool on) {
    if (_autoOnBtn) _autoOnBtn->SetActive(on);
    if (_autoOffBtn) _autoOffBtn->SetActive(!on);
}

void GameTextUI::SetReadyIcon(bool on) {
    if (_readyIcon) _readyIcon->SetActive(on);
}

void GameTextUI::SetJapaneseText(bool on) {
    if (_textJp) _textJp->SetActive(on);
    if (_text) _text->SetActive(!on);
}

void GameTextUI::FitSpeakerBox() {
    if (!_speakerBg || !_speaker || !_speakerBox) return;
    // The two components are searched for once; either may be missing, and then its part of the
    // fit is skipped.
    if (!lookedUp) {
        fitter = _speakerBg->GetGameObject()->GetComponent<UiSizeFitter>();
        layoutGroup = _speakerBg->GetGameObject()->GetComponent<UiLayoutGroup>();
        lookedUp = true;
    }
    if (speakerMinWidth <= 0) speakerMinWidth = _speakerBg->GetSizeDelta().x;
    // The name is measured at its largest size with best fit off; otherwise a size shrunk for an
    // earlier long name would distort the width.
    _speaker->SetBestFit(false);
    _speaker->SetFontSize(_speaker->BestFitMaxSize());
    const float h = _speakerBg->GetSizeDelta().y;
    float w = _speaker->PreferredWidth();
    if (layoutGroup) w += layoutGroup->PaddingLeft() + layoutGroup->PaddingRight();
    const float boxWidth = _speakerBox->GetRect().width;
    float width = 0;
    bool fitting = false;
    // With a designed width of 170, a box of 460 and 40 of padding, a 100 wide name gives 140 and
    // gets 170, a 300 wide one gives 340 and is left to the fitter, and a 450 wide one gives 490
    // and is cut to 460.
    if (w > boxWidth) width = boxWidth;
    else if (w < speakerMinWidth) width = speakerMinWidth;
    else fitting = true;
    if (fitter) fitter->SetFitting(fitting);
    if (fitting) return;
    _speakerBg->SetSizeDelta({width, h});
    _speaker->SetBestFit(true); // a long name shrinks to fit the box
}

void GameTextUI::OnAutoBtn() {
    // The off button showing means auto mode is off, so the press asks for on, and the reverse.
    // The buttons are not switched here.
    Engine::SetContentOptions(_autoOffBtn && _autoOffBtn->IsActive(), true, true);
}

void GameTextUI::OnCloseBtn() {
    if (!Engine::IsRunning()) return;
    for (const auto& module : Engine::Modules())
        if (auto* content = dynamic_cast<Content*>(module.get())) {
            content->HideTextBox();
            return;
        }
}

} // namespace Quillora::Player::UI
