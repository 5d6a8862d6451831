/*
 * Fills the game's dialogs and puts them on the modal stack. GameModalUI wraps each call in a
 * request object and pushes it; when a request is shown, it copies its actions into the view it
 * was given and makes that visible, and the view's button handlers run them. Views may be null, in
 * which case the request shows nothing.
 */
#include "ui/GameModalUI.h"

#include "player/text/LineBreaker.h"
#include "player/text/RichText.h"
#include "ui/I18N.h"
#include "ui/NoBreakText.h"
#include "ui/UiElements.h"

namespace Quillora::Player::UI {

namespace {

// Runs a copy, so that the function being executed stays alive even if it assigns a new one to the
// same member. An empty action does nothing.
void Run(const std::function<void()>& action) {
    auto copy = action; // the action may replace the view's actions
    if (copy) copy();
}

void Show(UiElement* element, bool visible) {
    if (element) element->SetActive(visible);
}

} // namespace

// ---- ModalChapterEnd ----

void ModalChapterEnd::SetFreeRestart(bool free) {
    // Just one of the two restart buttons is visible at a time; both lead to onRestart.
    Show(_restartFree, free);
    Show(_restartTicket, !free);
}

void ModalChapterEnd::OnRestart() { Run(onRestart); }
void ModalChapterEnd::OnContinue() { Run(onContinue); }
void ModalChapterEnd::OnDramaList() { Run(onDramaList); }

void ModalChapterEnd::Localize() {
    I18N::Bind(_message);
    for (UiElement* button : {_restartFree, _restartTicket, _continue, _dramaList}) LocalizeButton(button);
}

// ---- ModalGameEnd ----

void ModalGameEnd::SetSelectSeason(std::function<void()> action) {
    // The button is hidden when there is no action for it. The test comes before the move, since a
    // moved-from function can't be relied on to tell whether it was set.
    Show(_selectSeason, static_cast<bool>(action));
    onSelectSeason = std::move(action);
}

void ModalGameEnd::OnRestartChapter() { Run(onRestartChapter); }
void ModalGameEnd::OnRestartEpisode() { Run(onRestartEpisode); }
void ModalGameEnd::OnSelectSeason() { Run(onSelectSeason); }
void ModalGameEnd::OnDramaList() { Run(onDramaList); }

void ModalGameEnd::Localize() {
    I18N::Bind(_message);
    for (UiElement* button : {_restartChapter, _restartEpisode, _selectSeason, _dramaList}) LocalizeButton(button);
}

// ---- Requests ----

void ChapterEndModal::Show() {
    // The view holds one set of actions at a time, so each show writes all of them over those of
    // an earlier request. They are copied, not moved, so the request can be shown again.
    if (!view) return;
    view->SetFreeRestart(freeRestart);
    view->onRestart = onRestart;
    view->onContinue = onContinue;
    view->onDramaList = onDramaList;
    view->SetVisible(true);
}

void ChapterEndModal::Hide() {
    if (view) view->SetVisible(false);
}

void GameEndModal::Show() {
    if (!view) return;
    view->onRestartChapter = onRestartChapter;
    view->onRestartEpisode = onRestartEpisode;
    view->SetSelectSeason(onSelectSeason);
    view->onDramaList = onDramaList;
    view->SetVisible(true);
}

void GameEndModal::Hide() {
    if (view) view->SetVisible(false);
}

// ---- GameModalUI ----

std::string GameModalUI::MessageText(const std::string& text) const {
    // A limit of 0 or less turns the wrapping off, and text that isn't CJK passes unchanged.
    // Wrapped text loses its rich text tags, since lines are broken on the plain text.
    if (_jpCharsPerLine > 0 && LineBreaker::IsCjkText(text))
        return NoBreakText::Apply(LineBreaker::Wrap(RichText(text).PlainText(), _jpCharsPerLine));
    return text;
}

void GameModalUI::ShowMessage(const std::string& caption, const std::string& text, std::function<void()> onOk) {
    ModalUI::ShowMessage(caption, MessageText(text), std::move(onOk));
}

void GameModalUI::ShowYesNoModal(const std::string& caption, const std::string& text, std::function<void()> onYes,
                                 std::function<void()> onNo) {
    // State shared between the dialog's callback and this method: the callback has to exist before
    // the entry it closes, so the entry is filled in after the push. It is held weakly because the
    // entry owns the callback, and a strong pointer back would keep both alive forever.
    struct Pending {
        std::weak_ptr<ModalEntry> entry;
        std::function<void()> onYes, onNo;
    };
    auto pending = std::make_shared<Pending>();
    pending->onYes = std::move(onYes);
    pending->onNo = std::move(onNo);
    auto result = [self = Weak<GameModalUI>(), pending](bool answer) {
        // Closes the dialog before the answer's action runs, so an action that opens another modal
        // does so with this one already closed. If the stack is gone, the action still runs.
        if (auto stack = self.lock()) stack->CloseModal(pending->entry.lock());
        auto callback = answer ? std::move(pending->onYes) : std::move(pending->onNo);
        pending->onYes = nullptr; // a second answer invokes nothing
        pending->onNo = nullptr;
        if (callback) callback();
    };
    // The text goes in as given, without the line wrapping that ShowMessage applies.
    pending->entry = Push(std::make_shared<ConfirmModal>(_confirm, caption, text, std::move(result)));
}

void GameModalUI::ShowChapterEnd(bool freeRestart, std::function<void()> onRestart, std::function<void()> onContinue,
                                 std::function<void()> onDramaList) {
    Push(std::make_shared<ChapterEndModal>(_chapterEnd, freeRestart, std::move(onRestart), std::move(onContinue),
                                           std::move(onDramaList)));
}

void GameModalUI::ShowGameEnd(std::function<void()> onRestartChapter, std::function<void()> onRestartEpisode,
                              std::function<void()> onSelectSeason, std::function<void()> onDramaList) {
    Push(std::make_shared<GameEndModal>(_gameEnd, std::move(onRestartChapter), std::move(onRestartEpisode),
                                        std::move(onSelectSeason), std::move(onDramaList)));
}

} // namespace Quillora::Player::UI
