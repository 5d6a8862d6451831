/*
 * Turns dialogue commands into timeline events and drives the text box from them. Apply schedules
 * the events while a block is prepared; their callbacks set state such as textShown,
 * questionsShown, openModals and pendingNextId, which UpdateModule, IsBlockingInput and Proceed
 * read later. Taps and auto mode both reach Proceed, which skips to the segment end, completes the
 * text or jumps to pendingNextId. Answers to questions and modals jump at once while the engine
 * runs, or are kept in deferredJumpId for UpdateModule. The view and the listener sit in
 * process-wide slots and may be null.
 */
#include "player/modules/Content.h"
#include "host/core/Utf.h"

#include <algorithm>

#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/core/Time.h"
#include "player/modules/ContentListener.h"
#include "player/engine/Engine.h"
#include "player/engine/EngineSettings.h"
#include "player/story/StoryCommands.h"
#include "player/modules/TextBoxView.h"
#include "player/engine/Timeline.h"

namespace Quillora::Player {

namespace {

// The static is created on first use, so it does not depend on initialization order across source
// files. The reference lets SetView replace the pointer that all Content instances share.
std::shared_ptr<TextBoxView>& ViewSlot() {
    static std::shared_ptr<TextBoxView> view;
    return view;
}
std::shared_ptr<ContentListener>& ListenerSlot() {
    static std::shared_ptr<ContentListener> listener;
    return listener;
}

// The timeline is this close to its segment end when the story counts as ready to continue.
constexpr float ReadyRemaining = 0.01f;

// A jump to this id goes on inside the block now playing: it names no jump block (which would be
// prepared into a new timeline) but an entry of the block's timeline.
bool StaysInBlock(const std::string& id) {
    // Jump blocks of the chapter are checked first: an id that names one leaves the block even if
    // the timeline has an entry with the same id.
    if (auto chapter = Engine::CurrentChapter())
        for (const auto& block : chapter->states)
            if (block && block->id == id) return false;
    auto timeline = Engine::StateTimeline();
    return timeline && timeline->HasEvent(id);
}

} // namespace

void Content::SetView(std::shared_ptr<TextBoxView> view) {
    ViewSlot() = std::move(view);
    // The new view starts hidden and not ready, which matches the initial values of boxVisible and
    // readyShown.
    if (auto* v = ViewSlot().get()) {
        v->SetBoxVisible(false);
        v->SetReadyIndicator(false);
    }
}

void Content::SetListener(std::shared_ptr<ContentListener> listener) { ListenerSlot() = std::move(listener); }
TextBoxView* Content::GetView() { return ViewSlot().get(); }
ContentListener* Content::GetListener() { return ListenerSlot().get(); }

// Only the two bracket characters are dropped, not what stands between them: "<b>Al</b>" becomes
// "bAl/b".
std::string Content::SafePlayerName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name)
        if (c != '<' && c != '>') out.push_back(c);
    return out;
}

void Content::OnEnable() { Engine::RegisterModule(Weak<Content>().lock(), false, -100); }
void Content::OnDisable() { Engine::UnregisterModule(this); }

void Content::SetActive(bool active) {
    if (auto* object = GetGameObject()) object->SetActive(active);
}

void Content::CollectResources(const CommandList&, ResourceCollector&) {}

