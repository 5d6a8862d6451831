#include "ui/GameUIBridge.h"

#include "host/core/GameObject.h"
#include "host/render/Camera.h"
#include "player/modules/Content.h"
#include "ui/GameTextUI.h"
#include "ui/GameUIView.h"
#include "ui/IPremiumChoiceHost.h"
#include "ui/ModalUI.h"
#include "ui/UiConvert.h"

namespace Quillora::Player::UI {

std::shared_ptr<GameUIBridge> GameUIBridge::Create(std::shared_ptr<TextBoxView> terminal) {
    auto bridge = std::make_shared<GameUIBridge>(std::move(terminal));
    if (bridge->view)
        bridge->view->onBacklogVisibility = [weak = std::weak_ptr<GameUIBridge>(bridge)](bool visible) {
            if (auto b = weak.lock()) b->OnBacklogVisible(visible);
        };
    Content::SetView(bridge);
    return bridge;
}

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

bool GameUIBridge::IsTextComplete() { return !(view && view->_textBox && view->_textBox->IsTyping()); }

void GameUIBridge::SetAutoIndicator(bool on) {
    if (view && view->_textBox) view->_textBox->SetAutoIndicator(on);
}

void GameUIBridge::SetReadyIndicator(bool on) {
    if (view && view->_textBox) view->_textBox->SetReadyIcon(on);
    if (terminal) terminal->SetReadyIndicator(on);
}

void GameUIBridge::ClearQuestions() {
    if (terminal) terminal->ClearQuestions();
    if (host) host->OnQuestionsVisible(false);
}

void GameUIBridge::AddQuestion(const std::string& text, const std::string& purchaseId, std::function<void()> onChoice) {
    if (host) host->OnQuestionsVisible(true);
    if (terminal) terminal->AddQuestion(text, purchaseId, std::move(onChoice));
}

void GameUIBridge::CloseModals() {
    if (view && view->_modal) view->_modal->CloseAll();
    if (terminal) terminal->CloseModals();
}

void GameUIBridge::ShowModal(const std::string& caption, const std::string& text, std::function<void()> onOk) {
    if (view && view->_modal) view->_modal->ShowMessage(caption, text, std::move(onOk));
    else if (terminal) terminal->ShowModal(caption, text, std::move(onOk));
}

void GameUIBridge::ShowYesNoModal(const std::string& caption, const std::string& text, std::function<void()> onYes,
                                  std::function<void()> onNo) {
    if (terminal) terminal->ShowYesNoModal(caption, text, std::move(onYes), std::move(onNo));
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

void GameUIBridge::SetJapaneseText(bool on) {
    if (view) view->SetJapaneseText(on);
}

bool GameUIBridge::IsJapaneseText() const { return view && view->_textBox && view->_textBox->IsJapaneseText(); }

void GameUIBridge::OnBacklogVisible(bool visible) {
    if (!host) return;
    if (visible) host->GetBacklogText(); // asked as the panel opens
    // The backlog panel comes with the in-game modals; until then it stays closed.
    host->OnBacklogVisible(false);
}

} // namespace Quillora::Player::UI
