#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppSession.h"
#include "app/LocalSaveStore.h"
#include "app/PlayServices.h"
#include "app/SessionModels.h"
#include "player/modules/BacklogRecorder.h"
#include "player/modules/ContentListener.h"
#include "player/story/DramaData.h"

namespace Quillora::Player::Tellcore {

// The engine's content listener and the in-game UI's premium-choice host in one object, in both
// slot orders: every operation forwards to its callable (an empty one does nothing and answers
// false, 0 or the empty text).
class PlayerHostCallbacks : public ContentListener, public IPremiumChoiceHost {
public:
    std::function<void(const std::string&)> onInput;
    std::function<bool(const std::string&, const std::string&, const std::string&)> onChoice;
    std::function<void(const std::string&)> onChapterEnd;
    std::function<void(const std::string&, const std::string&)> onJumpToChapter;
    std::function<void(const std::string&)> onEpisodeEnd;
    std::function<void(bool)> onPaused;

    std::function<int(const std::string&)> getChoicePrice;
    std::function<void(const std::string&, std::function<void()>, std::function<void()>)> purchaseChoice;
    std::function<std::string()> getBacklogText;
    std::function<void(bool)> onTextBoxVisible;
    std::function<void(bool)> onChoicesVisible;
    std::function<void(bool)> onBacklogVisible;

    // ---- ContentListener ----
    void OnInput(const std::string& nextId) override {
        if (onInput) onInput(nextId);
    }
    bool OnChoice(const std::string& choiceId, const std::string& nextId, const std::string& purchaseId) override {
        return onChoice && onChoice(choiceId, nextId, purchaseId);
    }
    void OnChapterEnd(const std::string& commandId) override {
        if (onChapterEnd) onChapterEnd(commandId);
    }
    void OnJumpToChapter(const std::string& commandId, const std::string& chapterId) override {
        if (onJumpToChapter) onJumpToChapter(commandId, chapterId);
    }
    void OnEpisodeEnd(const std::string& commandId) override {
        if (onEpisodeEnd) onEpisodeEnd(commandId);
    }
    void OnTextBoxHidden(bool hidden) override {
        if (onPaused) onPaused(hidden);
    }

    // ---- IPremiumChoiceHost ----
    int GetChoicePrice(const std::string& purchaseId) override { return getChoicePrice ? getChoicePrice(purchaseId) : 0; }
    void PurchaseChoice(const std::string& purchaseId, std::function<void()> onSuccess,
                        std::function<void()> onFailure = nullptr) override {
        if (purchaseChoice) purchaseChoice(purchaseId, std::move(onSuccess), std::move(onFailure));
        else if (onFailure) onFailure();
    }
    std::string GetBacklogText() override { return getBacklogText ? getBacklogText() : std::string(); }
    void OnTextBoxVisible(bool visible) override {
        if (onTextBoxVisible) onTextBoxVisible(visible);
    }
    void OnChoicesVisible(bool visible) override {
        if (onChoicesVisible) onChoicesVisible(visible);
    }
    void OnBacklogVisible(bool visible) override {
        if (onBacklogVisible) onBacklogVisible(visible);
    }
};

// Connects the story engine's dialogue module to the save, the server session and the menus while
// a chapter plays: checkpoints into the local save, premium choices paid before they are taken,
// the chapter end with its bonus and menus, jumps to other chapters, and the home button, currency
// headers and back key. Nothing is written to the save before a server request succeeds. Main
// thread only.
class PlayController {
public:
    using Action = std::function<void()>;

    // ---- Keys ----
    static constexpr const char* JapaneseLanguage = "日本語";
    static constexpr const char* ClickMetric = "click";
    static constexpr const char* ChoiceMetric = "choice";
    static constexpr const char* ChapterEndUrl = "ch_end_url";
    static constexpr const char* DramaEndUrl = "dr_end_url";
    static constexpr const char* LastEpisodeKey = "lreid";
    static constexpr const char* LastChapterKey = "lrcid";
    static constexpr const char* NotEnoughRubyKey = "NOT_ENOUGH_RUBY_TO_CHOICE";
    static constexpr const char* RestartEpisodeKey = "RESTART_EPISODE";
    static constexpr const char* RestartConfirmKey = "RESTART_CONFIRM_MESSAGE";
    static constexpr const char* RestartFinalChapterKey = "RESTART_FINAL_CHAPTER";
    static constexpr const char* RestartChapterKey = "RESTART_CHAPTER";
    static constexpr const char* RestartFromFirstKey = "RESTART_FROM_FIRST";
    static constexpr const char* OwnedConstant = "1";

    // What Init is given.
    struct Context {
        std::shared_ptr<Drama::DramaData> drama;
        Action uploadSave;   // asks the app controller to upload the save
        Action playFromSave; // asks the app controller to play the current save from its resume point
        AppSession* client = nullptr;
        std::shared_ptr<MenuController> ui;
        LocalSaveStore* save = nullptr;
        std::shared_ptr<BacklogRecorder> backlog;
        std::function<void(PlayerStatus)> updateUserStatus;
        std::function<void(std::string message, Action retry)> showNetworkError;
    };

    PlayController(std::shared_ptr<SessionAnalytics> analytics, PlayUI ui);

    void SetLanguage(const std::string& language);
    bool IsJapaneseText();
    // Installs the handlers of one chapter's play; a later call replaces them all.
    void Init(Context context);

    void ShowChapterEnd(bool isFree, Action onRestart, Action onContinue, Action onDramaList);
    void ShowGameEnd(Action onRestartChapter, Action onRestartEpisode, Action onSelectSeason, Action onDramaList);

    // The products of the last Init or purchase (none when the session had none).
    const std::optional<std::vector<LocalProduct>>& LocalProducts() const;
    std::shared_ptr<PlayerHostCallbacks> Callbacks() const;

private:
    struct State;
    std::shared_ptr<SessionAnalytics> analytics;
    PlayUI ui;
    std::shared_ptr<State> state;
};

} // namespace Quillora::Player::Tellcore
