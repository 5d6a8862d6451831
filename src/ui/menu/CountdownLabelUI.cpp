/*
 * Counts a label down to a stored end time. Timer turns a duration into that end time, and
 * UpdateTimer shows or hides the label and starts the coroutine that rewrites it twice a second.
 * Time left is worked out from the clock on each pass rather than counted down, so late frames and
 * spells of being disabled add no drift. At most one coroutine is meant to run, so it is stopped
 * before a new one starts and whenever the component is disabled.
 */
#include "ui/menu/CountdownLabelUI.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

#include "ui/menu/MenuParts.h"

namespace Quillora::Player::UI {

std::function<std::int64_t()> CountdownLabelUI::clock;

std::int64_t CountdownLabelUI::Now() {
    if (clock) return clock();
    // Seconds from 0001-01-01 to the Unix epoch.
    constexpr std::int64_t EpochOffset = 62135596800;
    const auto unix = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    return unix.count() + EpochOffset;
}

void CountdownLabelUI::Timer(std::int64_t seconds) {
    const std::int64_t now = Now();
    // Saturating, so a huge request never wraps into the past.
    endTime = seconds > std::numeric_limits<std::int64_t>::max() - now ? std::numeric_limits<std::int64_t>::max()
              : seconds < std::numeric_limits<std::int64_t>::min() + now ? std::numeric_limits<std::int64_t>::min()
                                                                          : now + seconds;
    UpdateTimer();
}

std::int32_t CountdownLabelUI::RemainingSeconds() const {
    const std::int64_t now = Now();
    std::int64_t left;
    // The subtraction can overflow only when the two times have opposite signs, so the sign of
    // endTime tells which end of the range the true result lies beyond.
    if (__builtin_sub_overflow(endTime, now, &left))
        left = endTime >= 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(left, std::numeric_limits<std::int32_t>::min(),
                                                                std::numeric_limits<std::int32_t>::max()));
}

void CountdownLabelUI::UpdateTimer() {
    if (!GetGameObject() || !GetGameObject()->ActiveInHierarchy()) return; // the next enabling runs it again
    StopRoutine(running);
    running = {};
    // Set before the coroutine starts, because Countdown tests it first: a 0 left from an earlier
    // run would finish the new countdown at once.
    timeLeft = RemainingSeconds();
    MenuParts::Show(_text, timeLeft > 0);
    if (timeLeft > 0) running = StartRoutine(Countdown());
}

// Hours are not wrapped at 24: 90061 seconds give 25 hours, 1501 % 60 = 1 minute and 1 second, so
// 25:01:01.
void CountdownLabelUI::Format(std::int32_t seconds, std::string& out) {
    const std::int64_t s = std::max<std::int32_t>(seconds, 0);
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                                static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    out.assign(buffer, static_cast<std::size_t>(n));
}

Host::Routine CountdownLabelUI::Countdown() {
    for (;;) {
        // Tests the value of the previous pass, so 00:00:00 stays up for one wait before the label
        // goes and onFinished runs.
        if (timeLeft <= 0) {
            // Hidden before the callback, so a callback that shows the label again is not undone.
            MenuParts::Show(_text, false);
            MenuParts::Run(onFinished);
            co_return;
        }
        timeLeft = RemainingSeconds();
        Format(timeLeft, shown);
        // With two passes a second the text is often unchanged, and then it is not set again.
        if (_text && _text->GetText() != shown) _text->SetText(shown);
        co_await Host::WaitSeconds(0.5);
    }
}

void CountdownLabelUI::OnEnable() { UpdateTimer(); }

void CountdownLabelUI::OnDisable() {
    StopRoutine(running);
    running = {};
}

} // namespace Quillora::Player::UI
