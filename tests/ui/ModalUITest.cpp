/*
 * Checks the modal stack: which request is shown, in what order requests are hidden and shown, and
 * what happens when they change the stack or throw inside their own calls. Push returns an entry,
 * which CloseModal takes to remove that request, wherever it is in the stack. LoggedModal writes
 * each call to a list shared by the whole test, so comparing the list checks the exact order. The
 * later part puts a real message view on fake widgets and follows its OK action from the button or
 * the back key to the callback.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/TestLoop.h"
#include "ui/I18N.h"
#include "ui/ModalMessage.h"
#include "ui/ModalUI.h"
#include "ui/UiFakes.h"

using namespace Quillora::Player::UI;
using namespace Quillora::Testing;

namespace {

// A request that logs what the stack does to it, with optional actions run inside its calls.
struct LoggedModal : IModal {
    LoggedModal(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    // Each call is logged before its action runs, so whatever the action causes appears after it
    // in the log.
    void Show() override {
        log.push_back("show " + name);
        if (onShow) onShow();
    }
    void Hide() override {
        log.push_back("hide " + name);
        if (onHide) onHide();
    }
    void Cancel() override {
        log.push_back("cancel " + name);
        if (onCancel) onCancel();
    }
    std::string name;
    // A reference to the list of the Stack that made the request, so calls on different requests
    // interleave in their true order.
    std::vector<std::string>& log;
    std::function<void()> onShow, onHide, onCancel;
};

// Owns the object that the stack switches on with its first entry and off when the last one
// closes. Request only creates a logged request; the test pushes it itself.
struct Stack {
    Host::TestLoop loop;
    std::shared_ptr<Host::GameObject> object = Host::GameObject::Create("Modals");
    ModalUI* modals = object->AddComponent<ModalUI>();
    std::vector<std::string> log;
    std::shared_ptr<LoggedModal> Request(std::string name) { return std::make_shared<LoggedModal>(name, log); }
    bool Active() const { return object->ActiveSelf(); }
};

using Log = std::vector<std::string>;

} // namespace

TEST(ModalUI, OnlyTheTopmostShowsAndComesBackWhenTheOneAboveCloses) {
    Stack s;
    auto a = s.modals->Push(s.Request("A"));
    EXPECT_TRUE(s.Active());
    auto b = s.modals->Push(s.Request("B"));
    EXPECT_EQ(s.log, (Log{"show A", "hide A", "show B"}));
    EXPECT_FALSE(a->visible);
    EXPECT_TRUE(b->visible);
    s.log.clear();
    s.modals->CloseModal(b);
    // The lower request gets a full Show again and not just its flag back, because its view may
    // have been filled by another request in the meantime.
    EXPECT_EQ(s.log, (Log{"hide B", "show A"})); // A fills its view again
    s.modals->CloseModal(b); // not in the stack any more: nothing
    s.log.clear();
    s.modals->CloseModal(a);
    EXPECT_EQ(s.log, (Log{"hide A"}));
    EXPECT_FALSE(s.Active());
    EXPECT_FALSE(s.modals->HasModals());
}

TEST(ModalUI, TwoRequestsSharingAViewHideTheLowerBeforeFillingTheUpper) {
    Stack s;
    // One view: the text it shows is the last request's that filled it.
    std::string viewText;
    bool viewShown = false;
    auto shared = [&](std::string text) {
        auto r = s.Request(text);
        r->onShow = [&viewText, &viewShown, text] { viewText = text, viewShown = true; };
        r->onHide = [&viewShown] { viewShown = false; };
        return r;
    };
    auto first = s.modals->Push(shared("Leave?"));
    // Hides the first, then shows the second. The other way round, the late hide would leave
    // viewShown false although the new text is in place.
    auto second = s.modals->Push(shared("Really?"));
    EXPECT_TRUE(viewShown);
    EXPECT_EQ(viewText, "Really?");
    s.modals->CloseModal(second);
    EXPECT_TRUE(viewShown);
    EXPECT_EQ(viewText, "Leave?");
}

TEST(ModalUI, ClosingBelowTheTopAndCloseAllFromTheTopDown) {
    Stack s;
    auto a = s.modals->Push(s.Request("A"));
    auto b = s.modals->Push(s.Request("B"));
    auto c = s.modals->Push(s.Request("C"));
    s.log.clear();
    // A was already hidden when B was pushed, yet closing it calls Hide once more, so a request
    // has to tolerate being hidden twice.
    s.modals->CloseModal(a); // not shown: removed, nothing else changes
    EXPECT_EQ(s.log, (Log{"hide A"}));
    EXPECT_TRUE(c->visible);
    s.modals->Push(s.Request("D"));
    s.log.clear();
    s.modals->CloseAll();
    EXPECT_EQ(s.log, (Log{"hide D", "hide C", "hide B"})); // hidden ones too, top down
    EXPECT_FALSE(s.Active());
    s.log.clear();
    // The CloseAll above switched the object off. It is switched on by hand so that the next check
    // can tell whether an empty CloseAll touches it.
    s.object->SetActive(true);
    s.modals->CloseAll(); // empty: changes nothing, not even the activity
    EXPECT_TRUE(s.log.empty());
    EXPECT_TRUE(s.Active());
}

TEST(ModalUI, CancelTopmostTellsWhetherTheRequestWentAway) {
    Stack s;
    EXPECT_FALSE(s.modals->CancelTopmost()); // empty
    // Has no cancel action, so Cancel is called but the entry stays, and the result is false.
    auto stubborn = s.Request("stubborn");
    s.modals->Push(stubborn);
    EXPECT_FALSE(s.modals->CancelTopmost());
    EXPECT_TRUE(s.modals->HasModals());
    ModalEntryPtr self;
    auto closing = s.Request("closing");
    // The entry is known only after Push returns, so the lambda captures the variable by reference
    // and reads it when Cancel runs.
    closing->onCancel = [&] { s.modals->CloseModal(self); };
    self = s.modals->Push(closing);
    EXPECT_TRUE(s.modals->CancelTopmost());
    auto replacing = s.Request("replacing");
    ModalEntryPtr replaced;
    // Closes itself and pushes another, so the stack holds two entries before and after. The true
    // result therefore has to depend on whether the cancelled entry left, not on the size of the
    // stack.
    replacing->onCancel = [&] {
        s.modals->CloseModal(replaced);
        s.modals->Push(s.Request("next"));
    };
    replaced = s.modals->Push(replacing);
    EXPECT_TRUE(s.modals->CancelTopmost());
    EXPECT_EQ(s.modals->Entries().back()->visible, true);
}

// Requests that close themselves, push others or close everything from inside their own calls:
// nothing being called is freed (the sanitizers watch), and the stack keeps one shown entry.
TEST(ModalUI, RequestsMayChangeTheStackFromInsideTheirOwnCalls) {
    Stack s;
    auto eager = s.Request("eager");
    // Push has not returned yet when Show runs, so the request finds its own entry at the back of
    // the stack. Once it is gone, "base" has to be shown again.
    eager->onShow = [&] { s.modals->CloseModal(s.modals->Entries().back()); }; // closes itself as it shows
    s.modals->Push(s.Request("base"));
    s.modals->Push(eager);
    ASSERT_EQ(s.modals->Entries().size(), 1u);
    EXPECT_TRUE(s.modals->Entries()[0]->visible);

    auto pusher = s.Request("pusher");
    bool pushed = false;
    pusher->onHide = [&] {
        // Lets just the first hide push, so later hides of the same request cannot add further
        // entries.
        if (pushed) return;
        pushed = true;
        s.modals->Push(s.Request("late"));
    };
    s.modals->Push(pusher);
    s.modals->CloseAll(); // the hide of "pusher" pushes "late" while the stack is closing
    // "base" and "pusher" are gone. "late" arrived during the closing, is not swept away with
    // them, and switches the object on again.
    ASSERT_EQ(s.modals->Entries().size(), 1u);
    EXPECT_EQ(static_cast<LoggedModal&>(*s.modals->Entries()[0]->modal).name, "late");
    EXPECT_TRUE(s.modals->Entries()[0]->visible);
    EXPECT_TRUE(s.Active());

    auto closer = s.Request("closer");
    // Empties the stack while CancelTopmost is still inside this request's Cancel, so the entry
    // has to stay alive until that call returns.
    closer->onCancel = [&] { s.modals->CloseAll(); };
    s.modals->Push(closer);
    EXPECT_TRUE(s.modals->CancelTopmost());
    EXPECT_FALSE(s.modals->HasModals());
    EXPECT_FALSE(s.Active());
}

TEST(ModalUI, AHideThatThrowsStillShowsTheNewTopmost) {
    struct Throwing : IModal {
        void Show() override {}
        void Hide() override { throw std::runtime_error("broken view"); }
        void Cancel() override {}
    };
    Stack s;
    s.modals->Push(std::make_shared<Throwing>());
    // Pushing this hides the first request, which throws. The exception must not leave Push or
    // keep the new entry from being shown.
    auto top = s.modals->Push(s.Request("top"));
    EXPECT_TRUE(top->visible);
    s.modals->rebuildLayout = [] { throw std::runtime_error("layout"); };
    // Capture starts after the failing hide above, so the single error counted is the one from the
    // layout rebuild.
    Host::LogCapture log;
    s.modals->CloseModal(top); // the rebuild fails: logged, the entries are as they should be
    EXPECT_EQ(log.Count(Host::LogLevel::Error), 1u);
    // The entry left is the throwing request; "top" was removed even though the rebuild failed.
    EXPECT_EQ(s.modals->Entries().size(), 1u);
}

// ---- Messages ----

namespace {

struct MessageStack : Stack {
    ModalMessage* view;
    FakeText *message, *caption, *button;
    MessageStack() {
        auto viewObject = Host::GameObject::Create("Message", object.get());
        // Made inactive before the view is added, so the view starts only when a message activates
        // it. The button's text is set by then and serves as the key that is bound.
        viewObject->SetActive(false);
        view = viewObject->AddComponent<ModalMessage>();
        message = MakeElement<FakeText>(viewObject.get(), "Text");
        caption = MakeElement<FakeText>(viewObject.get(), "Caption");
        button = MakeElement<FakeText>(viewObject.get(), "Button");
        button->text = "BUTTON_OK";
        view->_message = message;
        view->_caption = caption;
        view->_buttonText = button;
        modals->messageView = view;
    }
};

} // namespace

TEST(ModalUI, AMessageShowsItsTextsAndItsOkRunsOnceAfterItsEntryCloses) {
    I18N::Reset();
    I18N::SetI18N({{"BUTTON_OK", "OK"}});
    MessageStack s;
    int oks = 0;
    bool closedFirst = false;
    s.modals->ShowMessage("", "The bell rings.", [&] {
        ++oks;
        // Read inside the callback, so it records whether the entry had already left the stack
        // when OK ran. A callback may thus open another modal without its own message still being
        // there.
        closedFirst = !s.modals->HasModals();
    });
    EXPECT_TRUE(s.view->IsShown());
    EXPECT_TRUE(s.view->GetGameObject()->ActiveSelf());
    EXPECT_EQ(s.message->text, "The bell rings.");
    EXPECT_FALSE(s.caption->IsActive()); // no caption
    s.loop.Step();
    EXPECT_EQ(s.button->text, "OK"); // bound when the view started
    // Copied before OnOK, so the same action can be run a second time after the message has
    // closed.
    auto ok = s.view->okAction;
    s.view->OnOK();
    ok(); // a second press (the view kept the old action): nothing
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(closedFirst);
    EXPECT_FALSE(s.view->IsShown());
    EXPECT_FALSE(s.Active());

    s.modals->ShowMessage("Night", "Again.", [&] { ++oks; });
    EXPECT_TRUE(s.caption->IsActive());
    EXPECT_EQ(s.caption->text, "Night");
    EXPECT_TRUE(s.modals->CancelTopmost()); // the back key presses OK
    EXPECT_EQ(oks, 2);
    I18N::Reset();
}
