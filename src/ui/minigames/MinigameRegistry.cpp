/*
 * Keeps one shared table of games by name, the current game and a points total. Starting a game
 * makes it current; its exit callback or Forget clears that. The table holds plain pointers and
 * deletes nothing, so a game must be forgotten before it is destroyed.
 */
#include "ui/minigames/MinigameRegistry.h"

#include <map>
#include <memory>
#include <iterator>
#include <utility>

#include "host/core/Log.h"

namespace Quillora::Player::UI {

namespace {

struct State {
    std::map<std::string, IMinigame*> games;
    int points = 0;
    IMinigame* current = nullptr;
    // Tells the onExit of a start apart from that of an earlier one.
    std::uint64_t startCount = 0;
};

State& Get() {
    static State state;
    return state;
}

} // namespace

void MinigameRegistry::Register(IMinigame* game, bool) {
    if (!game) return;
    std::string name = game->Name();
    // On a duplicate name the first game keeps its entry and the new one is only logged.
    if (!Get().games.emplace(name, game).second) {
        std::string message = DuplicateError;
        message.replace(message.find("{0}"), 3, name);
        Host::Log::Error(message);
    }
}

std::vector<std::string> MinigameRegistry::GetNames() {
    std::vector<std::string> names;
    for (const auto& [name, game] : Get().games) names.push_back(name);
    return names;
}

void MinigameRegistry::StartGame(const std::string& name, IMinigame::RequestResult requestResult,
                                 std::function<void()> onResult, std::function<void()> onExit) {
    if (name.empty()) return;
    auto found = Get().games.find(name);
    if (found == Get().games.end()) return;
    IMinigame* game = found->second;
    Get().current = game;
    std::uint64_t start = ++Get().startCount;
    // If start 1 exits after start 2 began, the counts differ and the newer game stays current.
    // Clearing comes before onExit, so that callback can start another game.
    game->StartGame(std::move(requestResult), std::move(onResult), [start, onExit = std::move(onExit)] {
        if (Get().startCount == start) Get().current = nullptr;
        if (onExit) onExit();
    });
    // Brings a game registered after the last SetPoints up to date.
    game->SetPoints(Get().points);
}

bool MinigameRegistry::IsPlaying() { return Get().current != nullptr; }

void MinigameRegistry::Exit() {
    // The current game stays set here until its exit callback runs.
    if (Get().current) Get().current->Exit();
}

void MinigameRegistry::SetAvailable(bool flag) {
    for (const auto& [name, game] : Get().games) game->SetAvailable(flag);
}

void MinigameRegistry::SetPoints(int points) {
    for (const auto& [name, game] : Get().games) game->SetPoints(points);
    Get().points = points;
}

int MinigameRegistry::Points() { return Get().points; }

void MinigameRegistry::Forget(IMinigame* game) {
    auto& games = Get().games;
    // Matches by pointer, so forgetting a refused duplicate leaves the name's holder registered.
    for (auto it = games.begin(); it != games.end();) it = it->second == game ? games.erase(it) : std::next(it);
    if (Get().current == game) Get().current = nullptr;
}

void MinigameRegistry::ResetForTests() { Get() = State{}; }

} // namespace Quillora::Player::UI