bool Content::Apply(Timeline& timeline, const CommandPtr& command, AssetSource&) {
    // Without a view no command is claimed here. The callbacks below fetch the view again when
    // they fire, because it can be replaced or removed after scheduling.
    if (!GetView()) return false;
    // Callbacks hold the module weakly, since a timeline event or a view button may fire after the
    // component is gone.
    auto self = Weak<Content>();
    using namespace Commands::UI;

    if (auto text = std::dynamic_pointer_cast<Text>(command)) {
        timeline.AddEvent(text->id, text->startTime, [self, text](float) {
            if (auto m = self.lock()) m->ShowLine(text);
        });
        return true;
    }
    if (auto hide = std::dynamic_pointer_cast<HideText>(command)) {
        timeline.AddEvent(hide->id, hide->startTime, [self](float) {
            // Only the flag changes here; the next UpdateModule sees that it differs from
            // boxVisible and hides the box.
            if (auto m = self.lock()) m->textShown = false;
        });
        return true;
    }
    if (auto wait = std::dynamic_pointer_cast<WaitInput>(command)) {
        timeline.AddEvent(wait->id, wait->startTime, [self, wait](float) {
            if (auto m = self.lock()) {
                // A wait with no continuation (the last of the story) leaves nothing to continue to.
                if (wait->nextID.empty()) m->pendingNextId.reset();
                else m->pendingNextId = wait->nextID;
            }
        });
        // Closes the segment at the wait, so the story goes on from here only when Proceed jumps
        // to the stored id.
        timeline.AddSegment();
        return true;
    }
    if (auto choice = std::dynamic_pointer_cast<Choice>(command)) {
        timeline.AddEvent(choice->id, choice->startTime, [self, choice](float) {
            auto m = self.lock();
            TextBoxView* view = GetView();
            // A replay up to a later command has passed the question: it was answered then.
            if (!m || !view || Engine::IsReplaying()) return;
            // The condition is evaluated when the event fires, so it sees variables set earlier in
            // the block. An empty condition shows the question.
            if (!choice->condition.empty() && !Engine::EvalCondition(choice->condition)) return;
            // The first question switches auto mode off and notes whether to restore it. Further
            // questions find autoMode already false and leave resumeAuto as it was set.
            if (m->autoMode) {
                m->SetAutoMode(false);
                m->resumeAuto = !m->autoStopsAtChoice;
            }
            view->AddQuestion(Engine::ExpandVariables(choice->text), choice->purchaseID, [self, choice] {
                if (auto c = self.lock()) c->OnChoiceSelected(choice->id, choice->nextID, choice->purchaseID);
            });
            m->questionsShown = true;
        });
        return true;
    }
    if (auto popup = std::dynamic_pointer_cast<Popup>(command)) {
        if (autoMode) {
            SetAutoMode(false);
            resumeAuto = !autoStopsAtChoice;
        }
        // The id is made before scheduling because the close callback and the event behind the
        // segment must both use it.
        std::string marker = Command::NewId();
        timeline.AddEvent(popup->id, popup->startTime, [self, popup, marker](float) {
            auto m = self.lock();
            TextBoxView* view = GetView();
            // A replay up to a later command has passed the modal: it does not open again.
            if (!m || !view || Engine::IsReplaying()) return;
            m->openModals += 1;
            view->ShowModal(popup->title, popup->text, [self, marker] {
                auto c = self.lock();
                if (!c) return;
                // OnTimelineStart may have reset the count already, so a late close must not take
                // it below zero.
                c->openModals = std::max(0, c->openModals - 1);
                c->JumpOrDefer(marker);
                // While questions are still up, auto mode stays off and resumeAuto stays set;
                // OnChoiceSelected then restores it.
                if (c->resumeAuto && !c->questionsShown) {
                    c->resumeAuto = false;
                    if (!c->autoStopsAtChoice) c->SetAutoMode(true);
                }
            });
        });
        timeline.AddSegment();
        // The marker lies right behind the wait point; closing the modal jumps to it.
        timeline.AddEvent(marker, popup->startTime, [](float) {});
        return true;
    }
    if (auto yesNo = std::dynamic_pointer_cast<PopupYesNo>(command)) {
        timeline.AddEvent(yesNo->id, yesNo->startTime, [self, yesNo](float) {
            auto m = self.lock();
            TextBoxView* view = GetView();
            if (!m || !view || Engine::IsReplaying()) return;
            m->openModals += 1;
            // Shared by both buttons, which differ only in the id they pass. An empty id closes
            // the modal without a jump.
            auto answer = [self](const std::string& next) {
                auto c = self.lock();
                if (!c) return;
                c->openModals = std::max(0, c->openModals - 1);
                if (!next.empty()) c->JumpOrDefer(next);
            };
            view->ShowYesNoModal(yesNo->title, yesNo->text, [answer, yesNo] { answer(yesNo->nextYesID); },
                                 [answer, yesNo] { answer(yesNo->nextNoID); });
        });
        timeline.AddSegment();
        return true;
    }
    if (auto end = std::dynamic_pointer_cast<ChapterEnd>(command)) {
        timeline.AddEvent(end->id, end->startTime, [self, end](float) {
            if (Engine::IsReplaying()) return; // reported when it was first reached
            // Auto mode goes off before the listener is told, so the listener already sees it off.
            // The two events below keep the same order.
            if (auto m = self.lock()) m->SetAutoMode(false);
            if (auto* l = GetListener()) l->OnChapterEnd(end->id);
        });
        timeline.AddSegment();
        return true;
    }
    if (auto jump = std::dynamic_pointer_cast<JumpToChapter>(command)) {
        timeline.AddEvent(jump->id, jump->startTime, [self, jump](float) {
            if (Engine::IsReplaying()) return;
            if (auto m = self.lock()) m->SetAutoMode(false);
            if (auto* l = GetListener()) l->OnJumpToChapter(jump->id, jump->chapterId);
        });
        timeline.AddSegment();
        return true;
    }
    if (auto end = std::dynamic_pointer_cast<EpisodeEnd>(command)) {
        timeline.AddEvent(end->id, end->startTime, [self, end](float) {
            if (Engine::IsReplaying()) return;
            if (auto m = self.lock()) m->SetAutoMode(false);
            if (auto* l = GetListener()) l->OnEpisodeEnd(end->id);
        });
        timeline.AddSegment();
        return true;
    }
    return false;
}

