#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "player/engine/EngineModule.h"

namespace Quillora::Player {

class TextBoxView;
class ContentListener;

namespace Commands::UI {
struct Text;
}

// The dialogue module: schedules text lines, waits, choices, modals and chapter and episode ends,
// keeps the dialogue state while the block plays (typing, ready, questions, modals, paused, auto
// mode), turns taps into completing the text or continuing, and reports the story's decisions to
// the listener. Everything visible goes through the process-wide view.
class Content : public Host::Component,
                public EngineModule,
                public InstantiableModule,
                public RenderTargetModule,
                public SettingsListener,
                public VariablesListener,
                public InputModule,
                public DialogueOptionsModule {
public:
    // The story variable that holds the player's name.
    static constexpr std::string_view PlayerVariable = "player";

    bool tapStopsAuto = true;
    bool autoStopsAtChoice = true;
    float autoMinDelay = 2.0f;
    float autoDelayPerChar = 0.03f;
    float autoCountdown = 0.0f;
    bool textAnimation = true;

    static void SetView(std::shared_ptr<TextBoxView> view);
    static void SetListener(std::shared_ptr<ContentListener> listener);
    static TextBoxView* GetView();
    static ContentListener* GetListener();
    // The player's name as it may go into story text: without '<' and '>', so a name cannot add
    // markup to the lines it appears in. The play controller sets the player variable with it.
    static std::string SafePlayerName(std::string_view name);

    // EngineModule
    void SetActive(bool active) override;
    void CollectResources(const CommandList& commands, ResourceCollector& collector) override;
    bool Apply(Timeline& timeline, const CommandPtr& command, AssetSource& assets) override;
    void OnTimelineStart(Timeline& timeline, const CommandList& commands, AssetSource& assets) override;
    void UpdateModule(Timeline& timeline, float deltaTime) override;
    // InstantiableModule
    EngineModule* Instantiate(Host::GameObject* parent) override;
    // RenderTargetModule: passed on to the view when it draws into render targets too.
    int GetCameraDepth() override;
    void RenderTo(Host::RenderTarget* target) override;
    void SetVisible(bool visible) override;
    // SettingsListener
    void ApplySettings(const EngineSettings& settings) override;
    // VariablesListener
    void OnVariablesChanged(const std::map<std::string, std::string, std::less<>>& variables) override;
    // InputModule
    bool IsBlockingInput() override;
    bool OnInput(int x, int y, int width, int height) override;
    // DialogueOptionsModule
    void SetDialogueOptions(bool autoMode, bool tapStopsAuto, bool autoStopsAtChoice) override;

    void SetAutoMode(bool on);
    bool IsAutoMode() const { return autoMode; }
    // The text box's close button.
    void HideTextBox();
    void SetPaused(bool paused);
    bool IsPaused() const { return paused; }
    // The tap action (also auto mode's): completes what is on screen, or continues past a wait.
    bool Proceed();
    void OnChoiceSelected(const std::string& choiceId, const std::string& nextId, const std::string& purchaseId);

    // State, for the user interface and tests.
    bool IsTextShown() const { return textShown; }
    bool AreQuestionsShown() const { return questionsShown; }
    int OpenModals() const { return openModals; }
    const std::optional<std::string>& PendingNextId() const { return pendingNextId; }
    const std::optional<std::string>& DeferredJumpId() const { return deferredJumpId; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowLine(const std::shared_ptr<Commands::UI::Text>& text);
    // A modal or choice wants the story to go on at id: now when the engine runs, or once the
    // player resumes when it is paused.
    void JumpOrDefer(const std::string& id);
    void ResumeAutoAfterInterruption();

    bool resumeAuto = false;
    bool paused = false;
    bool textShown = false;
    bool boxVisible = false;
    bool questionsShown = false;
    int openModals = 0;
    std::optional<std::string> pendingNextId;
    std::optional<std::string> deferredJumpId;
    bool readyShown = false;
    std::shared_ptr<Commands::UI::Text> currentText;
    std::string shownSpeaker;
    std::string shownText;
    bool autoMode = false;
};

} // namespace Quillora::Player
