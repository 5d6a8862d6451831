/*
 * Puts yes/no requests on a view that outlives them. ConfirmModal::Show copies the request's texts
 * and callback into the view, and OnOK or OnCancel then answers through that copy. Answering does
 * not hide anything here: closing is left to the callback or to the stack that holds the request.
 */
#include "ui/ModalConfirm.h"

#include "host/core/GameObject.h"
#include "ui/I18N.h"
#include "ui/UiElements.h"

namespace Quillora::Player::UI {

// Name of the child of a panel button that holds its caption.
constexpr const char* ButtonTextChild = "Text";

void ModalView::SetVisible(bool visible) {
    if (visible) LocalizeOnce();
    // Stored before the activity changes, because Start replays this flag. A view that starts
    // without having been shown replays false and hides itself.
    shown = visible;
    if (auto* object = GetGameObject(); object && object->ActiveSelf() != visible) object->SetActive(visible);
}

void ModalView::LocalizeOnce() {
    if (localized) return;
    // Set before the call, so a Localize that shows the view again does not bind twice.
    localized = true;
    Localize();
}

void ModalView::Start() {
    LocalizeOnce();
    SetVisible(shown);
}

void ModalView::LocalizeButton(UiElement* button) {
    if (!button || !button->GetGameObject()) return;
    if (Host::GameObject* child = button->GetGameObject()->FindChild(ButtonTextChild))
        I18N::Bind(child->GetComponent<UiText>());
}

void ModalConfirm::SetCaption(const std::string& caption) {
    if (!_caption) return;
    _caption->SetText(caption);
    _caption->SetActive(!caption.empty());
}

void ModalConfirm::SetMessage(const std::string& text) {
    if (_message) _message->SetText(text);
}

void ModalConfirm::OnOK() {
    auto action = resultAction; // the answer may replace it
    if (action) action(true);
}

void ModalConfirm::OnCancel() {
    auto action = resultAction;
    if (action) action(false);
}

void ModalConfirm::Localize() {
    I18N::Bind(_confirmText);
    I18N::Bind(_cancelText);
}

void ConfirmModal::Show() {
    if (!view) return;
    view->SetCaption(caption);
    view->SetMessage(text);
    view->resultAction = onResult;
    view->SetVisible(true);
}

void ConfirmModal::Hide() {
    if (view) view->SetVisible(false);
}

void ConfirmModal::Cancel() {
    // The local copy keeps the callback alive if answering destroys this request.
    auto action = onResult;
    if (action) action(false);
}

} // namespace Quillora::Player::UI
