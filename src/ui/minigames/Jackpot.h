#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Alive.h"
#include "host/core/Random.h"
#include "player/engine/Timeline.h"
#include "ui/minigames/IMinigame.h"
#include "ui/minigames/JackpotReel.h"

namespace Quillora::Player::UI {

enum class JackpotPhase : int {
    Idle = 0,
    Requesting = 1,
    StopReel1 = 3,
    StopReel2 = 4,
    StopReel3 = 5,
    Settling = 6,
    Result = 7,
};

// The slot machine, registered as "slot". The server decides the prize; the machine only picks
// the symbols the reels show. This is the machine's state and timing: what each of its objects
// shows is kept in the fields below, which the machine's scene (JackpotGame) draws every frame.
class Jackpot : public IMinigame {
public:
    static constexpr const char* GameName = "slot";
    static constexpr const char* MuteKey = "jackpot.mute";
    static constexpr const char* StartSound = "click003";
    static constexpr const char* StopSound = "click001";
    static constexpr const char* RestSound = "click002";
    static constexpr const char* ChargeSound = "charge001";
    static constexpr const char* WinSound = "win001";
    static constexpr const char* CoinsSound = "coins001";
    static constexpr const char* ChestSound = "chest001";
    static constexpr const char* StarsSound = "win003";
    static constexpr const char* WinPointsFormat = "{0} pts";
    static constexpr float FadeSeconds = 0.5f;

    struct Colour {
        float r = 1, g = 1, b = 1, a = 1;
        bool operator==(const Colour&) const = default;
    };

    // What the scene gives the machine: symbol names in strip order with their images' widths, one
    // reel width per reel (three), and the colours captured when it wakes.
    struct Setup {
        std::vector<std::string> slotNames;
        std::vector<float> slotImageWidths;
        std::vector<float> slotRectWidths;
        std::array<Colour, 4> glowColours{};
        Colour muteColour{};
        float availableTextScale = 1;
    };

    // Registers the machine and builds the reels ("wakes"). Draws come from random.
    Jackpot(Setup setup, Host::Random& random);
    ~Jackpot() override;

    // ---- IMinigame ----
    std::string Name() const override { return GameName; }
    void StartGame(RequestResult requestResult, std::function<void()> onResult, std::function<void()> onExit) override;
    void Exit() override { OnExit(); }
    void SetAvailable(bool flag) override;
    void SetPoints(int points) override;

    // ---- scene handlers ----
    void OnInput() { UpdatePhase(); }
    void OnExit();
    void OnMute() { SetSound(false); }
    void OnUnmute() { SetSound(true); }

    // One frame while shown: time is the engine's time since start; backKey whether the back key
    // went down this frame.
    void Update(float dt, float time, bool backKey);

    // Plays a clip by name (only while sound is on); the view routes it to its effect source.
    std::function<void(std::string_view clip)> playClip;
    // Starts or stops the music source.
    std::function<void(bool playing)> setMusic;

    // ---- state ----
    JackpotPhase phase = JackpotPhase::Idle;
    bool available = false;
    int prizePoints = -1;
    std::string prizeSymbol;
    std::vector<std::unique_ptr<JackpotReel>> reels;
    std::shared_ptr<Timeline> timeline = std::make_shared<Timeline>();

    // What the machine's objects show.
    bool shown = false;          // the machine's object and camera
    bool exitShown = true;
    bool availableTextShown = false;
    bool unavailableTextShown = true;
    float availableTextScale = 1;
    bool loseTextShown = false;
    float loseTextAngle = 0;     // about the vertical axis, degrees
    std::string pointsText = "0";
    bool fadeActive = false;
    float fadeAlpha = 0;
    Colour bkgColour{};
    Colour muteColour{};
    bool glowsActive = false;
    std::array<Colour, 4> glowColours{};
    float glowAngle0 = 0;        // glow 0 and 2, degrees about the view axis
    float glowAngle1 = 0;        // glow 1 and 3
    bool chestClosedShown = false;
    float chestClosedScaleY = 1;
    bool chestOpenedShown = false;
    float chestOpenedScaleY = 1;
    bool winPointsShown = false;
    std::string winPointsText;
    float winPointsScaleY = 1;
    bool coinsActive = false;
    bool coinsPlaying = false;
    bool starsActive = false;
    bool soundOn = true;

    // The win and loss animations (run by the phase machine; open for the view's previews).
    void WinFX();
    void LostFX();

private:
    void UpdatePhase();
    void OnPrize(int points, std::string symbol);
    void RollSlot(int reel);
    int SymbolIndex(const std::string& name) const;
    void SetWinGameObjecsVisible(bool on);
    void PlaySFX(std::string_view clip);
    void SetSound(bool on);
    void SetWinPoints(int points);

    Setup setup;
    Host::Random& random;
    RequestResult requestResult;
    std::function<void()> onResult;
    std::function<void()> onExit;
    std::uint64_t request = 0;   // the spin request the machine waits for
    Host::Alive alive;
};

} // namespace Quillora::Player::UI
