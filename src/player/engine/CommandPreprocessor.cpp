#include "player/engine/CommandPreprocessor.h"

#include "player/story/StoryCommands.h"

namespace Quillora::Player {

CommandList CommandPreprocessor::Preprocess(const CommandList& commands, const std::string& nextStateId) {
    // Built front to back into a new list: a line's text is inserted at the start of its own
    // dialogue step, so each insertion moves only that step's commands and the whole pass stays
    // close to linear in the block's length.
    CommandList out;
    out.reserve(commands.size() + commands.size() / 2 + 1);
    std::size_t stepStart = 0; // where the current dialogue step begins in out
    for (std::size_t i = 0; i < commands.size(); ++i) {
        CommandPtr c = commands[i];
        if (auto* legacy = dynamic_cast<LegacyCommand*>(c.get())) c = legacy->LegacyFix(c);
        if (!c) {
            out.push_back(nullptr);
            continue;
        }
        if (dynamic_cast<InteractiveCommand*>(c.get())) {
            out.push_back(std::move(c));
            stepStart = out.size();
            continue;
        }
        auto* content = dynamic_cast<Commands::Content*>(c.get());
        if (!content) {
            out.push_back(std::move(c));
            continue;
        }

        auto text = std::make_shared<Commands::UI::Text>();
        text->speaker = content->speaker;
        text->text = content->text;
        text->disableTyping = false;
        // Timed with the first command of the step: the line itself when nothing lies between,
        // and the line's own time when that first entry is a null record.
        const Command* first = stepStart < out.size() ? out[stepStart].get() : c.get();
        text->startTime = first ? first->startTime : c->startTime;
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(stepStart), std::move(text));

        auto wait = std::make_shared<Commands::UI::WaitInput>();
        wait->id = c->id;
        wait->startTime = c->startTime;
        if (i + 1 < commands.size()) wait->nextID = commands[i + 1] ? commands[i + 1]->id : std::string();
        else wait->nextID = nextStateId;
        out.push_back(std::move(wait));
        stepStart = out.size();
    }
    return out;
}

} // namespace Quillora::Player
