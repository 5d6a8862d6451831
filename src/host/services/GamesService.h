#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Host {

// The platform's games sign-in service: activated once, it may offer a local user that can be
// authenticated and then has a player id. Linux has no such service: the platform instance is the
// none backend, which offers no local user. Main thread only.
class GamesService {
public:
    using AuthenticateDone = std::function<void(bool success)>;

    virtual ~GamesService() = default;

    virtual void Activate() = 0;
    // False when the platform has no local user object at all.
    virtual bool HasLocalUser() const = 0;
    virtual bool IsAuthenticated() const = 0;
    // The local user's player id; empty when there is none.
    virtual std::string UserId() const = 0;
    // Asks the platform to sign the local user in; onDone runs once, now or later on the main
    // thread. May throw when the request cannot be started.
    virtual void Authenticate(AuthenticateDone onDone) = 0;

    // The backend of this platform (none on Linux), unless a test installed another.
    static std::shared_ptr<GamesService> Platform();
    // Replaces the platform backend; null restores the built-in one.
    static void SetPlatform(std::shared_ptr<GamesService> service);
};

// No games service: nothing to activate, no local user.
class NoneGamesService : public GamesService {
public:
    void Activate() override {}
    bool HasLocalUser() const override { return false; }
    bool IsAuthenticated() const override { return false; }
    std::string UserId() const override { return {}; }
    void Authenticate(AuthenticateDone onDone) override {
        if (onDone) onDone(false);
    }
};

// A scripted service for tests: whether a local user exists, whether it is signed in already,
// its id, and how an authentication request ends (at once, later through Finish, or by throwing).
class FakeGamesService : public GamesService {
public:
    enum class Answer { Succeed, Fail, Later, Throw };

    bool hasLocalUser = true;
    bool authenticated = false;
    std::string userId;
    Answer answer = Answer::Succeed;
    int activations = 0;
    int authenticateCalls = 0;

    void Activate() override { ++activations; }
    bool HasLocalUser() const override { return hasLocalUser; }
    bool IsAuthenticated() const override { return authenticated; }
    std::string UserId() const override { return userId; }
    void Authenticate(AuthenticateDone onDone) override;
    // Ends a request that answered Later.
    void Finish(bool success);

private:
    AuthenticateDone pending;
};

} // namespace Host
