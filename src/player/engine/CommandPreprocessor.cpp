#include "player/engine/CommandPreprocessor.h"

#include "player/engine/StoryCommands.h"

namespace Quillora::Player {

CommandList CommandPreprocessor::Preprocess(const CommandList& commands, const std::string& nextStateId) {
    CommandList list = commands;
    std::size_t insertAt = 0; // where the current dialogue step begins
    for (std::size_t i = 0; i < list.size(); ++i) {
        CommandPtr c = list[i];
        if (auto* legacy = dynamic_cast<LegacyCommand*>(c.get())) {
            c = legacy->LegacyFix(c);
            list[i] = c;
        }
        if (!c) continue;
        if (dynamic_cast<InteractiveCommand*>(c.get())) {
            insertAt = i + 1;
            continue;
        }
        auto* content = dynamic_cast<Commands::Content*>(c.get());
        if (!content) continue;

        auto text = std::make_shared<Commands::UI::Text>();
        text->speaker = content->speaker;
        text->text = content->text;
        text->disableTyping = false;
        // Timed with the first command of the step (a null entry there: the line's own time).
        text->startTime = list[insertAt] ? list[insertAt]->startTime : c->startTime;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(insertAt), text);
        // c is now at i + 1.
        auto wait = std::make_shared<Commands::UI::WaitInput>();
        wait->id = c->id;
        wait->startTime = c->startTime;
        if (i + 2 < list.size()) wait->nextID = list[i + 2] ? list[i + 2]->id : std::string();
        else wait->nextID = nextStateId;
        list[i + 1] = wait;
        insertAt = i + 2;
        ++i; // continue after the wait
    }
    return list;
}

} // namespace Quillora::Player
