#pragma once

#include <functional>
#include <memory>

#include "app/PlayServices.h"

namespace Quillora::Player::UI {
class GameUIBridge;
} // namespace Quillora::Player::UI

namespace Quillora::PlayerApp {

// The play controller's in-game bridge on the session's on-screen layer: the chapter-end and
// episode-end panels, the modals and the backlog show there, and the play controller's host
// prices and buys the premium choices (a priced choice shows its ruby price; pressing it runs the
// server purchase). The drama list is outside this player: choosing it on either panel runs
// the panel's action and then `onDramaList` (the player stops).
class ScreenBridge : public Player::Tellcore::GameUIBridge {
public:
    ScreenBridge(std::shared_ptr<Player::UI::GameUIBridge> ui, std::function<void()> onDramaList)
        : ui(std::move(ui)), onDramaList(std::move(onDramaList)) {}

    void SetJapaneseText(bool japanese) override;
    bool IsJapaneseText() override;
    void ShowChapterEnd(bool isFree, Action onRestart, Action onContinue, Action onDramaList) override;
    void ShowGameEnd(Action onRestartChapter, Action onRestartEpisode, Action onSelectSeason,
                     Action onDramaList) override;
    void CloseModals() override;
    bool CancelTopModal() override;
    void CloseBacklog() override;
    // The in-game layer asks this host about premium choices and reports what it shows.
    void SetPremiumChoiceHost(std::shared_ptr<Player::Tellcore::IPremiumChoiceHost> host) override;

private:
    Action ThenStop(Action action) const;
    std::shared_ptr<Player::UI::GameUIBridge> ui;
    std::function<void()> onDramaList;
};

} // namespace Quillora::PlayerApp
