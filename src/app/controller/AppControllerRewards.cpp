// The ways to earn currency outside the story: the offerwall, the rewarded-video button and the
// slot-machine mini-game with its availability timer. Each flow gives the story engine back on
// every exit and switches off the spinner it switched on.
#include <algorithm>

#include "AppController.h"
#include "AppControllerRun.h"
#include "app/AdsManager.h"
#include "host/core/Log.h"
#include "platform/CrashMetadata.h"
#include "platform/RoutineHost.h"
#include "player/engine/Engine.h"

namespace Quillora::Player::Tellcore {

// The state all spins of one menu run share.
struct AppController::Spin {
    // The account state from the latest server reply. It is held back until the spin has been
    // shown, so the balance does not give the result away; empty before the first reply.
    std::optional<PlayerStatus> status;
    // Noted when the spin starts but acted on in AfterSpinShown, so the game is not marked
    // unavailable while the spin is still on screen.
    bool unavailableAfterSpin = false;
    // Unix time in seconds at which the game opens again; StartAvailableTimer treats 0 as no known
    // time.
    std::int32_t nextTime = 0;
    // What the points would be multiplied by after an ad. Below 2 no ad is offered.
    int multiplier = 0;
};

// Needs a menu; the handlers also use ads and the session unchecked. The engine has two switches
// here: it is disabled while an ad or the offerwall is up, and paused for the whole video flow,
// including dialogs and the server request.
void AppController::WireRewards(std::shared_ptr<Run> run) {
    auto token = alive.Token();
    menu->SetOnEarnPoints(Host::Guarded(token, [this] {
        Spinner(true);
        Engine::SetEnabled(false);
        ads->ShowOfferwall(Host::Guarded(alive.Token(),
                                         [this] {
                                             Engine::SetEnabled(true);
                                             // The offerwall's callback carries no amount, so the
                                             // new balance is asked from the server. If that
                                             // fails, only the spinner is removed.
                                             session->GetUserStatus(
                                                 Host::Guarded(alive.Token(),
                                                               [this](PlayerStatus status) {
                                                                   Spinner(false);
                                                                   UpdateStatus(status, nullptr);
                                                               }),
                                                 Host::Guarded(alive.Token(), [this](std::string) { Spinner(false); }));
                                         }),
                           Host::Guarded(alive.Token(), [this] {
                               Engine::SetEnabled(true);
                               Spinner(false);
                           }));
    }));
    const int bonus = run->loginData.adBonusPoints;
    if (bonus > 0)
        menu->ShowVideoAdButton(Host::Guarded(token, [this, bonus] {
            // A tap during a pause is ignored, because this flow ends by lifting the pause and
            // would cut short whatever had set it.
            if (Engine::IsPaused()) return;
            // The kind is picked before the question and kept, so the dialog appears only when an
            // ad was ready.
            AdKind kind = ads->GetFirstReadyKind();
            if (kind == AdKind::None) {
                menu->ShowMessage(std::nullopt, Text(NoAdKey), nullptr);
                return;
            }
            // Every way out below has to lift this pause: a refusal, the bonus, a failed request
            // and a failed ad.
            Engine::SetPaused(true);
            menu->ShowConfirm(std::nullopt, ReplaceArgument(Text(AdBonusKey), std::to_string(bonus)),
                              Host::Guarded(alive.Token(), [this, kind](bool yes) {
                                  if (!yes) {
                                      Engine::SetPaused(false);
                                      return;
                                  }
                                  Spinner(true);
                                  Engine::SetEnabled(false);
                                  ads->Show(
                                      kind,
                                      Host::Guarded(alive.Token(),
                                                    [this] {
                                                        // The ad is over, so the engine is enabled again,
                                                        // but the pause stays until the bonus request has
                                                        // been answered.
                                                        Engine::SetEnabled(true);
                                                        session->RequestVideoBonus(
                                                            Host::Guarded(alive.Token(),
                                                                          [this](bool, PlayerStatus status) {
                                                                              Spinner(false);
                                                                              // The pause is lifted in the callback of
                                                                              // UpdateStatus, not before the new status has been
                                                                              // handled.
                                                                              UpdateStatus(status, [] { Engine::SetPaused(false); });
                                                                          }),
                                                            Host::Guarded(alive.Token(), [this](std::string error) {
                                                                Host::Log::Error(error);
                                                                Spinner(false);
                                                                Engine::SetPaused(false);
                                                            }));
                                                    }),
                                      Host::Guarded(alive.Token(), [this] {
                                          Engine::SetEnabled(true);
                                          Spinner(false);
                                          ShowNetworkError(VideoRewardError, [] { Engine::SetPaused(false); });
                                      }));
                              }));
        }));
    const auto& name = run->loginData.minigameName;
    // Without a name from the login data, or with one the shell does not list, the menu gets no
    // mini-game entry and spin is not created.
    if (!services.minigames || !name) return;
    auto names = services.minigames->GetNames();
    if (std::find(names.begin(), names.end(), *name) == names.end()) return;
    services.minigames->SetAvailable(run->loginData.minigameAvailable);
    // The timer is needed only when the game starts out unavailable.
    if (!run->loginData.minigameAvailable) StartAvailableTimer(run->loginData.minigameAvailableAt);
    // Created before the menu entry, whose handler relies on it. A new run gets fresh state.
    spin = std::make_shared<Spin>();
    menu->SetMinigames(run->loginData.minigameBadge, Host::Guarded(token, [this, run] { StartMinigame(run); }));
}

// Both parameters are taken by value, so the coroutine keeps its own copy of the action through
// the wait.
Host::Routine AppController::WaitFor(double seconds, Action then) {
    co_await Host::WaitSeconds(seconds);
    then();
}

// Stops the earlier wait first, so at most one is pending. A time of 0 leaves the game unavailable
// with no timer.
void AppController::StartAvailableTimer(std::int32_t nextTime) {
    RoutineHost::Stop(availableWait);
    availableWait = {};
    if (nextTime == 0) return;
    // Widened to 64 bits before subtracting. With nextTime 1000 and the clock at 940 the wait is
    // 60 seconds; at 1000 or later the game becomes available at once.
    std::int64_t left = static_cast<std::int64_t>(nextTime) - UnixNow();
    if (left < 1) {
        services.minigames->SetAvailable(true);
        return;
    }
    availableWait = RoutineHost::Start(WaitFor(static_cast<double>(left), [this] {
        services.minigames->SetAvailable(true);
        availableWait = {};
    }));
}

// Hands the held-back status to the rest of the app. Without a reply from the server there is
// nothing to apply.
void AppController::ApplySpinStatus() {
    if (spin && spin->status) UpdateStatus(spin->status, [] {});
}

// Hides the menu, disables the engine and gives the game three callbacks: one requests a result
// for a spin, one runs after it has been shown, and one runs at the end.
void AppController::StartMinigame(std::shared_ptr<Run> run) {
    menu->HideMenu();
    CrashMetadata::SetUi(MinigameUi);
    Engine::SetEnabled(false);
    // The reply writes into the state of the run that started the game, even if the member has
    // been replaced by then.
    auto current = spin;
    services.minigames->StartGame(
        run->loginData.minigameName.value_or(""),
        Host::Guarded(alive.Token(),
                      [this, current](ShellMinigames::ResultSink sink) {
                          session->RequestMinigameStart(
                              Host::Guarded(alive.Token(),
                                            [current, sink](MinigameResult result, PlayerStatus status) {
                                                current->status = status;
                                                // An ad value of 2 gives a multiplier of 3; a value
                                                // of 0 gives 1, which means no offer.
                                                current->multiplier = result.ad + 1;
                                                if (!result.available) {
                                                    current->unavailableAfterSpin = true;
                                                    current->nextTime = result.availableAt;
                                                }
                                                if (sink) sink(result.points, result.symbol);
                                            }),
                              Host::Guarded(alive.Token(), [this](std::string error) { ShowNetworkError(error, nullptr); }));
                      }),
        Host::Guarded(alive.Token(), [this] { AfterSpinShown(); }),
        Host::Guarded(alive.Token(), [this] {
            CrashMetadata::SetUi("");
            Engine::SetEnabled(true);
            // The engine is enabled again but paused, so the story does not run behind the closing
            // ad. The pause ends whatever result the ad reports.
            Engine::SetPaused(true);
            menu->ShowAd(AdPlacement::Slot, [](bool) { Engine::SetPaused(false); });
        }));
}

// Decides what happens to the stored status: it is applied right away when there is no ad or no
// multiplier to offer, otherwise after the player's answer.
void AppController::AfterSpinShown() {
    if (!spin) return;
    if (spin->unavailableAfterSpin) {
        services.minigames->SetAvailable(false);
        StartAvailableTimer(spin->nextTime);
    }
    AdKind kind = ads->GetFirstReadyKind();
    if (kind == AdKind::None || spin->multiplier < 2) {
        ApplySpinStatus();
        return;
    }
    menu->ShowConfirm(
        std::nullopt, ReplaceArgument(Text(AdMultipleKey), std::to_string(spin->multiplier)),
        Host::Guarded(alive.Token(), [this, kind](bool yes) {
            if (!yes) {
                ApplySpinStatus();
                return;
            }
            Spinner(true);
            double started = clock->MonotonicSeconds();
            // Shared by the paths that end without a bonus; they all apply the status of the spin
            // itself, so its points are not lost.
            auto applyStatus = Host::Guarded(alive.Token(), [this] { ApplySpinStatus(); });
            ads->Show(
                kind,
                Host::Guarded(alive.Token(),
                              [this, started, applyStatus] {
                                  // An ad that ends sooner than the minimum does not count as
                                  // watched: the bonus is not requested, and the plain result is
                                  // applied after the message.
                                  if (clock->MonotonicSeconds() - started < MinimumAdSeconds) {
                                      Spinner(false);
                                      menu->ShowMessage(std::nullopt, Text(NoAd2Key), applyStatus);
                                      return;
                                  }
                                  session->RequestMinigameAdBonus(
                                      Host::Guarded(alive.Token(),
                                                    [this](PlayerStatus status) {
                                                        Spinner(false);
                                                        // The bonus reply replaces the status of the spin
                                                        // before it is applied, so the balance is updated
                                                        // once, with the final amount.
                                                        if (spin) spin->status = status;
                                                        ApplySpinStatus();
                                                    }),
                                      Host::Guarded(alive.Token(), [this, applyStatus](std::string error) {
                                          Spinner(false);
                                          ShowNetworkError(error, applyStatus);
                                      }));
                              }),
                Host::Guarded(alive.Token(), [this, applyStatus] {
                    Spinner(false);
                    menu->ShowMessage(std::nullopt, Text(NoAdKey), applyStatus);
                }));
        }));
}

} // namespace Quillora::Player::Tellcore
