#pragma once

#include <functional>
#include <string>

#include "host/core/Component.h"
#include "ui/ModalUI.h"

namespace Quillora::Player::UI {

class UiElement;
class UiText;

// What every modal view does: it is placed once and reused by every request, keeps a shown flag,
// and shows that flag again when it starts. Its texts are bound to the text table once, before it
// first shows (a view shown for the first time renders that frame, before its Start).
class ModalView : public Host::Component {
public:
    void SetVisible(bool visible);
    bool IsShown() const { return shown; }
    // Binds the text of the button's child object "Text" to the text table.
    static void LocalizeButton(UiElement* button);

protected:
    // Binds the view's texts to the text table; run once, by LocalizeOnce.
    virtual void Localize() {}
    void LocalizeOnce();
    void Start() override;
    bool shown = false;

private:
    bool localized = false;
};

// The yes/no view: a caption, a message and the confirm and cancel buttons.
class ModalConfirm : public ModalView {
public:
    UiText* _message = nullptr;
    UiText* _caption = nullptr;
    UiText* _confirmText = nullptr;
    UiText* _cancelText = nullptr;
    std::function<void(bool)> resultAction;

    // The caption's text (empty for none); the caption shows only when there is one.
    void SetCaption(const std::string& caption);
    void SetMessage(const std::string& text);
    void OnOK();
    void OnCancel();

protected:
    void Localize() override;
};

// A yes/no request: the back key answers no.
class ConfirmModal : public IModal {
public:
    ConfirmModal(ModalConfirm* view, std::string caption, std::string text, std::function<void(bool)> onResult)
        : view(view), caption(std::move(caption)), text(std::move(text)), onResult(std::move(onResult)) {}
    void Show() override;
    void Hide() override;
    void Cancel() override;

private:
    ModalConfirm* view;
    std::string caption;
    std::string text;
    std::function<void(bool)> onResult;
};

} // namespace Quillora::Player::UI
