/*
 * Runs the story modules without a real screen or player: one object tree holds the engine and its
 * modules, and a test loop drives them in fixed frames. The dialogue module talks to a recording
 * view and a recording listener, which note calls as short "kind:detail" strings and keep the
 * callbacks they are given. A test loads a chapter with Play, steps the loop or taps, then
 * compares the strings or invokes a callback as the reader would. View and listener are registered
 * statically on Content, so SetUp installs them before the modules exist and TearDown removes them
 * again.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/core/TestLoop.h"
#include "player/modules/Content.h"
#include "player/modules/ContentListener.h"
#include "player/engine/Engine.h"
#include "player/modules/Experimental.h"
#include "player/modules/General.h"
#include "player/modules/QTE.h"
#include "player/modules/TextBoxView.h"
#include "support/StoryBuilder.h"

namespace ModuleTest {

using namespace Quillora::Player;
using Quillora::Testing::Story;
using Calls = std::vector<std::string>;

// Takes the calls recorded so far.
inline Calls Take(Calls& calls) { return std::exchange(calls, {}); }

// The text box as the dialogue module sees it; records every call. With typing on, a line stays
// incomplete until CompleteText (or Type) finishes it.
class RecordingView : public TextBoxView {
public:
    Calls calls;
    // Read when SetText is called; changing it later does not affect the line already shown.
    bool typing = true;
    // True at the start, since no line is being typed before the first SetText.
    bool complete = true;
    std::string speaker, text;
    // Keeps the callback of a choice, so that a test can select it by calling onSelected.
    struct Question {
        std::string text, purchaseId;
        std::function<void()> onSelected;
    };
    std::vector<Question> questions;
    // Callbacks of the open messages, oldest first. Calling one does not remove it here; the test
    // or CloseModals does that.
    std::vector<std::function<void()>> modalClose;
    // The first of each pair answers yes, the second no.
    std::vector<std::pair<std::function<void()>, std::function<void()>>> yesNo;

    void SetBoxVisible(bool visible) override { calls.push_back(visible ? "box:on" : "box:off"); }
    void SetText(const std::string& s, const std::string& t) override {
        speaker = s;
        text = t;
        complete = !typing;
        calls.push_back("text:" + s + "|" + t);
    }
    // std::to_string writes six decimals, so 0.5 is recorded as "alpha:0.500000".
    void SetBackgroundAlpha(float alpha) override { calls.push_back("alpha:" + std::to_string(alpha)); }
    void CompleteText() override {
        complete = true;
        calls.push_back("complete");
    }
    // Leaves no entry in calls, so asking for the state does not disturb a comparison of recorded
    // calls.
    bool IsTextComplete() override { return complete; }
    void SetAutoIndicator(bool on) override { calls.push_back(on ? "auto:on" : "auto:off"); }
    void SetReadyIndicator(bool ready) override { calls.push_back(ready ? "ready:on" : "ready:off"); }
    void ClearQuestions() override {
        questions.clear();
        calls.push_back("questions:clear");
    }
    void AddQuestion(const std::string& t, const std::string& purchaseId, std::function<void()> onSelected) override {
        questions.push_back({t, purchaseId, std::move(onSelected)});
        calls.push_back("question:" + t);
    }
    // Drops the callbacks without running them: a message closed this way counts as neither
    // confirmed nor answered.
    void CloseModals() override {
        modalClose.clear();
        yesNo.clear();
        calls.push_back("modals:close");
    }
    void ShowModal(const std::string& title, const std::string& t, std::function<void()> onClose) override {
        modalClose.push_back(std::move(onClose));
        calls.push_back("modal:" + title + "|" + t);
    }
    void ShowYesNoModal(const std::string& title, const std::string& t, std::function<void()> onYes,
                        std::function<void()> onNo) override {
        yesNo.emplace_back(std::move(onYes), std::move(onNo));
        calls.push_back("yesno:" + title + "|" + t);
    }
    // Only the calls of one kind (the part before ':').
    Calls Only(const std::string& kind) const {
        Calls out;
        // rfind with position 0 can match only at the start of an entry, so the kind is not found
        // inside a spoken text.
        for (const auto& c : calls)
            if (c.rfind(kind, 0) == 0) out.push_back(c);
        return out;
    }
};

// The play controller as the dialogue module sees it.
class RecordingListener : public ContentListener {
public:
    Calls calls;
    // The answer OnChoice gives; false stands for a refused choice.
    bool allowChoices = true;
    std::function<void()> onChoice; // runs inside OnChoice (e.g. to pause the engine)

    void OnInput(const std::string& nextId) override { calls.push_back("input:" + nextId); }
    bool OnChoice(const std::string& choiceId, const std::string& nextId, const std::string& purchaseId) override {
        // A choice "left" to block "X" without a purchase reads "choice:left>X#".
        calls.push_back("choice:" + choiceId + ">" + nextId + "#" + purchaseId);
        // Runs before allowChoices is read, so the callback can still change the answer.
        if (onChoice) onChoice();
        return allowChoices;
    }
    void OnChapterEnd(const std::string& id) override { calls.push_back("chapterEnd:" + id); }
    void OnJumpToChapter(const std::string& id, const std::string& chapter) override {
        calls.push_back("jumpToChapter:" + id + ">" + chapter);
    }
    void OnEpisodeEnd(const std::string& id) override { calls.push_back("episodeEnd:" + id); }
    void OnTextBoxHidden(bool hidden) override { calls.push_back(hidden ? "hidden:true" : "hidden:false"); }
};

// An engine with the story modules on the headless loop, a recording view and listener.
struct StoryFixture : ::testing::Test {
    Host::TestLoop loop{0.1f};
    std::shared_ptr<Host::GameObject> root;
    // These pointers do not own anything. The components belong to the objects under root and are
    // gone after TearDown.
    Engine* engine = nullptr;
    Content* content = nullptr;
    QTE* qte = nullptr;
    General* general = nullptr;
    Experimental* experimental = nullptr;
    std::shared_ptr<RecordingView> view = std::make_shared<RecordingView>();
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();

    void SetUp() override {
        // Fixes the size that tap positions refer to: the default tap at (400, 300) hits the
        // middle.
        Host::Screen::SetSize(800, 600);
        Content::SetView(view);
        Content::SetListener(listener);
        root = Host::GameObject::Create("play");
        engine = root->AddComponent<Engine>();
        content = Host::GameObject::Create("content", root.get())->AddComponent<Content>();
        qte = Host::GameObject::Create("qte", root.get())->AddComponent<QTE>();
        general = Host::GameObject::Create("general", root.get())->AddComponent<General>();
        experimental = Host::GameObject::Create("experimental", root.get())->AddComponent<Experimental>();
        // Drops what the modules sent to the view while they were set up, so a test starts with an
        // empty record.
        view->calls.clear();
    }
    void TearDown() override {
        // The modules go first, while their view and listener are still registered.
        root->DestroyImmediate();
        Content::SetView(nullptr);
        Content::SetListener(nullptr);
    }
    // An empty id loads the chapter from its beginning; a command's id resumes there.
    void Play(std::shared_ptr<Chapter> chapter, const std::string& at = {}) {
        Engine::SetChapter(std::move(chapter));
        Engine::Load(at);
    }
    void Tap(Host::Vec2 at = {400, 300}) {
        loop.Tap(at);
        // Gives the modules a frame to react before the test looks at the result.
        loop.Step();
    }
    // Milliseconds, or -1 without a timeline, so a wait such as Time() >= 900 stays false until
    // one exists.
    std::int32_t Time() const { return Engine::CurrentTimeline() ? Engine::CurrentTimeline()->time : -1; }
    // Tells whether the current block contains the id, not whether that event has fired yet.
    bool InBlockWith(const std::string& id) const { return Engine::StateTimeline() && Engine::StateTimeline()->HasEvent(id); }
};

} // namespace ModuleTest
