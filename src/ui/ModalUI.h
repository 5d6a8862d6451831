#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/Component.h"

namespace Quillora::Player::UI {

class ModalMessage;

// A modal request: it knows its view and its callbacks and fills the view when shown.
class IModal {
public:
    virtual ~IModal() = default;
    // Fills the request's view and shows it.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // What the back key does to this request: it may close it, or do nothing.
    virtual void Cancel() = 0;
};

// One element of a stack, and the handle its request's owner closes it with. Held by shared
// handles: a request may close itself, push another or close them all from its own callbacks
// while the stack is still calling it.
class ModalEntry {
public:
    explicit ModalEntry(std::shared_ptr<IModal> request) : modal(std::move(request)) {}
    void SetVisible(bool value);
    void Cancel();

    bool visible = false;
    std::shared_ptr<IModal> modal;
};
using ModalEntryPtr = std::shared_ptr<ModalEntry>;

// A stack of modal requests: only the topmost is shown, the others wait below it and come back
// when the ones above them close. The stack's object is active while it holds entries. The base of
// the in-game, menu and loading stacks; it shows messages itself.
class ModalUI : public Host::Component {
public:
    // The message view ShowMessage uses (shown itself, never copied).
    ModalMessage* messageView = nullptr;

    // Appends a new entry for the request and shows it in place of the one shown; the entry is the
    // handle for CloseModal.
    ModalEntryPtr Push(std::shared_ptr<IModal> request);
    // Hides and removes the entry when it is in the stack; nothing otherwise. Runs no request
    // callback itself.
    void CloseModal(const ModalEntryPtr& entry);
    // Hides and removes every entry, from the topmost down; no request callback runs. Nothing on an
    // empty stack.
    void CloseAll();
    // The back key: cancels the topmost request; true when it went away (closed or replaced).
    bool CancelTopmost();
    void CloseTopmost() { CancelTopmost(); }
    bool HasModals() const { return !entries.empty(); }
    // A message with an OK button; onOk runs once, after the message's entry is closed.
    virtual void ShowMessage(const std::string& caption, const std::string& text, std::function<void()> onOk);
    // Shows the topmost entry, hiding the one shown before.
    void UpdateVisible();
    // Lays the stack's rectangle out at once.
    void RebuildLayout();
    void SetActive(bool active);

    const std::vector<ModalEntryPtr>& Entries() const { return entries; }
    // How the stack's layout is rebuilt (set by the layer that builds the stack's rectangle).
    std::function<void()> rebuildLayout;

private:
    std::vector<ModalEntryPtr> entries; // bottom first
};

} // namespace Quillora::Player::UI
