#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/render/Texture.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Slider.h"
#include "ui/ModalConfirm.h"
#include "ui/ModalUI.h"
#include "ui/UiElements.h"

namespace Quillora::Player::UI {

using StringResult = std::function<void(std::optional<std::string>)>;

// The list view: a caption, a dropdown of items and OK; close and back answer no item.
class ModalList : public ModalView {
public:
    Host::UI::Dropdown* _dropDown = nullptr;
    UiText* _message = nullptr;
    UiText* _buttonText = nullptr;
    UiElement* _closeBtn = nullptr;
    UiElement* _backBtn = nullptr;
    StringResult callback;
    bool cancelable = true;
    std::vector<std::string> items;

    void OnOK();
    void OnClose();

protected:
    void Start() override;
};

// The text input view: letters and digits of any script only, at most `limit` code points.
class ModalInput : public ModalView {
public:
    Host::UI::InputField* _inputField = nullptr;
    UiText* _message = nullptr;
    UiText* _buttonText = nullptr;
    UiElement* _closeBtn = nullptr;
    UiElement* _backBtn = nullptr;
    StringResult callback;
    bool cancelable = true;
    int limit = 0; // code points; 0 for none

    // Replaces the field's text, cut to the limit.
    void SetText(const std::string& text);
    void OnOK();
    void OnClose();
    // The filter every typed, pasted or composed character goes through: a letter or a digit
    // by its Unicode category, within the limit; 0 rejects it.
    static bool IsNameCharacter(char32_t c);
    char32_t Validate(const std::string& text, char32_t c) const;

protected:
    void Start() override;
};

class ModalPrize : public ModalView {
public:
    UiText* _message = nullptr;
    UiText* _caption = nullptr;
    UiText* _buttonText = nullptr;
    std::function<void()> callback;
    void OnOK();

protected:
    void Start() override;
};

class ModalNotEnoughRuby : public ModalView {
public:
    UiText* _message = nullptr;
    UiText* _buttonText = nullptr;
    std::function<void(bool)> callback;
    void OnOK();
    void OnClose();

protected:
    void Start() override;
};

class ModalNotEnoughTicket : public ModalNotEnoughRuby {};

// The house-ad banner: the image is as wide as the frame, its height following the texture.
class ModalAd : public ModalView {
public:
    UiElement* _rect = nullptr;
    Host::UI::Image* _image = nullptr;
    std::function<void(bool)> callback;

    void SetVisible(bool visible);
    void SetTexture(const Host::TexturePtr& texture);
    const Host::TexturePtr& Texture() const { return texture; }
    void FitImage();
    void OnOK();
    void OnClose();

private:
    Host::TexturePtr texture;
};

// The review prompt: a row of stars; tapping star k sets it and every star before it.
class ModalReview : public ModalView {
public:
    UiText* _caption = nullptr;
    UiText* _message = nullptr;
    UiText* _submitText = nullptr;
    UiText* _cancelText = nullptr;
    std::vector<Host::UI::Toggle*> _stars;
    std::function<void(int)> callback;

