#pragma once

#include <functional>
#include <string>

#include "host/core/Component.h"
#include "ui/ModalUI.h"

namespace Quillora::Player::UI {

class UiText;

// The message view: a caption, a message and an OK button, placed once in the layer and filled by
// every message request. Like every modal view, it keeps a shown flag, binds its fixed texts to the
// text table when it starts, and its button runs the action the current request stored.
class ModalMessage : public Host::Component {
public:
    UiText* _message = nullptr;
    UiText* _caption = nullptr;
    UiText* _buttonText = nullptr;

    // The caption's text (empty for none); the caption shows only when there is one.
    void SetCaption(const std::string& caption);
    void SetMessage(const std::string& text);
    // The OK button.
    void OnOK();
    void SetVisible(bool visible);
    bool IsShown() const { return shown; }

    std::function<void()> okAction;

protected:
    void Start() override;

private:
    bool shown = false;
};

// A message request: shows its caption and text in the message view; the back key presses OK.
class MessageModal : public IModal {
public:
    MessageModal(ModalMessage* view, std::string caption, std::string text, std::function<void()> onOk)
        : view(view), caption(std::move(caption)), text(std::move(text)), onOk(std::move(onOk)) {}
    void Show() override;
    void Hide() override;
    void Cancel() override;

private:
    ModalMessage* view;
    std::string caption;
    std::string text;
    std::function<void()> onOk;
};

} // namespace Quillora::Player::UI
