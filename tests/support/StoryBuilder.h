#pragma once

// Builds chapters, blocks and commands in tests so they read as stories:
//
//   auto chapter = Quillora::Testing::Story("c1")
//       .Block("A").Expression("e1", 0.0f, "score = 1").Jump("j1", 1.0f, "B")
//       .Block("B").Content("l1", 0.0f, "Ann", "Hello").Marker("end", 2.0f)
//       .Build();
//
// Commands can also be made alone (Make<T>) and added with Add.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "player/story/Chapter.h"
#include "player/story/StageCommands.h"
#include "player/story/StoryCommands.h"

namespace Quillora::Testing {

template <class T>
std::shared_ptr<T> Make(std::string id, float startTime, const std::function<void(T&)>& init = {}) {
    auto c = std::make_shared<T>();
    c->id = std::move(id);
    c->startTime = startTime;
    if (init) init(*c);
    return c;
}

class Story {
public:
    explicit Story(std::string chapterId = "chapter") : chapter(std::make_shared<Player::Chapter>()) {
        chapter->id = std::move(chapterId);
    }

    Story& Block(std::string id) {
        auto block = std::make_shared<Player::Chapter::CommandState>();
        block->id = std::move(id);
        chapter->states.push_back(std::move(block));
        return *this;
    }
    // Appends a command to the last block (a block is made when there is none).
    Story& Add(Player::CommandPtr command) {
        if (chapter->states.empty()) Block("block");
        chapter->states.back()->commands.push_back(std::move(command));
        return *this;
    }
    template <class T>
    Story& Add(std::string id, float startTime, const std::function<void(T&)>& init = {}) {
        return Add(Make<T>(std::move(id), startTime, init));
    }
    // A null entry, as a record of an unknown type leaves in a command array.
    Story& Null() { return Add(Player::CommandPtr{}); }

    Story& Jump(std::string id, float t, std::string next) {
        return Add<Player::Commands::Jump>(std::move(id), t, [&](auto& c) { c.nextID = next; });
    }
    Story& Expression(std::string id, float t, std::string statement) {
        return Add<Player::Commands::Expression>(std::move(id), t, [&](auto& c) { c.expression = statement; });
    }
    Story& Condition(std::string id, float t, std::string condition, std::string next, std::string otherwise) {
        return Add<Player::Commands::Condition>(std::move(id), t, [&](auto& c) {
            c.condition = condition;
            c.nextID = next;
            c.elseID = otherwise;
        });
    }
    Story& Content(std::string id, float t, std::string speaker, std::string text) {
        return Add<Player::Commands::Content>(std::move(id), t, [&](auto& c) {
            c.speaker = speaker;
            c.text = text;
        });
    }
    Story& Text(std::string id, float t, std::string speaker, std::string text) {
        return Add<Player::Commands::UI::Text>(std::move(id), t, [&](auto& c) {
            c.speaker = speaker;
            c.text = text;
        });
    }
    Story& Wait(std::string id, float t, std::string next = {}) {
        return Add<Player::Commands::UI::WaitInput>(std::move(id), t, [&](auto& c) { c.nextID = next; });
    }
    Story& Choice(std::string id, float t, std::string text, std::string next, std::string purchaseID = {}) {
        return Add<Player::Commands::UI::Choice>(std::move(id), t, [&](auto& c) {
            c.text = text;
            c.nextID = next;
            c.purchaseID = purchaseID;
        });
    }
    // A command no module claims: only its id marks the timeline.
    Story& Marker(std::string id, float t) { return Add<Player::MissingCommand>(std::move(id), t); }

    std::shared_ptr<Player::Chapter> Build() const { return chapter; }
    operator std::shared_ptr<Player::Chapter>() const { return chapter; }

private:
    std::shared_ptr<Player::Chapter> chapter;
};

} // namespace Quillora::Testing
