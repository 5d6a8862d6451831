#pragma once

#include <functional>
#include <string>

namespace Quillora::Player {

// What the dialogue module shows, implemented by the in-game user interface. Strings arrive with
// story variables expanded where the dialogue module says so.
class TextBoxView {
public:
    virtual ~TextBoxView() = default;

    virtual void SetBoxVisible(bool visible) = 0;
    // Puts a line in the box and starts showing it (typing out when the view types).
    virtual void SetText(const std::string& speaker, const std::string& text) = 0;
    virtual void SetBackgroundAlpha(float alpha) = 0;
    // Shows the whole current text at once and ends the typing.
    virtual void CompleteText() = 0;
    virtual bool IsTextComplete() = 0;
    virtual void SetAutoIndicator(bool autoOn) = 0;
    virtual void SetReadyIndicator(bool ready) = 0;
    virtual void ClearQuestions() = 0;
    // One choice; the view calls onSelected when the player picks it, and decides from the
    // purchase id whether it is a paid one.
    virtual void AddQuestion(const std::string& text, const std::string& purchaseId,
                             std::function<void()> onSelected) = 0;
    // Closes every modal opened by ShowModal and ShowYesNoModal.
    virtual void CloseModals() = 0;
    virtual void ShowModal(const std::string& title, const std::string& text, std::function<void()> onClose) = 0;
    virtual void ShowYesNoModal(const std::string& title, const std::string& text, std::function<void()> onYes,
                                std::function<void()> onNo) = 0;
};

} // namespace Quillora::Player
