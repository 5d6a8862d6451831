/*
 * Writes a play's events to a text file as they happen. Apply writes nothing itself: it places an
 * event at the command's start time, and that event writes the line and tells onCommand when the
 * timeline reaches it. Checkpoint and Decision write at the moment they are called.
 */
#include "PlayTrace.h"

#include "player/engine/Timeline.h"
#include "player/story/Command.h"

namespace Quillora::PlayerApp {

TraceModule::TraceModule(const std::string& path) : writing(!path.empty()) {
    if (writing) out.open(path, std::ios::trunc);
}

std::string TraceModule::Escape(std::string_view value) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(value.size());
    for (unsigned char c : value) {
        // "50% off" becomes "50%25%20off". The character is read as unsigned so that UTF-8 bytes
        // from 0x80 up pass unchanged; as negative values they would count as control characters.
        if (c == '%' || c == ' ' || c < 0x20 || c == 0x7F) {
            escaped += '%';
            escaped += Hex[c >> 4];
            escaped += Hex[c & 0xF];
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

void TraceModule::Line(const std::string& line) {
    if (!writing) return;
    out << line << '\n';
    // Flushing each line hands it to the system at once, so it is not lost in the buffer if the
    // player crashes.
    out.flush();
}

bool TraceModule::Apply(Player::Timeline& timeline, const Player::CommandPtr& command, Player::AssetSource&) {
    if (!command || command->id.empty()) return false;
    // The event holds the module weakly, so it neither keeps it alive nor touches it once
    // destroyed. This needs a module owned by a shared_ptr; otherwise the lock fails and nothing
    // is written.
    timeline.AddEvent(std::string(), command->startTime, [self = weak_from_this(), id = command->id](float) {
        if (auto t = self.lock()) {
            t->Line("command " + id);
            if (t->onCommand) t->onCommand(id);
        }
    });
    return false;
}

void TraceModule::Checkpoint(const std::optional<std::string>& commandId, const Variables* variables) {
    if (commandId == lastCheckpoint) return; // a save at the chapter's start (no command) is no checkpoint yet
    lastCheckpoint = commandId;
    Line("checkpoint " + commandId.value_or(""));
    std::string line = "variables";
    if (variables)
        for (const auto& [name, value] : *variables) line += " " + Escape(name) + "=" + Escape(value);
    Line(line);
}

void TraceModule::Decision(std::string_view kind, std::string_view answer) {
    Line("decision " + std::string(kind) + " " + std::string(answer));
}

} // namespace Quillora::PlayerApp
