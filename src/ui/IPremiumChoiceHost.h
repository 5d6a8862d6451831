#pragma once

#include <functional>
#include <string>

namespace Quillora::Player::UI {

// What the in-game layer asks of the play controller: prices and purchases of premium choices, the
// backlog text, and reports of what it shows.
class IPremiumChoiceHost {
public:
    virtual ~IPremiumChoiceHost() = default;
    // The ruby price still to pay before the choice can be taken; 0 when it is free or owned.
    // (The play controller calls it GetChoicePrice.)
    virtual int GetPrice(const std::string& purchaseId) = 0;
    // Tries to buy the choice; onSuccess runs only after a successful purchase, onFailure (when
    // given) after a failed or refused one, so the choice can be tried again. (PurchaseChoice.)
    virtual void Purchase(const std::string& purchaseId, std::function<void()> onSuccess,
                          std::function<void()> onFailure) = 0;
    virtual std::string GetBacklogText() = 0;
    virtual void OnTextBoxVisible(bool visible) = 0;
    // (OnChoicesVisible.)
    virtual void OnQuestionsVisible(bool visible) = 0;
    virtual void OnBacklogVisible(bool visible) = 0;
};

} // namespace Quillora::Player::UI
