#pragma once

namespace Host {
class GameObject;
namespace UI {
class Button;
class ScrollRect;
class Scrollbar;
} // namespace UI
} // namespace Host

namespace Quillora::Player::UI {

class BacklogUI;
class DynamicVScrollText;
class GameUIView;
class ModalChapterEnd;
class ModalConfirm;
class ModalGameEnd;
class QuestionUI;

// The in-game layer's choice list, backlog panel and modal panels, built in code beside the
// dialogue box: the choices in a column above the box, the backlog over everything but the
// modals, the yes/no view and the chapter-end and episode-end panels on the modal stack.
struct GameUIPanels {
    // Keys of the text table the panels show.
    static constexpr const char* YesKey = "BUTTON_YES";
    static constexpr const char* NoKey = "BUTTON_NO";
    static constexpr const char* BacklogKey = "BUTTON_BACKLOG";
    static constexpr const char* BacklogTitleKey = "BACKLOG_TITLE";
    static constexpr const char* ChapterEndKey = "CHAPTER_END_MESSAGE";
    static constexpr const char* GameEndKey = "EPISODE_END_MESSAGE";
    static constexpr const char* RestartFreeKey = "BUTTON_RESTART_FREE";
    static constexpr const char* RestartTicketKey = "BUTTON_RESTART_TICKET";
    static constexpr const char* ContinueKey = "BUTTON_CONTINUE";
    static constexpr const char* DramaListKey = "BUTTON_DRAMA_LIST";
    static constexpr const char* RestartChapterKey = "BUTTON_RESTART_CHAPTER";
    static constexpr const char* RestartEpisodeKey = "BUTTON_RESTART_EPISODE";
    static constexpr const char* SelectSeasonKey = "BUTTON_SELECT_SEASON";
    // The mark beside a premium choice's price.
    static constexpr const char* CurrencyMark = "\u25C6";

    QuestionUI* questions = nullptr;
    BacklogUI* backlog = nullptr;
    DynamicVScrollText* backlogList = nullptr;
    Host::UI::ScrollRect* backlogScroll = nullptr;
    Host::UI::Scrollbar* backlogScrollbar = nullptr;
    Host::UI::Button* backlogButton = nullptr;
    Host::UI::Button* backlogClose = nullptr;
    ModalConfirm* confirm = nullptr;
    Host::UI::Button* yesButton = nullptr;
    Host::UI::Button* noButton = nullptr;
    ModalChapterEnd* chapterEnd = nullptr;
    ModalGameEnd* gameEnd = nullptr;

    // Builds the panels under the canvas (the modal area stays the last child), the backlog
    // button on the dialogue box's panel, and sets the view's references.
    static GameUIPanels Build(Host::GameObject* canvas, Host::GameObject* modalArea, Host::GameObject* textPanel,
                              GameUIView* view);
};

} // namespace Quillora::Player::UI
