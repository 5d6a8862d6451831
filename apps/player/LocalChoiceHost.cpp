/*
 * Prices premium choices and settles purchases against a local ruby count. Purchase refuses at
 * once when the rubies fall short and otherwise queues the request; Update settles the queue
 * later, taking the rubies and recording the key as owned. GetPrice gives 0 for an owned key, so
 * the same choice is not paid for twice.
 */
#include "LocalChoiceHost.h"

#include <charconv>
#include <cstdio>

#include "player/engine/Engine.h"
#include "player/modules/BacklogRecorder.h"
#include "ui/GameUIBridge.h"
#include "ui/I18N.h"

namespace Quillora::PlayerApp {

namespace {

// Cuts the next word off the front of `rest` and returns it, or an empty view when only blanks
// remain. For "price key 5" three calls give "price", "key" and "5".
std::string_view NextWord(std::string_view& rest) {
    std::size_t start = rest.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    std::size_t end = rest.find_first_of(" \t\r");
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return word;
}

std::optional<int> Number(std::string_view word) {
    int value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be a number: "12a", an empty word, a negative value and one too large
    // for int all give none. Zero is accepted.
    if (error != std::errc() || end != word.data() + word.size() || value < 0) return std::nullopt;
    return value;
}

} // namespace

LocalChoiceHost::Prices LocalChoiceHost::ParsePrices(std::string_view text) {
    Prices result;
    while (!text.empty()) {
        std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        std::string_view keyword = NextWord(line);
        if (keyword == "rubies") {
            if (auto n = Number(NextWord(line))) result.rubies = *n;
        } else if (keyword == "price") {
            std::string_view key = NextWord(line);
            // A later line for the same key replaces the earlier price.
            if (auto n = Number(NextWord(line)); n && !key.empty()) result.prices[std::string(key)] = *n;
        }
    }
    return result;
}

LocalChoiceHost::LocalChoiceHost(Prices list, std::shared_ptr<Player::BacklogRecorder> recorder)
    : prices(std::move(list.prices)), backlog(std::move(recorder)), rubies(list.rubies) {}

int LocalChoiceHost::GetPrice(const std::string& purchaseId) {
    if (purchaseId.empty() || owned.contains(purchaseId)) return 0;
    auto it = prices.find(purchaseId);
    return it == prices.end() ? 0 : it->second;
}

void LocalChoiceHost::Purchase(const std::string& purchaseId, std::function<void()> onSuccess,
                               std::function<void()> onFailure) {
    const int price = GetPrice(purchaseId);
    // Neither callback runs here, so a caller has to handle a price of 0 itself.
    if (price <= 0) return; // free, unlisted or owned: nothing to buy
    if (rubies < price) {
        std::printf("    [ %d rubies needed, %d left ]\n", price, rubies);
        std::fflush(stdout);
        // If the on-screen layer is already gone, the message is skipped but the failure callback
        // still runs.
        if (auto b = bridge.lock())
            b->ShowModal("", Player::UI::I18N::GetText(Player::UI::I18N(NotEnoughRubiesKey)), nullptr);
        if (onFailure) onFailure();
        return;
    }
    // No rubies are set aside yet. With 50 rubies, two requests at 30 both get this far; Update
    // grants the first, leaving 20, and fails the second.
    pending.push_back({purchaseId, std::move(onSuccess), std::move(onFailure)});
}

void LocalChoiceHost::Update() {
    std::vector<Pending> answering;
    // Swapping first also keeps the loop valid, since a callback that calls Purchase then appends
    // to `pending` and not to the vector being walked.
    answering.swap(pending); // purchases asked for while answering wait for the next frame
    for (auto& p : answering) {
        // The price is asked again because an earlier entry may have bought the same key; it is
        // then 0 and the entry succeeds without a charge.
        const int price = GetPrice(p.purchaseId);
        if (price > rubies) {
            if (p.onFailure) p.onFailure();
            continue;
        }
        if (price > 0) {
            rubies -= price;
            owned.insert(p.purchaseId);
            std::printf("    [ %d rubies spent, %d left ]\n", price, rubies);
            std::fflush(stdout);
        }
        if (p.onSuccess) p.onSuccess(); // bought now, or already owned
    }
}

std::string LocalChoiceHost::GetBacklogText() { return backlog ? backlog->GetText() : std::string(); }

void LocalChoiceHost::OnBacklogVisible(bool visible) {
    backlogVisible = visible;
    Player::Engine::SetPaused(visible);
}

} // namespace Quillora::PlayerApp
