#pragma once

#include <string>

namespace Quillora::Player {

// What the story decided, reported by the dialogue module; implemented by the play controller.
class ContentListener {
public:
    virtual ~ContentListener() = default;

    // The player continued past a wait; the story goes on at nextId (called before the jump).
    virtual void OnInput(const std::string& nextId) = 0;
    // The player picked a choice; false vetoes it (the questions stay).
    virtual bool OnChoice(const std::string& choiceId, const std::string& nextId, const std::string& purchaseId) = 0;
    virtual void OnChapterEnd(const std::string& commandId) = 0;
    virtual void OnJumpToChapter(const std::string& commandId, const std::string& chapterId) = 0;
    virtual void OnEpisodeEnd(const std::string& commandId) = 0;
    // The player hid the text box (true) or brought it back (false); the engine is paused while hidden.
    virtual void OnTextBoxHidden(bool hidden) = 0;
};

} // namespace Quillora::Player
