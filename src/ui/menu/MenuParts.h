#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "host/core/GameObject.h"
#include "host/ui/Selectable.h"

namespace Quillora::Player::UI::MenuParts {

// Shows or hides an object; nothing for null.
inline void Show(Host::GameObject* object, bool on) {
    if (object) object->SetActive(on);
}
inline void Show(const Host::Component* component, bool on) {
    if (component) Show(component->GetGameObject(), on);
}
inline bool IsShown(const Host::Component* component) {
    return component && component->GetGameObject() && component->GetGameObject()->ActiveSelf();
}

// Deactivates and destroys every child of the object (the rows of a list before a rebuild).
void ClearChildren(Host::GameObject* parent);
// The children of the object that are not being destroyed and are active.
int ActiveChildCount(const Host::GameObject* parent);

// A server text used as a number format: only the literal "{0}" is replaced by the number; any
// other brace stays as written, so a malformed text still shows.
std::string FormatCount(std::string_view format, std::int64_t n);

// The first direct child of `content` with the name that carries a button; logs
// "Button <name> not found" and answers null when there is none.
Host::UI::Button* FindButton(Host::GameObject* content, const std::string& name);
// Replaces the button's click listeners by one that runs the action.
void SetClick(Host::UI::Button* button, std::function<void()> action);
// The menus' named buttons: the child "Btn" + name of `content`; without an action it is hidden,
// with one it is shown and runs it. The button when it was shown with an action, else null.
Host::UI::Button* SetNamedButton(Host::GameObject* content, const char* name, std::function<void()> action);

// Makes the inactive holder "prototype root" under the screen's parent and moves the templates
// under it, active, so copies made from them are active while the templates stay unseen.
Host::GameObject* MakeTemplateRoot(Host::Component* screen, std::initializer_list<Host::Component*> templates);

// Runs a copy of the action (the action may replace itself while it runs).
inline void Run(const std::function<void()>& action) {
    auto copy = action;
    if (copy) copy();
}

} // namespace Quillora::Player::UI::MenuParts
