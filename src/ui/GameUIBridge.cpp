/*
 * Passes the story engine's text, choices and modal requests to the in-game layer, to an optional
 * terminal view and, for what is visible, to the host. The layer, the terminal and the host may
 * each be absent, so calls test for them first. Choices take the longest path: AddQuestion gives
 * the layer and the terminal the same click callback, which leads to ProcessQuestion, where a free
 * choice is taken at once and a priced one goes through the host's purchase. Flags in a shared
 * QuestionSet let the choices of one set block each other.
 */
#include "ui/GameUIBridge.h"

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/render/Camera.h"
#include "player/modules/Content.h"
#include "ui/BacklogUI.h"
#include "ui/GameModalUI.h"
#include "ui/GameTextUI.h"
#include "ui/GameUIView.h"
#include "ui/IPremiumChoiceHost.h"
#include "ui/ModalUI.h"
#include "ui/QuestionUI.h"
#include "ui/UiConvert.h"

namespace Quillora::Player::UI {

// Use this rather than the constructor alone: it fills self, without which choice callbacks find
// no bridge and do nothing.
std::shared_ptr<GameUIBridge> GameUIBridge::Create(std::shared_ptr<TextBoxView> terminal) {
    auto bridge = std::make_shared<GameUIBridge>(std::move(terminal));
    bridge->self = bridge;
    // The callback holds a weak pointer, so the view does not keep the bridge alive and a late
    // call after its end is ignored.
    if (bridge->view)
        bridge->view->onBacklogVisibility = [weak = std::weak_ptr<GameUIBridge>(bridge)](bool visible) {
            if (auto b = weak.lock()) b->OnBacklogVisible(visible);
        };
    Content::SetView(bridge);
    return bridge;
}

// The view is looked up once, here, so the layer has to exist before the bridge is made; one
// created later is not picked up.
GameUIBridge::GameUIBridge(std::shared_ptr<TextBoxView> terminalView)
    : view(GameUIView::Instance()), terminal(std::move(terminalView)) {}

void GameUIBridge::SetBoxVisible(bool visible) {
    if (view && view->_textBox) view->_textBox->SetVisible(visible);
    if (terminal) terminal->SetBoxVisible(visible);
    if (host) host->OnTextBoxVisible(visible);
}

void GameUIBridge::SetText(const std::string& speaker, const std::string& text) {
    if (view && view->_textBox) {
        view->_textBox->SetSpeaker(speaker);
        view->_textBox->SetText(text);
    }
    if (terminal) terminal->SetText(speaker, text);
}

void GameUIBridge::SetBackgroundAlpha(float alpha) {
    if (view && view->_textBox) view->_textBox->SetBackgroundAlpha(alpha);
}

void GameUIBridge::CompleteText() {
    if (view && view->_textBox) view->_textBox->CompleteText();
    if (terminal) terminal->CompleteText();
}

// Only the layer's box is asked. Without one the text counts as complete, even with a terminal
// attached.
bool GameUIBridge::IsTextComplete() { return !(view && view->_textBox && view->_textBox->IsTyping()); }

void GameUIBridge::SetAutoIndicator(bool on) {
    if (view && view->_textBox) view->_textBox->SetAutoIndicator(on);
}

void GameUIBridge::SetReadyIndicator(bool on) {
    if (view && view->_textBox) view->_textBox->SetReadyIcon(on);
    if (terminal) terminal->SetReadyIndicator(on);
}

namespace {

constexpr const char* NoHostMessage = "A choice was shown before the play controller set the interface's host; it is free";

// True for an empty string too. Only ASCII whitespace counts as blank; any byte of a multi-byte
// UTF-8 character, even a full-width space, makes the text non-blank.
bool IsBlankText(const std::string& text) {
    for (unsigned char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
    return true;
}

} // namespace

// Null when there is no view, no modal stack, or a plain ModalUI without the in-game panels.
GameModalUI* GameUIBridge::Modals() const { return view ? dynamic_cast<GameModalUI*>(view->_modal) : nullptr; }

void GameUIBridge::ClearQuestions() {
    questions = std::make_shared<QuestionSet>(); // presses of the old buttons are ignored
    if (view && view->_questions) {
        view->_questions->Clear();
        view->_questions->SetVisible(false);
    }
    if (terminal) terminal->ClearQuestions();
    if (host) host->OnQuestionsVisible(false);
}

void GameUIBridge::AddQuestion(const std::string& text, const std::string& purchaseId, std::function<void()> onChoice) {
    if (view && view->_questions) view->_questions->SetVisible(true);
    if (host) host->OnQuestionsVisible(true);
    // This price is only for display on the button; ProcessQuestion asks the host again when it is
    // pressed.
    int price = 0;
    if (host) price = host->GetPrice(purchaseId);
    else Host::Log::Error(NoHostMessage);
    // Each choice captures the set current at this moment, so the choices added since the last
    // ClearQuestions share one pair of flags. The bridge itself is held weakly.
    auto click = [weak = self,
                  purchaseId, onChoice = std::move(onChoice), set = questions] {
        if (auto bridge = weak.lock()) bridge->ProcessQuestion(purchaseId, onChoice, set);
    };
    if (view && view->_questions) view->_questions->AddChoice(text, price, click);
    if (terminal) terminal->AddQuestion(text, purchaseId, click);
}

void GameUIBridge::ProcessQuestion(const std::string& purchaseId, const std::function<void()>& onComplete,
                                   const std::shared_ptr<QuestionSet>& set) {
    if (!set || set->taken || set->purchasing) return;
    // A price of 0 or below means free, and so does a missing host.
    if (!host || host->GetPrice(purchaseId) < 1) {
        // Marked before the callback runs, so a press arriving from inside it cannot take a second
        // choice.
        set->taken = true;
        if (onComplete) onComplete();
        return;
    }
    // Set before Purchase is called, because a host that answers at once would clear the flag
    // during the call, and setting it afterwards would leave the set locked.
    set->purchasing = true;
    std::weak_ptr<GameUIBridge> weak = self;
    host->Purchase(
        purchaseId,
        [weak, purchaseId, onComplete, set] {
            // Cleared first, or the guard at the top of ProcessQuestion would return. The second
            // pass reads the price again: one that went from 3 to 0 now takes the free branch,
            // marks the set taken and runs onComplete.
            set->purchasing = false;
            if (auto bridge = weak.lock()) bridge->ProcessQuestion(purchaseId, onComplete, set);
        },
        [set] { set->purchasing = false; });
}

void GameUIBridge::CloseModals() {
    if (view && view->_modal) view->_modal->CloseAll();
    if (terminal) terminal->CloseModals();
}

void GameUIBridge::ShowModal(const std::string& caption, const std::string& text, std::function<void()> onOk) {
    // The terminal is a fallback here, not a second output: the message goes to one of them, so
    // onOk is handed over once. With neither, nothing is shown and onOk does not run.
    if (view && view->_modal) view->_modal->ShowMessage(caption, text, std::move(onOk));
    else if (terminal) terminal->ShowModal(caption, text, std::move(onOk));
}

void GameUIBridge::ShowYesNoModal(const std::string& caption, const std::string& text, std::function<void()> onYes,
                                  std::function<void()> onNo) {
    // Needs the in-game stack, not just any ModalUI; otherwise the question goes to the terminal.
    if (auto* modals = Modals()) modals->ShowYesNoModal(caption, text, std::move(onYes), std::move(onNo));
    else if (terminal) terminal->ShowYesNoModal(caption, text, std::move(onYes), std::move(onNo));
}

int GameUIBridge::GetCameraDepth() {
    return view && view->_camera ? TruncateToInt(view->_camera->GetDepth()) : 0;
}

void GameUIBridge::RenderTo(Host::RenderTarget* target) {
    if (view) view->RenderTo(target);
}

void GameUIBridge::SetVisible(bool visible) {
    if (view && view->GetGameObject()) view->GetGameObject()->SetActive(visible);
}

bool GameUIBridge::CancelTopModal() { return view && view->_modal && view->_modal->CancelTopmost(); }

void GameUIBridge::CloseBacklog() {
    if (view) view->CloseBacklog();
}

void GameUIBridge::ShowChapterEnd(bool freeRestart, std::function<void()> onRestart, std::function<void()> onContinue,
                                  std::function<void()> onDramaList) {
    // There is no terminal fallback for the end panels: without the in-game stack nothing is shown
    // and none of the actions run.
    if (auto* modals = Modals())
        modals->ShowChapterEnd(freeRestart, std::move(onRestart), std::move(onContinue), std::move(onDramaList));
}

void GameUIBridge::ShowGameEnd(std::function<void()> onRestartChapter, std::function<void()> onRestartEpisode,
                               std::function<void()> onSelectSeason, std::function<void()> onDramaList) {
    if (auto* modals = Modals())
        modals->ShowGameEnd(std::move(onRestartChapter), std::move(onRestartEpisode), std::move(onSelectSeason),
                            std::move(onDramaList));
}

void GameUIBridge::SetJapaneseText(bool on) {
    if (view) view->SetJapaneseText(on);
}

bool GameUIBridge::IsJapaneseText() const { return view && view->_textBox && view->_textBox->IsJapaneseText(); }

void GameUIBridge::OnBacklogVisible(bool visible) {
    if (!host) return;
    if (!visible) {
        host->OnBacklogVisible(false);
        return;
    }
    const std::string text = host->GetBacklogText();
    // Nothing to show or nowhere to show it: the host is told the backlog is hidden, so its state
    // does not stay at visible.
    if (IsBlankText(text) || !view || !view->_backlog) {
        host->OnBacklogVisible(false);
        return;
    }
    view->ShowBacklog(text);
    host->OnBacklogVisible(true);
}

} // namespace Quillora::Player::UI
