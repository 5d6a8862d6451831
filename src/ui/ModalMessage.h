#pragma once

#include <functional>
#include <string>

#include "ui/ModalConfirm.h"
#include "ui/ModalUI.h"

namespace Quillora::Player::UI {

class UiText;

// The message view: a caption, a message and an OK button, placed once in the layer and filled by
// every message request. Like every modal view, it keeps a shown flag, binds its fixed texts to the
// text table before it first shows, and its button runs the action the current request stored.
class ModalMessage : public ModalView {
public:
    UiText* _message = nullptr;
    UiText* _caption = nullptr;
    UiText* _buttonText = nullptr;

    // The caption's text (empty for none); the caption shows only when there is one.
    void SetCaption(const std::string& caption);
    void SetMessage(const std::string& text);
    // The OK button.
    void OnOK();

    std::function<void()> okAction;

protected:
    void Localize() override;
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
