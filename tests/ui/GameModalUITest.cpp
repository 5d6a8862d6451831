/*
 * Opens modals on the in-game stack and checks which view appears, which callbacks run and what
 * text reaches the widgets. Each test builds a Stack, which wires four views to fake widgets, then
 * opens a modal through GameModalUI and presses buttons by calling the view's handlers directly.
 * Callbacks made by Call append their name to one list, so comparing that list shows which actions
 * ran, how often and in what order. The view fields must be set before a modal is opened, because
 * the stack reaches its views through them.
 */
#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "ui/GameModalUI.h"
#include "ui/I18N.h"
#include "ui/ModalMessage.h"
#include "ui/NoBreakText.h"
#include "ui/UiFakes.h"

using namespace Quillora::Player::UI;
using namespace Quillora::Testing;

namespace {

// The in-game stack with its four views on fake widgets.
struct Stack {
    // Declared first, so it is constructed before the object and its components and destroyed
    // after them.
    Host::TestLoop loop;
    std::shared_ptr<Host::GameObject> object = Host::GameObject::Create("Modals");
    GameModalUI* modals = object->AddComponent<GameModalUI>();
    ModalMessage* message = MakeElement<ModalMessage>(object.get(), "Message");
    ModalConfirm* confirm = MakeElement<ModalConfirm>(object.get(), "Confirm");
    ModalChapterEnd* chapterEnd = MakeElement<ModalChapterEnd>(object.get(), "ChapterEnd");
    ModalGameEnd* gameEnd = MakeElement<ModalGameEnd>(object.get(), "GameEnd");
    std::vector<std::string> calls;
    Stack() {
        message->_message = MakeElement<FakeText>(message->GetGameObject(), "Text");
        message->_caption = MakeElement<FakeText>(message->GetGameObject(), "Caption");
        modals->messageView = message;
        confirm->_message = MakeElement<FakeText>(confirm->GetGameObject(), "Text");
        confirm->_caption = MakeElement<FakeText>(confirm->GetGameObject(), "Caption");
        chapterEnd->_restartFree = MakeElement<FakeElement>(chapterEnd->GetGameObject(), "RestartFree");
        chapterEnd->_restartTicket = MakeElement<FakeElement>(chapterEnd->GetGameObject(), "RestartTicket");
        gameEnd->_selectSeason = MakeElement<FakeElement>(gameEnd->GetGameObject(), "SelectSeason");
        modals->_confirm = confirm;
        modals->_chapterEnd = chapterEnd;
        modals->_gameEnd = gameEnd;
        // The views start inactive, so one found active later was activated by the modal call
        // under test and not by its creation.
        for (Host::Component* view : std::initializer_list<Host::Component*>{message, confirm, chapterEnd, gameEnd})
            view->GetGameObject()->SetActive(false);
    }
    std::function<void()> Call(std::string name) {
        // The lambda keeps a pointer to this Stack, so the Stack must outlive the callbacks it
        // hands out and must not be moved. The name is copied into it.
        return [this, name] { calls.push_back(name); };
    }
    // The cast holds only because the constructor puts a FakeText behind the view's text field.
    std::string MessageText() const { return static_cast<FakeText*>(message->_message)->text; }
};

} // namespace

TEST(GameModalUI, YesNoAnswersOnceAndTheBackKeyAnswersNo) {
    struct Case {
        const char* how;
        // One entry in each row, although OnOK is pressed again at the end of the loop. For "no"
        // the list must stay {"no"} and not become {"no", "yes"}.
        std::vector<std::string> calls;
    } cases[] = {{"yes", {"yes"}}, {"no", {"no"}}, {"back", {"no"}}};
    for (const auto& c : cases) {
        Stack s;
        s.modals->ShowYesNoModal("", "Climb?", s.Call("yes"), s.Call("no"));
        EXPECT_TRUE(s.confirm->IsShown());
        EXPECT_FALSE(static_cast<FakeText*>(s.confirm->_caption)->IsActive()) << "an empty caption is hidden";
        EXPECT_EQ(static_cast<FakeText*>(s.confirm->_message)->text, "Climb?");
        std::string how = c.how;
        if (how == "yes") s.confirm->OnOK();
        else if (how == "no") s.confirm->OnCancel();
        else EXPECT_TRUE(s.modals->CancelTopmost());
        s.confirm->OnOK(); // a late answer does nothing
        EXPECT_EQ(s.calls, c.calls) << c.how;
        EXPECT_FALSE(s.modals->HasModals());
        EXPECT_FALSE(s.confirm->IsShown());
    }
}