void Content::ShowLine(const std::shared_ptr<Commands::UI::Text>& text) {
    TextBoxView* view = GetView();
    textShown = true;
    std::string speaker = Engine::ExpandVariables(text->speaker);
    std::string line = Engine::ExpandVariables(text->text);
    if (view) view->SetText(speaker, line);
    // The expanded strings are kept for OnVariablesChanged to compare with, and the command itself
    // so that it can be expanded again.
    shownSpeaker = speaker;
    shownText = line;
    currentText = text;
    if (view) view->SetBoxVisible(true);
    boxVisible = true;
    // The length is counted in UTF-16 units of the expanded line, not in bytes. With the default
    // values, 50 units give 1.5 s, raised to the minimum of 2 s, and 100 units give 3 s.
    autoCountdown = std::max(autoMinDelay, autoDelayPerChar * static_cast<float>(Host::Utf::Utf16Length(line)));
    // Typing is skipped when the command or the settings turn it off, and also when the line is
    // shown while the engine is not running.
    if (view && (text->disableTyping || !Engine::IsRunning() || !textAnimation)) view->CompleteText();
}

// A second request made while paused replaces the first, and a request made while the engine is
// busy is dropped.
void Content::JumpOrDefer(const std::string& id) {
    if (Engine::IsRunning()) {
        Engine::Jump(id, true, nullptr);
    } else if (!Engine::IsBusy()) {
        // Paused: the story goes on there once play resumes (the per-frame update does it).
        deferredJumpId = id;
    }
}

// Drops the dialogue state of the previous block. paused is written directly, so neither the
// engine nor the listener is called. boxVisible is left alone so that UpdateModule notices the
// change and hides the box.
void Content::OnTimelineStart(Timeline&, const CommandList&, AssetSource&) {
    paused = false;
    textShown = false;
    pendingNextId.reset();
    shownSpeaker.clear();
    shownText.clear();
    currentText.reset();
    if (TextBoxView* view = GetView()) {
        if (questionsShown) {
            view->ClearQuestions();
            questionsShown = false;
        }
        if (openModals > 0) {
            openModals = 0;
            view->CloseModals();
        }
        deferredJumpId.reset();
    }
}

