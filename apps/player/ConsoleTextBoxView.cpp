/*
 * Plays the dialogue on standard output. SetText stores a line, Update adds to a character count
 * until it covers the line, and CompleteText prints it in one piece. Update then prints the open
 * options, a modal's before the questions; `listed` keeps them from being printed again each
 * frame, and a new question or modal resets it. Pick runs the callback of an entry in the list
 * that has precedence.
 */
#include "ConsoleTextBoxView.h"

#include <cstdio>

#include "player/text/RichText.h"

namespace Quillora::PlayerApp {
namespace {

// Counts UTF-8 characters by skipping continuation bytes, which look like 10xxxxxx: "é" is the
// bytes C3 A9 and counts as 1. Typing time then depends on characters, not on bytes.
std::size_t CodePoints(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

} // namespace

void ConsoleTextBoxView::SetBoxVisible(bool visible) {
    // Hiding the box in mid-typing prints the line now, so it is not lost.
    if (!visible && !printed) CompleteText();
}

void ConsoleTextBoxView::SetText(const std::string& who, const std::string& line) {
    // A line still being typed is printed before its text is overwritten.
    if (!printed) CompleteText();
    speaker = who;
    text = Player::RichText(line).PlainText();
    typed = 0;
    complete = text.empty();
    printed = false;
    listed = false;
    if (complete) CompleteText();
}

void ConsoleTextBoxView::CompleteText() {
    complete = true;
    if (printed) return;
    printed = true;
    if (speaker.empty()) std::printf("  %s\n", text.c_str());
    else std::printf("  %s: %s\n", speaker.c_str(), text.c_str());
    std::fflush(stdout);
}

void ConsoleTextBoxView::Update(float dt) {
    if (!complete) {
        // At a speed of 60, a frame of 0.5 seconds adds 30, enough to finish a line of 30
        // characters.
        typed += dt * speed;
        if (typed >= static_cast<float>(CodePoints(text))) CompleteText();
    }
    if (!listed && complete) {
        if (!modals.empty()) {
            listed = true;
            PrintOptions(modals);
        } else if (!questions.empty()) {
            listed = true;
            PrintOptions(questions);
        }
    }
}

void ConsoleTextBoxView::AddQuestion(const std::string& label, const std::string& purchaseId,
                                     std::function<void()> onSelected) {
    questions.push_back({label, purchaseId, std::move(onSelected)});
    listed = false;
}

void ConsoleTextBoxView::ShowModal(const std::string& title, const std::string& body, std::function<void()> onClose) {
    std::printf("\n  [ %s ]\n  %s\n", title.c_str(), body.c_str());
    modals = {{"OK", "", std::move(onClose)}};
    listed = false;
}

void ConsoleTextBoxView::ShowYesNoModal(const std::string& title, const std::string& body, std::function<void()> onYes,
                                        std::function<void()> onNo) {
    std::printf("\n  [ %s ]\n  %s\n", title.c_str(), body.c_str());
    modals = {{"Yes", "", std::move(onYes)}, {"No", "", std::move(onNo)}};
    listed = false;
}

bool ConsoleTextBoxView::Pick(std::size_t i) {
    auto& options = modals.empty() ? questions : modals;
    if (i >= options.size()) return false;
    if (&options == &modals) std::printf("  > %s\n\n", options[i].text.c_str()); // choices: when taken
    auto callback = options[i].onSelected; // the callback may clear the list
    // Cleared before the callback runs, so a modal that the callback opens stays open.
    if (&options == &modals) modals.clear();
    if (callback) callback();
    return true;
}

void ConsoleTextBoxView::PrintOptions(const std::vector<Question>& options) const {
    for (std::size_t i = 0; i < options.size(); ++i)
        std::printf("    %zu) %s%s\n", i + 1, options[i].text.c_str(), options[i].purchaseId.empty() ? "" : "");
    std::fflush(stdout);
}

} // namespace Quillora::PlayerApp
