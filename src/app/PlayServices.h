#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/SessionModels.h"

namespace Quillora::Player::Tellcore {

// What the play controller uses of the user interface: the loading layer's spinner, the text
// table, the menus, the in-game bridge and the mini-game registry. Only these operations; the UI
// implements them, tests fake them.

// What the in-game UI asks of its host about premium choices and reports of what it shows, in
// this order.
class IPremiumChoiceHost {
public:
    virtual ~IPremiumChoiceHost() = default;
    // The price shown on a choice button; below 1 counts as free.
    virtual int GetChoicePrice(const std::string& purchaseId) = 0;
    // Buys a priced choice; onSuccess lets it go ahead. onFailure (when given) runs when no
    // purchase happens (too few rubies, refused, failed), so the reader can try again.
    virtual void PurchaseChoice(const std::string& purchaseId, std::function<void()> onSuccess,
                                std::function<void()> onFailure = nullptr) = 0;
    // The backlog panel's text; an empty text keeps it closed.
    virtual std::string GetBacklogText() = 0;
    virtual void OnTextBoxVisible(bool visible) = 0;
    virtual void OnChoicesVisible(bool visible) = 0;
    virtual void OnBacklogVisible(bool visible) = 0;
};

class LoadingUI {
public:
    virtual ~LoadingUI() = default;
    virtual void ShowSpinner(bool visible) = 0;
};

// The text of a key in the chosen language's table, else the key itself.
class TextTable {
public:
    virtual ~TextTable() = default;
    virtual std::string GetText(const std::string& key) = 0;
};

class MenuController {
public:
    using Action = std::function<void()>;
    virtual ~MenuController() = default;
    virtual void SetRubyHeaderVisible(bool visible) = 0;
    virtual void SetTicketHeaderVisible(bool visible) = 0;
    // The action run after the reader confirms the menu's restart-game button.
    virtual void SetOnRestartGame(Action action) = 0;
    // The button bar, which holds the home button.
    virtual void SetButtonsVisible(bool visible) = 0;
    virtual void SetMenuVisible(bool visible) = 0;
    // Asked first on the back key: true means handled.
    virtual void SetBackHandler(std::function<bool()> handler) = 0;
    // Rubies above 0 show the prize modal and run onDone when it closes; otherwise onDone at once.
    virtual void ShowEpisodeBonus(int tickets, int rubies, Action onDone) = 0;
    virtual void ShowReview(Action onDone) = 0;
    // True when the reader has all three; otherwise the not-enough modal (with the key's text).
    virtual bool CheckRequiredAssets(int rubies, int tickets, int points, const std::optional<std::string>& messageKey) = 0;
    virtual void ShowConfirm(const std::optional<std::string>& caption, const std::string& text,
                             std::function<void(bool)> onAnswer) = 0;
    virtual void OpenDramaList() = 0;
    virtual void ShowSeasonSelection(bool cancellable) = 0;
};

class GameUIBridge {
public:
    using Action = std::function<void()>;
    virtual ~GameUIBridge() = default;
    virtual void SetJapaneseText(bool japanese) = 0;
    virtual bool IsJapaneseText() = 0;
    virtual void ShowChapterEnd(bool isFree, Action onRestart, Action onContinue, Action onDramaList) = 0;
    // A null onSelectSeason hides the season-selection button.
    virtual void ShowGameEnd(Action onRestartChapter, Action onRestartEpisode, Action onSelectSeason,
                             Action onDramaList) = 0;
    virtual void CloseModals() = 0;
    // True when an in-game modal closed.
    virtual bool CancelTopModal() = 0;
    virtual void CloseBacklog() = 0;
    // Replaces the host the bridge asks about premium choices.
    virtual void SetPremiumChoiceHost(std::shared_ptr<IPremiumChoiceHost> host) = 0;
};

class MinigameRegistry {
public:
    virtual ~MinigameRegistry() = default;
    virtual bool IsPlaying() = 0;
    virtual void Exit() = 0;
};

// The UI the play controller is given.
struct PlayUI {
    std::shared_ptr<LoadingUI> loading;
    std::shared_ptr<TextTable> texts;
    std::shared_ptr<GameUIBridge> bridge;
    std::shared_ptr<MinigameRegistry> minigames;
};

} // namespace Quillora::Player::Tellcore
