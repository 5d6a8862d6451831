#pragma once

#include <functional>
#include <string>
#include <vector>

#include "player/modules/TextBoxView.h"

namespace Quillora::PlayerApp {

// Shows the dialogue in the terminal until the on-screen text box exists: a line is printed once it
// has been typed out, choices and modals as numbered lists. Typing runs at a fixed number of
// characters per second, so taps that complete the text behave as on screen.
class ConsoleTextBoxView : public Player::TextBoxView {
public:
    struct Question {
        std::string text;
        std::string purchaseId;
        std::function<void()> onSelected;
    };

    explicit ConsoleTextBoxView(float charactersPerSecond = 60.0f) : speed(charactersPerSecond) {}

    void SetBoxVisible(bool visible) override;
    void SetText(const std::string& speaker, const std::string& text) override;
    void SetBackgroundAlpha(float) override {}
    void CompleteText() override;
    bool IsTextComplete() override { return complete; }
    void SetAutoIndicator(bool) override {}
    void SetReadyIndicator(bool ready) override { readyIndicator = ready; }
    void ClearQuestions() override {
        questions.clear();
        listKind.clear();
    }
    void AddQuestion(const std::string& text, const std::string& purchaseId, std::function<void()> onSelected) override;
    void CloseModals() override { modals.clear(); }
    void ShowModal(const std::string& title, const std::string& text, std::function<void()> onClose) override;
    void ShowYesNoModal(const std::string& title, const std::string& text, std::function<void()> onYes,
                        std::function<void()> onNo) override;

    // Advances the typing by a frame.
    void Update(float dt);

    bool Ready() const { return readyIndicator && complete; }
    const std::vector<Question>& Questions() const { return questions; }
    // The choices of the open modal: one ("OK") or two ("Yes", "No"); empty when none is open.
    const std::vector<Question>& Modal() const { return modals; }
    // Picks question i of the shown questions, or of the open modal when one is open.
    bool Pick(std::size_t i);
    // The list kind of a season list.
    static constexpr const char* SeasonList = "season";
    // What the shown questions are, when they are no story choices (SeasonList); empty otherwise.
    // Cleared with the questions.
    void SetListKind(std::string kind) { listKind = std::move(kind); }
    const std::string& ListKind() const { return listKind; }

private:
    void PrintOptions(const std::vector<Question>& options) const;

    float speed;
    std::string speaker, text;
    float typed = 0;
    bool complete = true;
    bool printed = true;
    bool readyIndicator = false;
    bool listed = false;
    std::vector<Question> questions;
    std::vector<Question> modals;
    std::string listKind;
};

} // namespace Quillora::PlayerApp
