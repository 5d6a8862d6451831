#pragma once

#include <memory>
#include <utility>

namespace Host {

// A weak view of an owner's lifetime: a callback that may outlive its owner checks it first.
class AliveToken {
public:
    AliveToken() = default;
    bool IsAlive() const { return !flag.expired(); }
    explicit operator bool() const { return IsAlive(); }

private:
    friend class Alive;
    explicit AliveToken(std::weak_ptr<const int> f) : flag(std::move(f)) {}
    std::weak_ptr<const int> flag;
};

// Held by value in an owner; every token taken from it reports dead once the owner is gone.
// A copy is a different owner with its own lifetime.
class Alive {
public:
    Alive() : flag(std::make_shared<const int>(0)) {}
    Alive(const Alive&) : Alive() {}
    Alive& operator=(const Alive&) { return *this; }

    AliveToken Token() const { return AliveToken(flag); }
    // Ends the lifetime early (tokens taken so far report dead); later tokens are alive again.
    void Reset() { flag = std::make_shared<const int>(0); }

private:
    std::shared_ptr<const int> flag;
};

// Wraps a callback so it runs only while the token's owner lives.
template <class F>
auto Guarded(AliveToken token, F f) {
    return [token = std::move(token), f = std::move(f)](auto&&... args) {
        if (token.IsAlive()) f(std::forward<decltype(args)>(args)...);
    };
}

} // namespace Host
