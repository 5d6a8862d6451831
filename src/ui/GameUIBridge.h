#pragma once

#include <functional>
#include <memory>
#include <string>

#include "player/engine/EngineModule.h"
#include "player/modules/TextBoxView.h"

namespace Quillora::Player::UI {

class GameModalUI;
class GameUIView;
class IPremiumChoiceHost;

// Connects the in-game layer to the story engine: the dialogue module's view and its render-layer
// interface, and a few operations for the play controller. It holds no story state; it forwards,
// and reports what it shows to the host.
//
// A terminal view, when given, also prints the lines and choices (and takes yes/no questions when
// the layer has no in-game modal stack); its picks go through the same price check.
class GameUIBridge : public TextBoxView, public RenderTargetModule {
public:
    // A bridge over GameUIView::Instance(), installed as the dialogue module's view (which at once
    // hides the box and the ready icon).
    static std::shared_ptr<GameUIBridge> Create(std::shared_ptr<TextBoxView> terminal = nullptr);
    explicit GameUIBridge(std::shared_ptr<TextBoxView> terminal = nullptr);

    GameUIView* View() const { return view; }
    std::shared_ptr<IPremiumChoiceHost> host;

    // ---- TextBoxView (the layer's own names: ShowTextBox, ShowPopup) ----
    // ShowTextBox: hiding a box that is still typing completes its text first.
    void SetBoxVisible(bool visible) override;
    void SetText(const std::string& speaker, const std::string& text) override;
    void SetBackgroundAlpha(float alpha) override;
    void CompleteText() override;
    bool IsTextComplete() override;
    void SetAutoIndicator(bool on) override;
    void SetReadyIndicator(bool on) override;
    void ClearQuestions() override;
    void AddQuestion(const std::string& text, const std::string& purchaseId, std::function<void()> onChoice) override;
    void CloseModals() override;
    // ShowPopup: a message on the in-game modal stack.
    void ShowModal(const std::string& caption, const std::string& text, std::function<void()> onOk) override;
    void ShowYesNoModal(const std::string& caption, const std::string& text, std::function<void()> onYes,
                        std::function<void()> onNo) override;

    // ---- RenderTargetModule (GetRenderOrder) ----
    // The interface camera's depth, truncated.
    int GetCameraDepth() override;
    void RenderTo(Host::RenderTarget* target) override;
    void SetVisible(bool visible) override;

    // ---- for the play controller ----
    // True when a modal went away; false for none or one that ignores the back key.
    bool CancelTopModal();
    void CloseBacklog();
    void ShowChapterEnd(bool freeRestart, std::function<void()> onRestart, std::function<void()> onContinue,
                        std::function<void()> onDramaList);
    // A null onSelectSeason hides that button.
    void ShowGameEnd(std::function<void()> onRestartChapter, std::function<void()> onRestartEpisode,
                     std::function<void()> onSelectSeason, std::function<void()> onDramaList);
    void SetJapaneseText(bool on);
    bool IsJapaneseText() const;

    // A choice button's press: a free choice is taken at once, a priced one after the host
    // reports it bought. Presses of a question set are ignored while one of its purchases runs
    // and once a choice of it was taken.
    struct QuestionSet {
        bool purchasing = false;
        bool taken = false;
    };
    void ProcessQuestion(const std::string& purchaseId, const std::function<void()>& onComplete,
                         const std::shared_ptr<QuestionSet>& set);
    // False while a purchase of the shown choices runs and once one of them was taken.
    bool QuestionsAnswerable() const { return !questions->purchasing && !questions->taken; }

private:
    void OnBacklogVisible(bool visible);
    GameModalUI* Modals() const;

    std::shared_ptr<QuestionSet> questions = std::make_shared<QuestionSet>();
    std::weak_ptr<GameUIBridge> self; // set by Create

    GameUIView* view = nullptr;
    std::shared_ptr<TextBoxView> terminal;
};

} // namespace Quillora::Player::UI
