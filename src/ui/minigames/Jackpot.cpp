/*
 * Runs a slot machine whose prize is decided by the caller, while the reels only act it out.
 * UpdatePhase steps a turn from Idle through the request, three reel stops and settling to the
 * result, and OnPrize moves it on when the answer arrives. One shared timeline carries the fades
 * and the win or loss animation, and while it has time left both UpdatePhase and OnExit do
 * nothing. Update drives the timeline, the reels and the glow each frame, and by itself advances
 * the phase only out of Settling. The drawn state is kept in plain fields that the timeline steps
 * write.
 */
#include "ui/minigames/Jackpot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "host/storage/Prefs.h"
#include "ui/minigames/MinigameRegistry.h"

namespace Quillora::Player::UI {

namespace {

constexpr float Pi = 3.14159265358979f;

// Appends a step at the timeline's end, so steps follow one another.
void Then(Timeline& t, float seconds, Easing easing, std::function<void(float)> onLerp) {
    // The start is read from the timeline when the step is added, so the order of the calls is the
    // order of play.
    t.AddLerp({}, t.EndTimeSeconds(), seconds, easing, std::move(onLerp));
}
// An event takes no time, so a step added after it starts at the same moment. The wrapper drops
// the float that AddEvent hands over.
void Then(Timeline& t, std::function<void()> onEvent) {
    t.AddEvent({}, t.EndTimeSeconds(), [onEvent = std::move(onEvent)](float) { onEvent(); });
}

// Runs the steps due at once. A timeline builds its walking index on its first tick, so doing
// that with the set-up keeps the frames of an animation free of allocations.
void Prime(Timeline& t) { t.Tick(0); }

} // namespace

Jackpot::Jackpot(Setup s, Host::Random& r) : setup(std::move(s)), random(r) {
    MinigameRegistry::Register(this, true);
    // Names and images are parallel; a name without an image (or the reverse) is no symbol.
    std::size_t n = std::min(setup.slotNames.size(), setup.slotImageWidths.size());
    // Five names and four widths leave four symbols. Both lists are cut, so an index from
    // SymbolIndex is valid for the reels too.
    setup.slotNames.resize(n);
    setup.slotImageWidths.resize(n);
    if (n > 0)
        for (float width : setup.slotRectWidths)
            reels.push_back(std::make_unique<JackpotReel>(width, setup.slotImageWidths));
    availableTextScale = setup.availableTextScale;
    // Room set aside once, so that SetWinPoints need not allocate while counting, as long as the
    // text fits.
    winPointsText.reserve(32);
    muteColour = setup.muteColour;
    glowColours = setup.glowColours;
}

// The registry was given this object's raw pointer, so it must be taken out before the object
// goes.
Jackpot::~Jackpot() { MinigameRegistry::Forget(this); }

void Jackpot::StartGame(RequestResult request, std::function<void()> result, std::function<void()> exit) {
    requestResult = std::move(request);
    onResult = std::move(result);
    onExit = std::move(exit);
    shown = true;
    if (setMusic) setMusic(true);
    loseTextShown = false;
    SetWinGameObjecsVisible(false);
    fadeActive = true;
    // Drops what an earlier showing left behind; otherwise its steps would mix with the fade-in
    // and go on blocking the phases.
    timeline->Clear();
    timeline->AddLerp({}, 0, FadeSeconds, [this](float k) { fadeAlpha = 1 - k; });
    timeline->AddEvent({}, FadeSeconds, [this](float) { fadeActive = false; });
    Prime(*timeline);
    for (auto& reel : reels) reel->Reset();
    // A player who has no stored choice gets 0, which means sound on. This runs after the music
    // call above, so a stored mute wins.
    SetSound(Host::Prefs::GetInt(MuteKey, 0) != 1);
    // The phase is kept: a spin left half-way goes on where it was.
}

void Jackpot::SetAvailable(bool flag) {
    // Kept apart from the text flag, because a spin hides the text and later restores it from this
    // value.
    available = flag;
    availableTextShown = flag;
    unavailableTextShown = !flag;
}

void Jackpot::SetPoints(int points) { pointsText = std::to_string(points); }

void Jackpot::OnExit() {
    // This also covers the closing fade, so a second back press cannot start it again or report
    // the exit twice.
    if (timeline->Remaining() > 0) return; // fade-in, win or loss animation
    if (phase == JackpotPhase::Requesting) {
        // The prize never came: give the machine back, and ignore the answer if it comes late.
        ++request;
        phase = JackpotPhase::Idle;
        exitShown = true;
        availableTextShown = available;
    }
    fadeActive = true;
    timeline->Clear();
    timeline->AddLerp({}, 0, FadeSeconds, [this](float k) { fadeAlpha = k; });
    timeline->AddEvent({}, FadeSeconds, [this](float) {
        // Cleared before onExit, so the game already counts as closed when the caller hears of it,
        // and Update skips it from then on.
        shown = false;
        if (onExit) onExit();
    });
    Prime(*timeline);
}

void Jackpot::UpdatePhase() {
    if (timeline->Remaining() > 0) return;
    switch (phase) {
    case JackpotPhase::Idle: {
        // Without both callbacks a turn could be neither asked for nor reported, so it does not
        // start.
        if (!available || !requestResult || !onResult) return;
        PlaySFX(StartSound);
        // Set before requestResult is called, because the caller may answer at once, inside that
        // call, and the callback accepts a prize only while Requesting.
        phase = JackpotPhase::Requesting;
        // Counts as a loss, since a win needs at least 1 point.
        prizePoints = -1;
        prizeSymbol.clear();
        exitShown = false;
        availableTextShown = false;
        std::uint64_t id = ++request;
        requestResult(Host::Guarded(alive.Token(), [this, id](int points, std::string symbol) {
            // Two guards: id rejects an answer to a request given up in OnExit, and the phase
            // rejects a second answer to the same request.
            if (id == request && phase == JackpotPhase::Requesting) OnPrize(points, std::move(symbol));
        }));
        return;
    }
    case JackpotPhase::Requesting: return;
    case JackpotPhase::StopReel1: RollSlot(0), phase = JackpotPhase::StopReel2; return;
    case JackpotPhase::StopReel2: RollSlot(1), phase = JackpotPhase::StopReel3; return;
    case JackpotPhase::StopReel3: RollSlot(2), phase = JackpotPhase::Settling; return;
    case JackpotPhase::Settling:
        // Stays in Settling while the last reel rolls; Update asks again each frame. With no reels
        // the result follows at once.
        if (!reels.empty() && reels.back()->IsRolling()) return;
        phase = JackpotPhase::Result;
        if (prizePoints >= 1) WinFX();
        else LostFX();
        return;
    case JackpotPhase::Result:
        // The machine is back in Idle, with its texts reset, before onResult runs, so the caller
        // finds it ready for another turn.
        phase = JackpotPhase::Idle;
        exitShown = true;
        availableTextShown = available;
        loseTextShown = false;
        SetWinGameObjecsVisible(false);
        if (onResult) onResult();
        return;
    }
}

void Jackpot::OnPrize(int points, std::string symbol) {
    phase = JackpotPhase::StopReel1;
    prizePoints = points;
    prizeSymbol = std::move(symbol);
    // Each reel draws its own factor around 1, so they do not spin in step.
    for (auto& reel : reels) reel->Spin(random.Range(0.9f, 1.1f));
}

int Jackpot::SymbolIndex(const std::string& name) const {
    auto found = std::find(setup.slotNames.begin(), setup.slotNames.end(), name);
    return found == setup.slotNames.end() ? -1 : static_cast<int>(found - setup.slotNames.begin());
}

void Jackpot::RollSlot(int i) {
    PlaySFX(StopSound);
    if (i < 0 || static_cast<std::size_t>(i) >= reels.size()) return;
    const int n = reels[static_cast<std::size_t>(i)]->Count();
    // The first reel has no neighbour, and -1 matches no symbol.
    const int prev = i >= 1 ? reels[static_cast<std::size_t>(i - 1)]->symbol : -1;
    int target;
    if (prizePoints >= 1) {
        // A win repeats the symbol of the reel before. A known prize symbol overrides that on each
        // reel, while an unknown name leaves the matching row in place.
        target = i >= 1 && prev >= 0 ? prev : random.Range(0, n);
        if (!prizeSymbol.empty())
            if (int known = SymbolIndex(prizeSymbol); known >= 0) target = known;
    } else {
        // A loss only has to differ from the reel before it: if that one shows 2, a drawn 2 is
        // thrown away and drawn again. Neighbours therefore never match when there are two or more
        // symbols.
        target = random.Range(0, n);
        // With a single symbol there is nothing else to show.
        while (n >= 2 && target == prev) target = random.Range(0, n);
    }
    reels[static_cast<std::size_t>(i)]->RollTo(target, [this] { PlaySFX(RestSound); });
}

void Jackpot::SetWinPoints(int points) {
    // Every frame of the count: written into the text's own storage.
    char digits[16];
    // Sixteen characters are enough for a 32-bit int, which needs at most eleven with its sign.
    // to_chars adds no terminator, so the end pointer marks the length.
    auto end = std::to_chars(digits, digits + sizeof digits, points).ptr;
    const std::string_view format = WinPointsFormat;
    const std::size_t at = format.find("{0}");
    winPointsText.assign(format.substr(0, at));
    winPointsText.append(digits, end);
    // Skips the three characters of {0}: a format like "x{0}!" with 25 gives "x25!".
    winPointsText.append(format.substr(at + 3));
}

// Queues the whole show up front, about 15.3 seconds in all. The chest appears at 3, opens at 11,
// the points are counted from 12 to 13.3, and the stars come last.
void Jackpot::WinFX() {
    Timeline& t = *timeline;
    t.Clear();
    Then(t, [this] {
        PlaySFX(ChargeSound);
        SetWinGameObjecsVisible(true);
    });
    Then(t, 3, Easing::OutBack, [this](float k) {
        for (std::size_t g = 0; g < glowColours.size(); ++g) {
            // Scales from the set-up colour, not the current one, which would shrink further with
            // each frame.
            const Colour& c = setup.glowColours[g];
            glowColours[g] = {c.r * k, c.g * k, c.b * k, c.a * k};
        }
    });
    Then(t, [this] {
        PlaySFX(WinSound);
        chestClosedShown = true;
    });
    Then(t, 2, Easing::OutElastic, [this](float k) { chestClosedScaleY = k; });
    Then(t, [this] { coinsActive = coinsPlaying = true; });
    t.AddLerp({}, t.EndTimeSeconds(), 1, [](float) {}); // the coins fall a second before their sound
    Then(t, [this] { PlaySFX(CoinsSound); });
    // The absolute sine has 16 humps over the 4 seconds, so the chest swells to 1.1 four times a
    // second.
    Then(t, 4, Easing::Linear, [this](float k) { chestClosedScaleY = 1 + 0.1f * std::fabs(std::sin(16 * Pi * k)); });
    // Ends at 0.5, the height at which the opened chest starts below, so the swap shows no jump.
    Then(t, 1, Easing::InBack, [this](float k) { chestClosedScaleY = 1 - 0.5f * k; });
    Then(t, [this] {
        PlaySFX(ChestSound);
        chestClosedShown = false;
        chestOpenedShown = true;
        SetWinPoints(0);
        winPointsShown = true;
    });
    Then(t, 1, Easing::OutBack, [this](float k) { chestOpenedScaleY = 0.5f + 0.5f * k; });
    Then(t, [this] { PlaySFX(CoinsSound); });
    Then(t, 1.3f, Easing::Linear, [this](float k) {
        const float counted = static_cast<float>(prizePoints) * k;
        SetWinPoints(static_cast<int>(std::nearbyint(counted))); // halves to even
        // Pulses once per point: with 5 points and k at 0.5, counted is 2.5, the text shows 2 and
        // the scale peaks at 1.1. At whole numbers the scale is back at 1.
        winPointsScaleY = 1 + 0.1f * std::fabs(std::sin(counted * Pi));
    });
    Then(t, 1, Easing::InExpo, [this](float k) { winPointsScaleY = 1 + 0.5f * k; });
    Then(t, [this] { PlaySFX(RestSound); });
    Then(t, 1, Easing::OutExpo, [this](float k) { winPointsScaleY = 1.5f - 0.5f * k; });
    Then(t, [this] {
        PlaySFX(StarsSound);
        starsActive = true;
    });
    Prime(t);
}

void Jackpot::LostFX() {
    Timeline& t = *timeline;
    t.Clear();
    Then(t, [this] { loseTextShown = true; });
    // The text swings from 90 degrees to 0; OutBack runs past 1 before settling, so the angle dips
    // below 0 on the way.
    Then(t, 3, Easing::OutBack, [this](float k) { loseTextAngle = (1 - k) * 90; });
    Prime(t);
}

void Jackpot::SetWinGameObjecsVisible(bool on) {
    bkgColour = on ? Colour{0.7f, 0.7f, 0.7f, 1} : Colour{};
    const Colour& c = setup.muteColour;
    // Worked out from the set-up colour, so repeated calls do not darken it further. Alpha is left
    // alone.
    muteColour = on ? Colour{c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a} : c;
    glowsActive = on;
    // Hidden whichever way on is set, because WinFX reveals these one by one at their own steps.
    chestClosedShown = chestOpenedShown = winPointsShown = starsActive = false;
    coinsActive = on;
    coinsPlaying = false;
}

void Jackpot::PlaySFX(std::string_view clip) {
    if (soundOn && playClip) playClip(clip);
}

void Jackpot::SetSound(bool on) {
    soundOn = on;
    if (setMusic) setMusic(on);
    // The stored value is the mute flag, so it is the reverse of on: 1 means silent.
    Host::Prefs::SetInt(MuteKey, on ? 0 : 1);
    Host::Prefs::Save();
}

void Jackpot::Update(float dt, float time, bool backKey) {
    if (!shown) return;
    // The sine swings the scale between 0.8 and 1.0 of the set-up value, about once in 4.2
    // seconds.
    availableTextScale = setup.availableTextScale * (0.9f + 0.1f * std::sin(1.5f * time));
    timeline->Tick(dt);
    if (phase == JackpotPhase::Settling) UpdatePhase();
    if (glowsActive) {
        glowAngle0 = std::fmod(glowAngle0 + 13.3f * dt, 360.0f);
        // fmod keeps the sign, so this angle runs from 0 down towards -360 while the other one
        // runs up.
        glowAngle1 = std::fmod(glowAngle1 - 17.1f * dt, 360.0f);
    }
    // Reels move after the phase check, so one that comes to rest in this frame is noticed in the
    // next.
    for (auto& reel : reels) reel->Tick(dt);
    if (backKey) OnExit();
}

} // namespace Quillora::Player::UI
