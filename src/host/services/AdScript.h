#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Host {

// How the local ad backends end their loads and shows, for tests and headless play: the service
// setting "ads.script" names one outcome ("loaded", "no_fill", "load_failed", "show_failed",
// "paid", "closed", "completed", "skipped"; empty: "loaded", an ad that loads and is watched).
enum class AdOutcome { Loaded, NoFill, LoadFailed, ShowFailed, Paid, Closed, Completed, Skipped };

struct AdScript {
    static AdOutcome Current();
    static AdOutcome Parse(std::string_view name);
    static bool LoadFails(AdOutcome o) { return o == AdOutcome::NoFill || o == AdOutcome::LoadFailed; }
    // True when the viewer watched the ad to its end (paid, completed or loaded).
    static bool Watched(AdOutcome o) { return o == AdOutcome::Loaded || o == AdOutcome::Paid || o == AdOutcome::Completed; }
};

// Where a local ad shows its placeholder: the player installs a view (its text view, or a panel)
// that tells what the ad is and lets the user watch, skip or close it; done runs once with the
// user's choice. Without a view the scripted outcome answers at the next frame.
class AdPlaceholder {
public:
    enum class Choice { Watch, Skip, Close };
    using View = std::function<void(const std::string& title, std::function<void(Choice)> done)>;
    static void SetView(View view);
    // Shows the placeholder (or follows the script) and calls done with the choice.
    static void Show(const std::string& title, std::function<void(Choice)> done);
};

} // namespace Host
