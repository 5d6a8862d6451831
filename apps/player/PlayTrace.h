#pragma once

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "player/engine/EngineModule.h"

namespace Quillora::PlayerApp {

// Test tooling: follows the commands as they play and writes the play's trace to a file, one line
// each, in order:
//   command <id>                      a command's time came
//   checkpoint <id>                   the save moved to another command
//   variables <name>=<value> ...      right after each checkpoint: its saved variables, by name
//   decision <kind> <answer>          a decision autoplay took (scripted or its default)
// In a variable's value "%" is written "%25" and a space or a control character "%" and its two
// hex digits, so a line never breaks. Without a file it only tells onCommand.
class TraceModule : public Player::EngineModule, public std::enable_shared_from_this<TraceModule> {
public:
    using Variables = std::map<std::string, std::string>;

    // An empty path writes nothing.
    explicit TraceModule(const std::string& path);
    bool Good() const { return !writing || out.good(); }

    // Told when a command's time comes (its "command" line is written at that moment).
    std::function<void(const std::string& commandId)> onCommand;

    // Writes the checkpoint and its variables when the command differs from the last one written.
    void Checkpoint(const std::optional<std::string>& commandId, const Variables* variables);
    void Decision(std::string_view kind, std::string_view answer);

    // A variable's value as the trace writes it.
    static std::string Escape(std::string_view value);

    void SetActive(bool) override {}
    void CollectResources(const Player::CommandList&, Player::ResourceCollector&) override {}
    bool Apply(Player::Timeline& timeline, const Player::CommandPtr& command, Player::AssetSource&) override;
    void OnTimelineStart(Player::Timeline&, const Player::CommandList&, Player::AssetSource&) override {}
    void UpdateModule(Player::Timeline&, float) override {}

private:
    void Line(const std::string& line);
    bool writing = false;
    std::ofstream out;
    std::optional<std::string> lastCheckpoint;
};

} // namespace Quillora::PlayerApp