void Content::UpdateModule(Timeline& timeline, float) {
    TextBoxView* view = GetView();
    bool visible = textShown && !paused;
    // Comparing with the last state sent means the view is called only when visibility changes.
    if (visible != boxVisible) {
        boxVisible = visible;
        if (view) view->SetBoxVisible(visible);
    }
    if (deferredJumpId && Engine::IsRunning()) {
        // The id is taken out and the member reset before the jump, so the request runs once and
        // anything deferred during the jump is kept. The return skips the checks below, as the
        // jump may have replaced this timeline.
        std::string id = std::move(*deferredJumpId);
        deferredJumpId.reset();
        Engine::Jump(id, true, nullptr);
        return;
    }
    // Both must hold: the segment has less than 0.01 left and the text has finished typing. With
    // no view, the text counts as complete.
    bool ready = timeline.Remaining() < ReadyRemaining && (!view || view->IsTextComplete());
    if (view && ready != readyShown) {
        view->SetReadyIndicator(ready);
        readyShown = ready;
    }
    if (autoMode && !Engine::IsPaused()) {
        // Platform frame time: the engine's dt is zero right after jumps.
        if (autoCountdown > 0) autoCountdown -= Host::Time::DeltaTime();
        // The countdown also runs while the text is typing, but an expired one still waits for
        // ready.
        if (autoCountdown <= 0 && ready) Proceed();
    }
    if (paused && Host::Input::GetKeyDown(Host::Key::Escape)) SetPaused(false);
}

// Copies the options only. Auto mode and the dialogue state start at their defaults in the new
// module.
EngineModule* Content::Instantiate(Host::GameObject* parent) {
    Host::GameObject* mine = GetGameObject();
    auto copy = Host::GameObject::Create(mine ? mine->GetName() : std::string("Content"), parent);
    auto* module = copy->AddComponent<Content>();
    module->tapStopsAuto = tapStopsAuto;
    module->autoStopsAtChoice = autoStopsAtChoice;
    module->autoMinDelay = autoMinDelay;
    module->autoDelayPerChar = autoDelayPerChar;
    module->textAnimation = textAnimation;
    return module;
}

int Content::GetCameraDepth() {
    // The cast gives null both when there is no view and when the view is no render target, so one
    // test covers the two cases.
    if (auto* target = dynamic_cast<RenderTargetModule*>(GetView())) return target->GetCameraDepth();
    return 0;
}

void Content::RenderTo(Host::RenderTarget* target) {
    if (auto* view = dynamic_cast<RenderTargetModule*>(GetView())) view->RenderTo(target);
}

void Content::SetVisible(bool visible) {
    if (auto* view = dynamic_cast<RenderTargetModule*>(GetView())) view->SetVisible(visible);
}

void Content::ApplySettings(const EngineSettings& settings) {
    if (TextBoxView* view = GetView()) view->SetBackgroundAlpha(settings.textBackgroundAlpha);
    const float a = settings.autoModeSpeed;
    // A higher speed shortens both delays: 0 gives 3 s and 0.05 s per character, 0.5 gives 2 s and
    // 0.03 s, and 1 gives 1 s and 0.01 s. A countdown already started keeps its value until the
    // next line.
    autoMinDelay = 3.0f - 2.0f * a;
    autoDelayPerChar = 0.05f - 0.04f * a;
    textAnimation = settings.textAnimation;
}

void Content::OnVariablesChanged(const std::map<std::string, std::string, std::less<>>&) {
    if (!currentText || !textShown) return;
    std::string speaker = Engine::ExpandVariables(currentText->speaker);
    std::string text = Engine::ExpandVariables(currentText->text);
    // If the expanded result is the same, the change does not concern this line, and returning
    // here lets its typing go on undisturbed.
    if (speaker == shownSpeaker && text == shownText) return;
    shownSpeaker = speaker;
    shownText = text;
    if (TextBoxView* view = GetView()) {
        view->SetText(speaker, text);
        view->CompleteText(); // an updated line shows complete, without typing
    }
}

