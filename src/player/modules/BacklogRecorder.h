#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "player/engine/EngineModule.h"

namespace Quillora::Player {

namespace Commands::UI {
struct Text;
}

// Keeps the backlog: every dialogue line shown in the episode, "speaker: text" a line, split into
// the lines of the jump block now playing and those of the blocks before it (with the text loaded
// from storage). Watches Text commands without claiming them. Created and registered by its owner
// for one play; main thread only.
class BacklogRecorder : public EngineModule, public std::enable_shared_from_this<BacklogRecorder> {
public:
    static inline int cjkLineWidth = 18;
    static constexpr std::string_view SpeakerSeparator = ": ";

    bool wrapCjk = false;

    BacklogRecorder() = default;

    // Stores the key (made safe as a file name), drops the committed lines and loads the text
    // stored under the key in their place.
    void SetStorageKey(const std::string& key);
    const std::string& GetStorageKey() const { return storageKey; }
    // Writes the committed lines (not those of the block now playing) under the key.
    bool Save();
    void Clear();
    std::string GetText() const;

    void SetActive(bool active) override;
    void CollectResources(const CommandList& commands, ResourceCollector& collector) override;
    bool Apply(Timeline& timeline, const CommandPtr& command, AssetSource& assets) override;
    void OnTimelineStart(Timeline& timeline, const CommandList& commands, AssetSource& assets) override;
    void UpdateModule(Timeline& timeline, float dt) override;

    // A storage key safe to use as a file name: path separators, characters file systems refuse,
    // control characters and a leading dot become '_'; an empty key becomes "_".
    static std::string SafeKey(std::string_view key);

private:
    void Record(const Commands::UI::Text& text);

    std::string committed;
    std::string current;
    std::string storageKey;
    std::string lastLineText;
    bool hasLastLine = false;
};

} // namespace Quillora::Player