    void SetVisible(bool visible);
    void OnStar(int k);
    int StarsOn() const;
    void OnOK();
    void OnClose();

protected:
    void Start() override;
};

// The requests: each fills its view whenever it is shown.
class ListModal : public IModal {
public:
    ListModal(ModalList* view, std::string caption, std::vector<std::string> items, bool cancelable, StringResult callback)
        : view(view), caption(std::move(caption)), items(std::move(items)), cancelable(cancelable), callback(std::move(callback)) {}
    void Show() override;
    void Hide() override;
    void Cancel() override;

private:
    ModalList* view;
    std::string caption;
    std::vector<std::string> items;
    bool cancelable;
    StringResult callback;
};

class InputModal : public IModal {
public:
    InputModal(ModalInput* view, std::string caption, std::string text, int limit, bool cancelable, StringResult callback)
        : view(view), caption(std::move(caption)), text(std::move(text)), limit(limit), cancelable(cancelable),
          callback(std::move(callback)) {}
    void Show() override;
    void Hide() override;
    void Cancel() override;

private:
    ModalInput* view;
    std::string caption, text;
    int limit;
    bool cancelable;
    StringResult callback;
};

class PrizeModal : public IModal {
public:
    PrizeModal(ModalPrize* view, std::string caption, std::string message, std::function<void()> callback)
        : view(view), caption(std::move(caption)), message(std::move(message)), callback(std::move(callback)) {}
    void Show() override;
    void Hide() override;
    void Cancel() override;

private:
    ModalPrize* view;
    std::string caption, message;
    std::function<void()> callback;
};

class NotEnoughModal : public IModal {
public:
    NotEnoughModal(ModalNotEnoughRuby* view, std::string message, std::function<void(bool)> callback)
        : view(view), message(std::move(message)), callback(std::move(callback)) {}
    void Show() override;
    void Hide() override;
    void Cancel() override;

private:
    ModalNotEnoughRuby* view;
    std::string message;
    std::function<void(bool)> callback;
};

// Owns the banner texture: it is freed when the request goes, answered or not.
class AdModal : public IModal {
public:
    AdModal(ModalAd* view, Host::TexturePtr texture, std::function<void(bool)> callback)
        : view(view), texture(std::move(texture)), callback(std::move(callback)) {
        if (view) liveView = view->Weak<ModalAd>();
    }
    ~AdModal() override;
    void Show() override;
    void Hide() override;
    void Cancel() override;

private:
    ModalAd* view;
    std::weak_ptr<ModalAd> liveView; // the request may outlive its view when the scene goes first
    Host::TexturePtr texture;
    std::function<void(bool)> callback;
};

class ReviewModal : public IModal {
public:
    ReviewModal(ModalReview* view, std::function<void(int)> callback) : view(view), callback(std::move(callback)) {}
    void Show() override;
    void Hide() override;
    void Cancel() override;

private:
    ModalReview* view;
    std::function<void(int)> callback;
};

// The menu's modal stack with one view of each dialog. Every answer closes its entry, runs the
// caller's callback and forgets it, so a second answer runs nothing.
class MenuModalUI : public ModalUI {
public:
    ModalList* _list = nullptr;
    ModalInput* _input = nullptr;
    ModalPrize* _prizeRuby = nullptr;
    ModalNotEnoughRuby* _notEnoughRuby = nullptr;
    ModalNotEnoughTicket* _notEnoughTicket = nullptr;
    ModalReview* _review = nullptr;
    ModalConfirm* _confirm = nullptr;
    ModalAd* _ad = nullptr;

    void ShowList(const std::string& caption, std::vector<std::string> items, StringResult onResult);
    void ShowNameInput(const std::string& caption, const std::string& text, int limit, bool cancelable, StringResult onResult);
    void ShowConfirm(const std::string& caption, const std::string& text, std::function<void(bool)> onResult);
    void ShowLoginBonus(int rubies, std::function<void()> onOK);
    void ShowEpisodeBonus(int rubies, std::function<void()> onOK);
    void ShowNotEnoughRuby(std::optional<std::string> message, std::function<void(bool)> onResult);
    void ShowNotEnoughTicket(std::optional<std::string> message, std::function<void(bool)> onResult);
    void ShowReview(std::function<void(int)> onOK);
    void ShowAd(Host::TexturePtr texture, std::function<void(bool)> onResult);

    // The list request of any stack (the loading layer's too): cancelable or not.
    static void PushList(ModalUI& stack, ModalList* view, const std::string& caption, std::vector<std::string> items,
                         bool cancelable, StringResult onResult);

private:
    void ShowPrize(const std::string& titleKey, const std::string& singularKey, const std::string& pluralKey, int rubies,
                   std::function<void()> onOK);
};

// The text of a key of the text table (the key itself when missing).
std::string TextOf(const std::string& key);

} // namespace Quillora::Player::UI
