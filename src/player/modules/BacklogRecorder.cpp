/*
 * Collects the dialogue lines as they are shown, in two buffers. For a Text command, Apply adds an
 * unnamed timeline event that calls Record, which appends the finished line to current.
 * CollectResources moves current into committed when the next preparation starts, and
 * OnTimelineStart empties current for the new block. Save and SetStorageKey exchange only
 * committed with the local store, while GetText joins both.
 */
#include "player/modules/BacklogRecorder.h"

#include "player/engine/Engine.h"
#include "player/text/LineBreaker.h"
#include "player/text/RichText.h"
#include "player/story/StoryCommands.h"
#include "player/engine/Timeline.h"
#include "resources/LocalDataStore.h"

namespace Quillora::Player {

std::string BacklogRecorder::SafeKey(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fall under the 0x20
        // test; the cast lets them through unchanged.
        unsigned char u = static_cast<unsigned char>(c);
        bool bad = u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                   c == '"' || c == '<' || c == '>' || c == '|';
        out.push_back(bad ? '_' : c);
    }
    if (out.empty()) return "_";
    if (out.front() == '.') out.front() = '_'; // no ".", "..", or hidden names
    return out;
}

void BacklogRecorder::SetStorageKey(const std::string& key) {
    storageKey = SafeKey(key);
    committed.clear();
    if (auto stored = LocalDataStore::ReadText(storageKey); stored && !stored->empty()) committed.append(*stored);
}

bool BacklogRecorder::Save() { return LocalDataStore::WriteText(storageKey, committed); }

void BacklogRecorder::Clear() {
    committed.clear();
    current.clear();
}

std::string BacklogRecorder::GetText() const { return committed + current; }

void BacklogRecorder::SetActive(bool) {}

void BacklogRecorder::CollectResources(const CommandList&, ResourceCollector&) {
    // Called once at the start of every preparation: the block that was playing is done.
    committed.append(current);
    current.clear();
}

bool BacklogRecorder::Apply(Timeline& timeline, const CommandPtr& command, AssetSource&) {
    auto text = std::dynamic_pointer_cast<Commands::UI::Text>(command);
    if (!text) return false;
    timeline.AddEvent(std::string(), text->startTime, [self = weak_from_this(), text](float) {
        if (auto recorder = self.lock()) recorder->Record(*text);
    });
    return false; // the dialogue module claims the line
}

void BacklogRecorder::OnTimelineStart(Timeline&, const CommandList&, AssetSource&) { current.clear(); }

void BacklogRecorder::UpdateModule(Timeline&, float) {}

// The repeat check compares the raw command text, before variables are expanded.
void BacklogRecorder::Record(const Commands::UI::Text& command) {
    // A line shown again without typing is not recorded twice in a row.
    if (command.disableTyping && hasLastLine && command.text == lastLineText) return;
    lastLineText = command.text;
    hasLastLine = true;
    std::string speaker = Engine::ExpandVariables(command.speaker);
    std::string text = Engine::ExpandVariables(command.text);
    std::string line = speaker.empty() ? text : speaker + std::string(SpeakerSeparator) + text;
    // The speaker prefix is already joined on, so it counts towards the width. Only this path
    // reduces the line to plain text.
    if (wrapCjk && cjkLineWidth > 0) line = LineBreaker::Wrap(RichText(line).PlainText(), cjkLineWidth);
    current.append(line);
    // Ending each entry with a newline lets committed and current be joined without a separator.
    current.push_back('\n');
}

} // namespace Quillora::Player