TEST(GameModalUI, PanelsIgnoreTheBackKeyAndShowTheirButtons) {
    Stack s;
    s.modals->ShowChapterEnd(true, s.Call("restart"), s.Call("continue"), s.Call("list"));
    EXPECT_TRUE(s.chapterEnd->IsShown());
    EXPECT_TRUE(s.chapterEnd->_restartFree->IsActive());
    EXPECT_FALSE(s.chapterEnd->_restartTicket->IsActive());
    // False means the panel is still open. No callback ran either: the list compared below starts
    // with "restart".
    EXPECT_FALSE(s.modals->CancelTopmost());
    s.chapterEnd->OnRestart();
    s.chapterEnd->OnContinue();
    s.chapterEnd->OnDramaList();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"restart", "continue", "list"}));
    EXPECT_TRUE(s.modals->HasModals()) << "the panel never closes itself";

    // Shown again, with the ticket restart.
    s.modals->CloseAll();
    // The same view is filled afresh: the flag swaps the two restart buttons, and the null actions
    // replace those of the first showing.
    s.modals->ShowChapterEnd(false, nullptr, nullptr, nullptr);
    EXPECT_FALSE(s.chapterEnd->_restartFree->IsActive());
    EXPECT_TRUE(s.chapterEnd->_restartTicket->IsActive());
    s.chapterEnd->OnContinue(); // no action set: nothing

    // Pushed while the chapter panel is still open, so that panel is hidden beneath this one
    // without being closed.
    s.modals->ShowGameEnd(s.Call("chapter"), s.Call("episode"), nullptr, s.Call("list"));
    EXPECT_TRUE(s.gameEnd->IsShown());
    EXPECT_FALSE(s.chapterEnd->IsShown());
    EXPECT_FALSE(s.gameEnd->_selectSeason->IsActive()) << "no season action: no button";
    EXPECT_FALSE(s.modals->CancelTopmost());
    s.gameEnd->OnSelectSeason();
    s.gameEnd->OnRestartEpisode();
    EXPECT_EQ(s.calls.back(), "episode");
    s.modals->CloseAll();
    // The season button was hidden by the showing before, so its visibility has to be set at each
    // showing and not just switched off.
    s.modals->ShowGameEnd(nullptr, nullptr, s.Call("season"), nullptr);
    EXPECT_TRUE(s.gameEnd->_selectSeason->IsActive());
    s.gameEnd->OnSelectSeason();
    EXPECT_EQ(s.calls.back(), "season");
}

TEST(GameModalUI, MostlyCjkMessagesAreWrappedWhateverTheTextMode) {
    // Written as UTF-8 escapes, three bytes for each kana, so the bytes do not depend on how the
    // compiler reads the source file.
    const std::string kana = "\xE3\x81\x82\xE3\x81\x84 \xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A"; // あい うえお
    struct Case {
        std::string in;
        int perLine;
        // Row three loses its tags and goes through NoBreakText::Apply. Its five kana fit in 16
        // per line, so no line break is expected. In row four a limit of 0 turns wrapping off, and
        // the tags stay as well.
        std::string out;
    } cases[] = {
        {"A quiet <b>night</b>.", 16, "A quiet <b>night</b>."},
        {"Latin text with one \xE3\x81\x82 in it", 16, "Latin text with one \xE3\x81\x82 in it"},
        {"<b>" + kana + "</b>", 16, NoBreakText::Apply(kana)},
        {"<b>" + kana + "</b>", 0, "<b>" + kana + "</b>"},
    };
    for (const auto& c : cases) {
        Stack s;
        // Set before the message is shown, because the text is prepared during ShowMessage and
        // read back without a frame in between.
        s.modals->_jpCharsPerLine = c.perLine;
        s.modals->ShowMessage("Caption", c.in, nullptr);
        EXPECT_EQ(s.MessageText(), c.out) << c.in;
    }
    // A yes/no text is never wrapped.
    Stack s;
    s.modals->ShowYesNoModal("", "<b>" + kana + "</b>", nullptr, nullptr);
    EXPECT_EQ(static_cast<FakeText*>(s.confirm->_message)->text, "<b>" + kana + "</b>");
}
