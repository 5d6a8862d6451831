/*
 * Runs the menu's dialogs as requests on a modal stack. A Show method wraps the caller's callback
 * with Completion, packs texts and callback into a request object and pushes it. When the request
 * is shown, it copies its data and callback into the one shared view of that dialog. A button on
 * the view, or Cancel on the request, then answers through that callback, which closes the stack
 * entry before the caller hears the result. The views are raw pointers that may be null, and a
 * request without a view shows nothing.
 */
#include "ui/menu/MenuModalUI.h"

#include <clocale>
#include <cwctype>
#include <wctype.h>
#include <locale.h>

#include "host/core/Utf.h"
#include "host/render/Sprite.h"
#include "ui/I18N.h"
#include "ui/menu/MenuParts.h"

namespace Quillora::Player::UI {

using namespace MenuParts;

std::string TextOf(const std::string& key) { return I18N::GetText(I18N(key)); }

namespace {

void SetText(UiText* text, const std::string& value) {
    if (text) text->SetText(value);
}

// Callers name the argument types, as in Answer<bool>(callback, true), so that nullopt or a
// literal converts to what the callback takes. The copy also keeps the captured state alive if the
// stored callback is replaced or cleared during the call, as AdModal::Hide does.
template <class... A>
void Answer(const std::function<void(A...)>& callback, A... args) {
    auto copy = callback; // the answer may show the next request on this view
    if (copy) copy(args...);
}

// What every menu request's completion does: close the entry, run the callback once.
template <class... A>
struct Pending {
    // Weak because the request holds the completion, and the completion holds this object; a
    // strong pointer back to the entry could keep the whole chain alive.
    std::weak_ptr<ModalEntry> entry;
    std::function<void(A...)> callback;
};

// Returns the shared state next to the function because the entry does not exist until Push
// returns; the caller stores it in pending->entry afterwards. Copies of the function share one
// Pending, so an answer from the view and a Cancel from the request count as the same answer.
template <class... A>
std::pair<std::shared_ptr<Pending<A...>>, std::function<void(A...)>> Completion(ModalUI& stack,
                                                                                 std::function<void(A...)> callback) {
    auto pending = std::make_shared<Pending<A...>>();
    pending->callback = std::move(callback);
    auto self = stack.Weak<ModalUI>();
    auto done = [self, pending](A... args) {
        // Closing comes first, so a callback that opens another dialog does so after this entry
        // was closed. If the stack is already gone, the callback still runs.
        if (auto stack = self.lock()) stack->CloseModal(pending->entry.lock());
        // Taken out before the call, so an answer that arrives while the callback is running finds
        // nothing left to run.
        auto callback = std::move(pending->callback);
        pending->callback = nullptr; // a second answer invokes nothing
        if (callback) callback(args...);
    };
    return {pending, std::move(done)};
}

// Built once and kept for the life of the process, so character classes do not depend on the
// locale the process has set. If "C.UTF-8" is not available, the plain "C" locale is used, which
// may recognise fewer letters.
locale_t Unicode() {
    static locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return locale;
}

// Counts characters as the limit does, not bytes: "é" as one code point takes two bytes in UTF-8
// but counts as 1.
int CodePoints(const std::string& text) {
    int n = 0;
    Host::Utf::ForEachCodePoint(text, [&](char32_t) { ++n; });
    return n;
}

} // namespace

// ---- views ----

void ModalList::OnOK() {
    std::optional<std::string> item;
    int index = _dropDown ? _dropDown->GetValue() : -1;
    // A missing dropdown leaves the index at -1, and that or an index past the end gives an empty
    // answer. With three items, index 2 answers the last one and index 3 answers nullopt.
    if (index >= 0 && static_cast<std::size_t>(index) < items.size()) item = items[static_cast<std::size_t>(index)];
    Answer<std::optional<std::string>>(callback, item);
}

// A list that is not cancelable ignores close, so the view leaves OK as its only answer.
void ModalList::OnClose() {
    if (cancelable) Answer<std::optional<std::string>>(callback, std::nullopt);
}

void ModalList::Start() {
    I18N::Bind(_buttonText);
    // Passes the current state on instead of hiding outright, so a view shown before its Start
    // stays shown.
    SetVisible(shown);
}

bool ModalInput::IsNameCharacter(char32_t c) {
    // Spaces, punctuation and symbols such as '_' fail this test.
    return ::iswalnum_l(static_cast<wint_t>(c), Unicode()) != 0;
}

// The text is taken as the content before c is added. With a limit of 5, a text of 4 code points
// accepts one more and a text of 5 rejects it.
char32_t ModalInput::Validate(const std::string& text, char32_t c) const {
    if (!IsNameCharacter(c)) return 0;
    if (limit > 0 && CodePoints(text) >= limit) return 0;
    return c;
}

// Applies only the length rule, using the limit set at that moment. With a limit of 3, "añoz"
// becomes "año"; a limit of 0 or less keeps everything.
void ModalInput::SetText(const std::string& text) {
    if (!_inputField) return;
    std::string cut;
    int n = 0;
    Host::Utf::ForEachCodePoint(text, [&](char32_t c) {
        if (limit <= 0 || n < limit) Host::Utf::AppendUtf8(cut, c);
        ++n;
    });
    _inputField->SetText(cut);
}

void ModalInput::OnOK() {
    // An empty field answers an empty string, which differs from the nullopt of a cancelled
    // dialog.
    Answer<std::optional<std::string>>(callback, _inputField ? std::optional(_inputField->GetText()) : std::nullopt);
}

void ModalInput::OnClose() {
    if (cancelable) Answer<std::optional<std::string>>(callback, std::nullopt);
}

void ModalInput::Start() {
    if (_inputField) {
        // The field's own limit counts UTF-16 units; the limit here counts code points.
        _inputField->characterLimit = 0;
        _inputField->onValidateInput = [this](const std::string& text, char32_t c) { return Validate(text, c); };
    }
    I18N::Bind(_buttonText);
    SetVisible(shown);
}

void ModalPrize::OnOK() { Answer<>(callback); }

void ModalPrize::Start() {
    I18N::Bind(_buttonText);
    SetVisible(shown);
}

void ModalNotEnoughRuby::OnOK() { Answer<bool>(callback, true); }
void ModalNotEnoughRuby::OnClose() { Answer<bool>(callback, false); }

void ModalNotEnoughRuby::Start() {
    I18N::Bind(_buttonText);
    // The label may hold a text key or a finished message set by NotEnoughModal::Show. Binding
    // only a known key leaves a finished message as it is.
    if (_message && I18N::HasKey(std::string_view(_message->GetText()))) I18N::Bind(_message);
    SetVisible(shown);
}

// Fits again on each change of visibility, since the height depends on the frame's width at the
// time of the call.
void ModalAd::SetVisible(bool visible) {
    ModalView::SetVisible(visible);
    FitImage();
}

void ModalAd::SetTexture(const Host::TexturePtr& value) {
    texture = value;
    if (_image) {
        // Without a texture the image falls back to black, and FitImage then returns early, so the
        // image keeps its last size.
        const Host::TexturePtr& shown = texture ? texture : Host::Texture::Black();
        _image->SetSprite(Host::Sprite::Create(
            shown, {0, 0, static_cast<float>(shown->Width()), static_cast<float>(shown->Height())}, {0.5f, 0.5f}, 1));
    }
    FitImage();
}

// Keeps the texture's proportions: a frame 900 wide and a texture of 1200 by 600 give a height of
// 900 * 600 / 1200 = 450. The width check prevents a division by zero.
void ModalAd::FitImage() {
    if (!_image || !_rect || !texture || texture->Width() <= 0) return;
    const float width = _rect->GetRect().width;
    const float height = width * static_cast<float>(texture->Height()) / static_cast<float>(texture->Width());
    if (auto* rt = Host::UI::RectTransform::Of(_image->GetGameObject())) rt->SetSizeDelta({width, height});
}

void ModalAd::OnOK() { Answer<bool>(callback, true); }
void ModalAd::OnClose() { Answer<bool>(callback, false); }

void ModalReview::SetVisible(bool visible) {
    ModalView::SetVisible(visible);
    // Clears the stars on hiding, so the next request starts with none lit; ReviewModal::Show
    // relies on this.
    if (!visible) OnStar(-1);
}

// Lights stars 0 to k, so k = 2 lights three and -1 lights none. The listeners come off first
// because SetIsOn could otherwise call back into this method, and they return only once the whole
// row is set.
void ModalReview::OnStar(int k) {
    for (auto* star : _stars) star->onValueChanged.RemoveAllListeners();
    for (int i = 0; i < static_cast<int>(_stars.size()); ++i) _stars[static_cast<std::size_t>(i)]->SetIsOn(i <= k);
    // The toggle's new state is ignored: tapping star 1 while stars 0 to 3 are lit leaves 0 and 1
    // lit, including the one tapped.
    for (int i = 0; i < static_cast<int>(_stars.size()); ++i)
        _stars[static_cast<std::size_t>(i)]->onValueChanged.AddListener([this, i](bool) { OnStar(i); });
}

int ModalReview::StarsOn() const {
    int n = 0;
    for (auto* star : _stars) n += star->IsOn();
    return n;
}

// The count is read before the callback starts, because hiding the view clears the stars.
void ModalReview::OnOK() { Answer<int>(callback, StarsOn()); }
// Closing answers 0, the same value as OK with no star lit.
void ModalReview::OnClose() { Answer<int>(callback, 0); }

void ModalReview::Start() {
    for (UiText* text : {_caption, _message, _submitText, _cancelText}) I18N::Bind(text);
    // This first call also attaches the star listeners.
    OnStar(-1);
    SetVisible(shown);
}

// ---- requests ----

void ListModal::Show() {
    if (!view) return;
    SetText(view->_message, caption);
    // The view keeps the same list that fills the dropdown, so the index chosen there can be
    // turned back into an item in OnOK.
    view->items = items;
    if (view->_dropDown) {
        view->_dropDown->SetOptions(items);
        view->_dropDown->SetValueWithoutNotify(0);
    }
    view->cancelable = cancelable;
    MenuParts::Show(view->_closeBtn, cancelable);
    MenuParts::Show(view->_backBtn, cancelable);
    // The request keeps its own copy for Cancel; both copies lead to the same completion.
    view->callback = callback;
    view->SetVisible(true);
}
void ListModal::Hide() {
    if (view) view->SetVisible(false);
}
// Answers from the request itself, without touching the view. A request that is not cancelable
// gives no answer here.
void ListModal::Cancel() {
    if (cancelable) Answer<std::optional<std::string>>(callback, std::nullopt);
}

void InputModal::Show() {
    if (!view) return;
    SetText(view->_message, caption);
    // The limit must be set before the text, because the view's SetText cuts by it. Showing the
    // request again restores its original text.
    view->limit = limit;
    view->SetText(text);
    view->cancelable = cancelable;
    MenuParts::Show(view->_closeBtn, cancelable);
    MenuParts::Show(view->_backBtn, cancelable);
    view->callback = callback;
    view->SetVisible(true);
}
void InputModal::Hide() {
    if (view) view->SetVisible(false);
}
void InputModal::Cancel() {
    if (cancelable) Answer<std::optional<std::string>>(callback, std::nullopt);
}

void PrizeModal::Show() {
    if (!view) return;
    SetText(view->_caption, caption);
    // An empty caption hides its label.
    if (view->_caption) view->_caption->SetActive(!caption.empty());
    SetText(view->_message, message);
    view->callback = callback;
    view->SetVisible(true);
}
void PrizeModal::Hide() {
    if (view) view->SetVisible(false);
}
// A prize has no refusal, so cancelling runs the same callback as OK.
void PrizeModal::Cancel() { Answer<>(callback); }

// Serves both rubies and tickets, since the ticket view derives from the ruby view.
void NotEnoughModal::Show() {
    if (!view) return;
    SetText(view->_message, message);
    view->callback = callback;
    view->SetVisible(true);
}
void NotEnoughModal::Hide() {
    if (view) view->SetVisible(false);
}
void NotEnoughModal::Cancel() { Answer<bool>(callback, false); }

AdModal::~AdModal() {
    // The weak pointer is asked instead of the raw one, which may dangle by now. The texture is
    // taken off the view only if it is still the one shown there, so a later banner is left alone,
    // and this happens before the texture is destroyed.
    if (auto shown = liveView.lock(); shown && !shown->IsDestroyed() && shown->Texture() == texture) shown->SetTexture(nullptr);
    if (texture) Host::Texture::Destroy(texture);
}
void AdModal::Show() {
    if (!view) return;
    view->SetTexture(texture);
    view->callback = callback;
    view->SetVisible(true);
}
void AdModal::Hide() {
    if (!view) return;
    view->SetTexture(nullptr);
    view->callback = nullptr; // the view keeps nothing of a request that is gone
    view->SetVisible(false);
}
void AdModal::Cancel() { Answer<bool>(callback, false); }

void ReviewModal::Show() {
    if (!view) return;
    view->callback = callback;
    view->SetVisible(true);
}
void ReviewModal::Hide() {
    if (view) view->SetVisible(false);
}
void ReviewModal::Cancel() { Answer<int>(callback, 0); }

// ---- the stack ----

void MenuModalUI::PushList(ModalUI& stack, ModalList* view, const std::string& caption, std::vector<std::string> items,
                           bool cancelable, StringResult onResult) {
    auto [pending, done] = Completion<std::optional<std::string>>(stack, std::move(onResult));
    pending->entry = stack.Push(std::make_shared<ListModal>(view, caption, std::move(items), cancelable, std::move(done)));
}

void MenuModalUI::ShowList(const std::string& caption, std::vector<std::string> items, StringResult onResult) {
    PushList(*this, _list, caption, std::move(items), true, std::move(onResult));
}

void MenuModalUI::ShowNameInput(const std::string& caption, const std::string& text, int limit, bool cancelable,
                                StringResult onResult) {
    auto [pending, done] = Completion<std::optional<std::string>>(*this, std::move(onResult));
    pending->entry = Push(std::make_shared<InputModal>(_input, caption, text, limit, cancelable, std::move(done)));
}

void MenuModalUI::ShowConfirm(const std::string& caption, const std::string& text, std::function<void(bool)> onResult) {
    auto [pending, done] = Completion<bool>(*this, std::move(onResult));
    pending->entry = Push(std::make_shared<ConfirmModal>(_confirm, caption, text, std::move(done)));
}

void MenuModalUI::ShowPrize(const std::string& titleKey, const std::string& singularKey, const std::string& pluralKey,
                            int rubies, std::function<void()> onOK) {
    // Only exactly 1 takes the singular text, which is used as written. Other counts, 0 included,
    // take the plural with the number filled in: "{0} rubies" with 5 gives "5 rubies".
    std::string message = rubies == 1 ? TextOf(singularKey) : FormatCount(TextOf(pluralKey), rubies);
    auto [pending, done] = Completion<>(*this, std::move(onOK));
    pending->entry = Push(std::make_shared<PrizeModal>(_prizeRuby, TextOf(titleKey), message, std::move(done)));
}

void MenuModalUI::ShowLoginBonus(int rubies, std::function<void()> onOK) {
    ShowPrize("LOGIN_BONUS_TITLE", "LOGIN_BONUS_RUBY_MESSAGE", "LOGIN_BONUS_RUBIES_MESSAGE", rubies, std::move(onOK));
}

void MenuModalUI::ShowEpisodeBonus(int rubies, std::function<void()> onOK) {
    ShowPrize("CHAPTER_COMPLETE_BONUS_TITLE", "CHAPTER_COMPLETE_BONUS_RUBY_MESSAGE",
              "CHAPTER_COMPLETE_BONUS_RUBIES_MESSAGE", rubies, std::move(onOK));
}

void MenuModalUI::ShowNotEnoughRuby(std::optional<std::string> message, std::function<void(bool)> onResult) {
    auto [pending, done] = Completion<bool>(*this, std::move(onResult));
    // The default text replaces only a missing message; an empty string counts as a message and is
    // shown as given.
    pending->entry = Push(std::make_shared<NotEnoughModal>(_notEnoughRuby, message ? *message : TextOf("MS_NOT_ENOUGH_RUBY"),
                                                           std::move(done)));
}

void MenuModalUI::ShowNotEnoughTicket(std::optional<std::string> message, std::function<void(bool)> onResult) {
    auto [pending, done] = Completion<bool>(*this, std::move(onResult));
    pending->entry = Push(
        std::make_shared<NotEnoughModal>(_notEnoughTicket, message ? *message : TextOf("GET_TICKET_NOW"), std::move(done)));
}

void MenuModalUI::ShowReview(std::function<void(int)> onOK) {
    auto [pending, done] = Completion<int>(*this, std::move(onOK));
    pending->entry = Push(std::make_shared<ReviewModal>(_review, std::move(done)));
}

void MenuModalUI::ShowAd(Host::TexturePtr texture, std::function<void(bool)> onResult) {
    // With nothing to show, the caller gets false at once and no entry is pushed.
    if (!texture) {
        if (onResult) onResult(false);
        return;
    }
    // The request owns the texture and frees it when its entry goes, after the answer or without one.
    auto [pending, done] = Completion<bool>(*this, std::move(onResult));
    pending->entry = Push(std::make_shared<AdModal>(_ad, std::move(texture), std::move(done)));
}

} // namespace Quillora::Player::UI
