/*
 * Holds the one installed games backend and plays out the scripted sign-in of the fake one.
 */
#include "host/services/GamesService.h"

#include <stdexcept>
#include <utility>

namespace Host {
namespace {

std::shared_ptr<GamesService>& Installed() {
    static std::shared_ptr<GamesService> service;
    return service;
}

} // namespace

std::shared_ptr<GamesService> GamesService::Platform() {
    auto& service = Installed();
    // Created on demand, so setting null brings the none backend back at the next call.
    if (!service) service = std::make_shared<NoneGamesService>();
    return service;
}

void GamesService::SetPlatform(std::shared_ptr<GamesService> service) { Installed() = std::move(service); }

void FakeGamesService::Authenticate(AuthenticateDone onDone) {
    ++authenticateCalls;
    switch (answer) {
    case Answer::Throw: throw std::runtime_error("the games service cannot start a sign-in");
    // Returns before the shared callback below; Finish delivers the answer.
    case Answer::Later: pending = std::move(onDone); return;
    case Answer::Succeed: authenticated = true; break;
    case Answer::Fail: break;
    }
    if (onDone) onDone(answer == Answer::Succeed);
}

void FakeGamesService::Finish(bool success) {
    authenticated = success;
    // Emptying pending first means a repeated Finish calls nothing, and the callback may start a
    // new request.
    if (auto done = std::exchange(pending, {})) done(success);
}

} // namespace Host
