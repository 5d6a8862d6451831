/*
 * Shows message requests on one shared view, whose texts and OK action are overwritten by each
 * MessageModal::Show. The OK button and the back key both end in the request's onOk, which has to
 * do the closing itself.
 */
#include "ui/ModalMessage.h"

#include "host/core/GameObject.h"
#include "ui/I18N.h"
#include "ui/UiElements.h"

namespace Quillora::Player::UI {

void ModalMessage::SetCaption(const std::string& caption) {
    if (!_caption) return;
    _caption->SetText(caption);
    _caption->SetActive(!caption.empty());
}

void ModalMessage::SetMessage(const std::string& text) {
    if (_message) _message->SetText(text);
}

void ModalMessage::OnOK() {
    auto action = okAction; // the action may replace itself
    if (action) action();
}

void ModalMessage::Localize() { I18N::Bind(_buttonText); }

void MessageModal::Show() {
    if (!view) return;
    view->SetCaption(caption);
    view->SetMessage(text);
    view->okAction = onOk;
    view->SetVisible(true);
}

void MessageModal::Hide() {
    if (view) view->SetVisible(false);
}

void MessageModal::Cancel() {
    // Copied first, as the callback may release the request that owns it.
    auto action = onOk;
    if (action) action();
}

} // namespace Quillora::Player::UI