bool Content::IsBlockingInput() {
    // The tap that brings a hidden box back always gets through, whatever waits behind the box (an
    // answer picked meanwhile leaves its questions up until the jump it waits for). Otherwise
    // questions, modals and a jump waiting for play to resume block taps.
    if (paused) return false;
    return questionsShown || openModals > 0 || deferredJumpId.has_value();
}

bool Content::OnInput(int, int, int, int) {
    // A tap that stops auto mode is used up by that and does not advance the story as well.
    if (autoMode && tapStopsAuto) {
        SetAutoMode(false);
        return true;
    }
    return Proceed();
}

void Content::SetAutoMode(bool on) {
    if (on == autoMode) return;
    autoMode = on;
    if (TextBoxView* view = GetView()) view->SetAutoIndicator(on);
}

void Content::SetDialogueOptions(bool autoMode, bool tapStopsAuto, bool autoStopsAtChoice) {
    SetAutoMode(autoMode);
    // The parameters hide the members of the same names, so this-> is required for the
    // assignments.
    this->tapStopsAuto = tapStopsAuto;
    this->autoStopsAtChoice = autoStopsAtChoice;
}

void Content::HideTextBox() {
    if (Engine::IsRunning()) SetPaused(true);
}

// The listener is called before paused changes, so IsPaused still returns the old value inside
// OnTextBoxHidden.
void Content::SetPaused(bool value) {
    Engine::SetPaused(value);
    if (auto* l = GetListener()) l->OnTextBoxHidden(value);
    paused = value;
}

bool Content::Proceed() {
    if (Engine::IsBusy()) return false;
    // A tap while the box is hidden only brings it back; continuing takes another tap.
    if (paused) {
        SetPaused(false);
        return false;
    }
    if (!Engine::IsRunning() || questionsShown || openModals >= 1) return false;
    // The skip comes before the text check, so one tap can both reach the segment end and complete
    // the typing. Only a tap that finds neither left to do goes on to the stored id.
    bool moved = Engine::SkipToSegmentEnd();
    TextBoxView* view = GetView();
    if (view && !view->IsTextComplete()) {
        view->CompleteText();
        return true;
    }
    if (moved) return true;
    if (!pendingNextId) return false;
    // Cleared before the listener and the jump run, so that a wait reached through the jump can
    // store its own id without losing it here.
    std::string next = std::move(*pendingNextId);
    pendingNextId.reset();
    if (auto* l = GetListener()) l->OnInput(next);
    Engine::Jump(next, true, nullptr);
    return true;
}

void Content::OnChoiceSelected(const std::string& choiceId, const std::string& nextId, const std::string& purchaseId) {
    // A choice picked while the engine is paused is kept: its jump waits until play resumes, and
    // no other question can be taken meanwhile.
    if (Engine::IsBusy() || nextId.empty() || deferredJumpId) return;
    if (auto* l = GetListener(); l && !l->OnChoice(choiceId, nextId, purchaseId)) return; // vetoed
    // A choice that goes on inside this block starts no new timeline, which is where the questions
    // are cleared otherwise: they go now, or they would keep blocking every tap.
    if (questionsShown && StaysInBlock(nextId)) {
        if (TextBoxView* view = GetView()) view->ClearQuestions();
        questionsShown = false;
    }
    // The busy case has returned above, so an engine that is not running leads to the deferred
    // jump that UpdateModule makes later.
    if (Engine::IsRunning())
        Engine::Jump(nextId, true, nullptr);
    else
        deferredJumpId = nextId;
    // Reached only for an accepted choice; after a veto resumeAuto stays set for the next pick.
    ResumeAutoAfterInterruption();
}

void Content::ResumeAutoAfterInterruption() {
    if (!resumeAuto) return;
    resumeAuto = false;
    // The option is checked again because SetDialogueOptions may have changed it since the
    // interruption.
    if (!autoStopsAtChoice) SetAutoMode(true);
}

} // namespace Quillora::Player
