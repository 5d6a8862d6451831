/*
 * Keeps a stack of modal requests and switches the display to the topmost. Push and CloseModal
 * change the list and then call UpdateVisible, which hides the entry shown before and shows the
 * new top. Requests may call back into the stack while being shown, hidden or cancelled, so the
 * code works on copied handles and searches the list again after such calls. ShowMessage is built
 * on the same path, with an OK action that closes its own entry.
 */
#include "ui/ModalUI.h"

#include <algorithm>
#include <exception>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "ui/ModalMessage.h"

namespace Quillora::Player::UI {

void ModalEntry::SetVisible(bool value) {
    visible = value;
    auto request = modal; // the request may close this entry from inside
    if (!request) return;
    if (value) request->Show();
    else request->Hide();
}

void ModalEntry::Cancel() {
    if (auto request = modal) request->Cancel();
}

ModalEntryPtr ModalUI::Push(std::shared_ptr<IModal> request) {
    auto entry = std::make_shared<ModalEntry>(std::move(request));
    entries.push_back(entry);
    UpdateVisible();
    return entry;
}

void ModalUI::CloseModal(const ModalEntryPtr& entry) {
    if (!entry || std::find(entries.begin(), entries.end(), entry) == entries.end()) return;
    // The argument may refer to an element of the list itself, which the erase below would
    // invalidate; this copy keeps the entry alive to the end.
    ModalEntryPtr kept = entry;
    kept->SetVisible(false);
    // Hiding may have closed it already.
    if (auto it = std::find(entries.begin(), entries.end(), kept); it != entries.end()) entries.erase(it);
    UpdateVisible();
}

void ModalUI::CloseAll() {
    if (entries.empty()) return;
    // An entry pushed by a Hide is not in this copy, so it survives the loop.
    const std::vector<ModalEntryPtr> closing = entries; // a Hide may push or close
    for (auto it = closing.rbegin(); it != closing.rend(); ++it) {
        (*it)->SetVisible(false);
        if (auto at = std::find(entries.begin(), entries.end(), *it); at != entries.end()) entries.erase(at);
    }
    if (!entries.empty()) {
        UpdateVisible(); // a request pushed while the stack was closing
        return;
    }
    SetActive(false);
    RebuildLayout();
}

bool ModalUI::CancelTopmost() {
    if (entries.empty()) return false;
    ModalEntryPtr top = entries.back();
    top->Cancel();
    // Also true when the request stayed but pushed another above it, since the top has changed.
    return entries.empty() || entries.back() != top;
}

void ModalUI::ShowMessage(const std::string& caption, const std::string& text, std::function<void()> onOk) {
    struct Pending {
        std::weak_ptr<ModalEntry> entry;
        std::function<void()> onOk;
    };
    // The OK action is needed to make the entry, yet must know that entry, so both meet in this
    // shared record, completed after Push. Its link to the entry is weak; a strong one would form
    // a cycle from entry to request to action and back.
    auto pending = std::make_shared<Pending>();
    pending->onOk = std::move(onOk);
    auto self = Weak<ModalUI>();
    auto ok = [self, pending] {
        // Closed before the callback runs, so a message pushed by the callback is not stacked on
        // this one. If the entry is already gone, lock gives null and CloseModal ignores it.
        if (auto stack = self.lock()) stack->CloseModal(pending->entry.lock());
        auto callback = std::move(pending->onOk);
        pending->onOk = nullptr; // a second press invokes nothing
        if (callback) callback();
    };
    pending->entry = Push(std::make_shared<MessageModal>(messageView, caption, text, std::move(ok)));
}

void ModalUI::UpdateVisible() {
    SetActive(HasModals());
    if (entries.empty()) return;
    ModalEntryPtr top = entries.back();
    ModalEntryPtr current;
    for (const auto& e : entries)
        if (e->visible) {
            current = e;
            break;
        }
    if (current == top) return;
    // Hiding comes before showing because two messages share one view: with A shown and B pushed,
    // the reverse order would fill the view for B and then hide it.
    if (current) {
        try {
            current->SetVisible(false);
        } catch (const std::exception&) {
            // the newly topmost entry is shown all the same
        } catch (...) {
        }
    }
    top->SetVisible(true);
    RebuildLayout();
}

// Failures are logged and not passed on, so a caller's change to the stack stands even if the
// layout fails.
void ModalUI::RebuildLayout() {
    if (!rebuildLayout) return;
    try {
        rebuildLayout();
    } catch (const std::exception& e) {
        Host::Log::Error(e.what());
    } catch (...) {
        Host::Log::Error("The modal layout could not be rebuilt");
    }
}

void ModalUI::SetActive(bool active) {
    if (GetGameObject() && GetGameObject()->ActiveSelf() != active) GetGameObject()->SetActive(active);
}

} // namespace Quillora::Player::UI
