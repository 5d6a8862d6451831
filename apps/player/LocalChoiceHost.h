#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ui/IPremiumChoiceHost.h"

namespace Quillora::Player {
class BacklogRecorder;
} // namespace Quillora::Player

namespace Quillora::Player::UI {
class GameUIBridge;
} // namespace Quillora::Player::UI

namespace Quillora::PlayerApp {

// The in-game layer's host for a play without a server: premium choices cost rubies from a local
// count, at the prices the story folder lists; a purchase answers on the next frame; the backlog
// text is the backlog recorder's; the story pauses while the backlog shows.
class LocalChoiceHost : public Player::UI::IPremiumChoiceHost {
public:
    // The story folder's list of prices: "rubies <count>" and "price <purchase key> <rubies>" lines.
    static constexpr const char* PricesFile = "prices.txt";
    // The message shown when the rubies do not reach a choice's price.
    static constexpr const char* NotEnoughRubiesKey = "NOT_ENOUGH_RUBY_TO_CHOICE";

    struct Prices {
        int rubies = 0;
        std::map<std::string, int, std::less<>> prices;
    };
    // Reads the list; unreadable lines are skipped.
    static Prices ParsePrices(std::string_view text);

    LocalChoiceHost(Prices prices, std::shared_ptr<Player::BacklogRecorder> backlog);
    void SetPrices(Prices list) {
        prices = std::move(list.prices);
        rubies = list.rubies;
    }

    std::weak_ptr<Player::UI::GameUIBridge> bridge; // shows the not-enough-rubies message

    int GetPrice(const std::string& purchaseId) override;
    void Purchase(const std::string& purchaseId, std::function<void()> onSuccess,
                  std::function<void()> onFailure) override;
    std::string GetBacklogText() override;
    void OnTextBoxVisible(bool visible) override { textBoxVisible = visible; }
    void OnQuestionsVisible(bool visible) override { questionsVisible = visible; }
    void OnBacklogVisible(bool visible) override;

    // Answers the purchases asked for in the frame before.
    void Update();

    int Rubies() const { return rubies; }
    bool Owns(const std::string& purchaseId) const { return owned.contains(purchaseId); }
    bool BacklogVisible() const { return backlogVisible; }
    bool QuestionsVisible() const { return questionsVisible; }
    bool TextBoxVisible() const { return textBoxVisible; }

private:
    struct Pending {
        std::string purchaseId;
        std::function<void()> onSuccess, onFailure;
    };
    std::map<std::string, int, std::less<>> prices;
    std::set<std::string, std::less<>> owned;
    std::shared_ptr<Player::BacklogRecorder> backlog;
    std::vector<Pending> pending;
    int rubies = 0;
    bool textBoxVisible = false, questionsVisible = false, backlogVisible = false;
};

} // namespace Quillora::PlayerApp
