#pragma once

#include <functional>
#include <string>

#include "ui/ModalConfirm.h"
#include "ui/ModalUI.h"

namespace Quillora::Player::UI {

class UiElement;
class UiText;

// The chapter-end panel: restart (free or for a ticket), continue, or back to the story list.
class ModalChapterEnd : public ModalView {
public:
    UiText* _message = nullptr;
    UiElement* _restartFree = nullptr;
    UiElement* _restartTicket = nullptr;
    UiElement* _continue = nullptr;
    UiElement* _dramaList = nullptr;
    std::function<void()> onRestart, onContinue, onDramaList;

    // Shows the free restart button, or the ticket one.
    void SetFreeRestart(bool free);
    // Both restart buttons.
    void OnRestart();
    void OnContinue();
    void OnDramaList();

protected:
    void Localize() override;
};

// The episode-end panel: restart the chapter or the episode, select a season, or the story list.
class ModalGameEnd : public ModalView {
public:
    UiText* _message = nullptr;
    UiElement* _restartChapter = nullptr;
    UiElement* _restartEpisode = nullptr;
    UiElement* _selectSeason = nullptr;
    UiElement* _dramaList = nullptr;
    std::function<void()> onRestartChapter, onRestartEpisode, onSelectSeason, onDramaList;

    // Stores the action; its button shows only when there is one.
    void SetSelectSeason(std::function<void()> action);
    void OnRestartChapter();
    void OnRestartEpisode();
    void OnSelectSeason();
    void OnDramaList();

protected:
    void Localize() override;
};

// The panels' requests ignore the back key: they close only when the play controller closes the
// in-game modals.
class ChapterEndModal : public IModal {
public:
    ChapterEndModal(ModalChapterEnd* view, bool freeRestart, std::function<void()> onRestart,
                    std::function<void()> onContinue, std::function<void()> onDramaList)
        : view(view), freeRestart(freeRestart), onRestart(std::move(onRestart)), onContinue(std::move(onContinue)),
          onDramaList(std::move(onDramaList)) {}
    void Show() override;
    void Hide() override;
    void Cancel() override {}

private:
    ModalChapterEnd* view;
    bool freeRestart;
    std::function<void()> onRestart, onContinue, onDramaList;
};

class GameEndModal : public IModal {
public:
    GameEndModal(ModalGameEnd* view, std::function<void()> onRestartChapter, std::function<void()> onRestartEpisode,
                 std::function<void()> onSelectSeason, std::function<void()> onDramaList)
        : view(view), onRestartChapter(std::move(onRestartChapter)), onRestartEpisode(std::move(onRestartEpisode)),
          onSelectSeason(std::move(onSelectSeason)), onDramaList(std::move(onDramaList)) {}
    void Show() override;
    void Hide() override;
    void Cancel() override {}

private:
    ModalGameEnd* view;
    std::function<void()> onRestartChapter, onRestartEpisode, onSelectSeason, onDramaList;
};

// The in-game modal stack: messages (mostly-CJK ones wrapped), yes/no questions and the
// chapter-end and episode-end panels.
class GameModalUI : public ModalUI {
public:
    ModalConfirm* _confirm = nullptr;
    ModalChapterEnd* _chapterEnd = nullptr;
    ModalGameEnd* _gameEnd = nullptr;
    // Characters per line of a mostly-CJK message; 0 or less: no wrapping.
    int _jpCharsPerLine = 16;

    // A mostly-CJK text loses its tags and is wrapped, its spaces made no-break.
    void ShowMessage(const std::string& caption, const std::string& text, std::function<void()> onOk) override;
    // onYes or onNo runs once, after the question's entry is closed; later answers run nothing.
    void ShowYesNoModal(const std::string& caption, const std::string& text, std::function<void()> onYes,
                        std::function<void()> onNo);
    void ShowChapterEnd(bool freeRestart, std::function<void()> onRestart, std::function<void()> onContinue,
                        std::function<void()> onDramaList);
    // A null onSelectSeason hides that button.
    void ShowGameEnd(std::function<void()> onRestartChapter, std::function<void()> onRestartEpisode,
                     std::function<void()> onSelectSeason, std::function<void()> onDramaList);

    // The message text as ShowMessage shows it.
    std::string MessageText(const std::string& text) const;
};

} // namespace Quillora::Player::UI
