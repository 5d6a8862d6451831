#pragma once

#include <cstdint>
#include <functional>

#include "host/core/Component.h"
#include "ui/UiElements.h"

namespace Quillora::Player::UI {

// A label counting down to a UTC time as hh:mm:ss (total hours, so a day and more reads 24:00:00
// and up). The countdown stops while the label is inactive and resumes from the end time when it
// is enabled again. A countdown of 0 or less hides the label without running onFinished.
class CountdownLabelUI : public Host::Component {
public:
    UiText* _text = nullptr;
    std::function<void()> onFinished;
    // Whole seconds since the start of year 1 of the UTC calendar.
    std::int64_t endTime = 0;

    // The clock, in the same whole seconds (tests set a fixed one; null restores the system's).
    static std::function<std::int64_t()> clock;
    static std::int64_t Now();

    void Timer(std::int64_t seconds);
    void UpdateTimer();
    // endTime - now, clamped to the 32-bit range.
    std::int32_t RemainingSeconds() const;
    // The shown form of a number of seconds (0 and less read 00:00:00), written into `out`.
    static void Format(std::int32_t seconds, std::string& out);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Host::Routine Countdown();
    Host::RoutineHandle running;
    std::int32_t timeLeft = 0;
    std::string shown;
};

} // namespace Quillora::Player::UI
