#pragma once

#include <memory>
#include <string>

#include "host/core/Component.h"

namespace Quillora::Player {
class RichText;
}

namespace Quillora::Player::UI {

class UiElement;
class UiImage;
class UiText;
class UiSizeFitter;
class UiLayoutGroup;

// The dialogue box: a text panel with a speaker box above it, a typewriter that reveals the line at
// a fixed number of characters per second (the rest already laid out, transparent, so nothing moves
// while it types), a second text widget for Japanese with its own wrapping and font fit, the auto
// buttons, a ready-for-tap icon and a close button.
class GameTextUI : public Host::Component {
public:
    static constexpr int JpReferenceFontSize = 16;
    static constexpr char32_t JpReferenceCharacter = U'\u3042';

    // ---- Scene fields ----
    UiElement* _speakerBox = nullptr; // its width is the widest the speaker background may grow
    UiImage* _textBg = nullptr;
    UiImage* _speakerBg = nullptr; // carries a size fitter and a layout group
    UiText* _speaker = nullptr;
    UiText* _text = nullptr;
    UiText* _textJp = nullptr;
    int _jpCharsPerLine = 18;
    UiElement* _autoOnBtn = nullptr;
    UiElement* _autoOffBtn = nullptr;
    UiElement* _readyIcon = nullptr;
    bool UseTypeAnimation = true;

    // ---- Code fields ----
    float typingSpeed = 100; // characters per second
    float typingTime = 0;
    float backgroundAlpha = 1;
    float jpReferenceWidth = 0;
    // The speaker background's width as designed, measured once for every box.
    static inline float speakerMinWidth = 0;

    GameTextUI();
    ~GameTextUI() override;

    // Hiding a box whose text is typing completes the text first.
    void SetVisible(bool visible);
    void SetSpeaker(const std::string& name);
    // Drops a text still typing; starts typing the new one (or shows it whole without animation).
    void SetText(const std::string& text);
    // False when no text is typing; else shows the whole text and ends the typing.
    bool CompleteText();
    bool IsTyping() const { return typewriter != nullptr; }
    void SetBackgroundAlpha(float alpha);
    void SetAutoIndicator(bool on);
    void SetReadyIcon(bool on);
    void SetJapaneseText(bool on);
    bool IsJapaneseText() const;
    UiText* ActiveText() const;
    // Sizes the speaker background to the name, between its designed width and the box's.
    void FitSpeakerBox();

    // The auto buttons: turn auto mode on or off (the dialogue module answers with the indicator).
    void OnAutoBtn();
    // The close button: asks the dialogue module to hide the box while the story runs.
    void OnCloseBtn();

    // Advances the typewriter (every frame while the box is active).
    void StepTypewriter(float deltaTime);

protected:
    void Update() override;

private:
    std::unique_ptr<RichText> typewriter;
    UiSizeFitter* fitter = nullptr;
    UiLayoutGroup* layoutGroup = nullptr;
    bool lookedUp = false;
};

} // namespace Quillora::Player::UI
