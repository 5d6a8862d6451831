/*
 * Holds the helpers the menu screens share for clearing lists, formatting counts and wiring
 * buttons by name. Most tolerate a null object, so a screen with absent parts still works.
 * SetNamedButton joins FindButton, Show and SetClick into one step.
 */
#include "ui/menu/MenuParts.h"

#include "host/core/Log.h"

namespace Quillora::Player::UI::MenuParts {

void ClearChildren(Host::GameObject* parent) {
    if (!parent) return;
    auto children = parent->GetChildren(); // destroying edits the list
    for (const auto& child : children) {
        // Hidden before it is destroyed, so ActiveChildCount does not count it even if it stays
        // listed for a while.
        child->SetActive(false);
        child->Destroy();
    }
}

int ActiveChildCount(const Host::GameObject* parent) {
    int n = 0;
    if (parent)
        for (const auto& child : parent->GetChildren()) n += child->ActiveSelf();
    return n;
}

std::string FormatCount(std::string_view format, std::int64_t n) {
    std::string out;
    const std::string number = std::to_string(n);
    for (std::size_t i = 0; i < format.size();) {
        // Near the end compare sees a shorter tail, which cannot match. "{0} of {1}" with 7 gives
        // "7 of {1}".
        if (format.compare(i, 3, "{0}") == 0) {
            out += number;
            i += 3;
        } else {
            out += format[i++];
        }
    }
    return out;
}

// A child with the right name but no button is passed over and the search goes on.
Host::UI::Button* FindButton(Host::GameObject* content, const std::string& name) {
    if (content)
        for (const auto& child : content->GetChildren())
            if (child->GetName() == name)
                if (auto* button = child->GetComponent<Host::UI::Button>()) return button;
    Host::Log::Warning("Button " + name + " not found");
    return nullptr;
}

void SetClick(Host::UI::Button* button, std::function<void()> action) {
    if (!button) return;
    button->onClick.SetListener([action = std::move(action)] { Run(action); });
}

Host::UI::Button* SetNamedButton(Host::GameObject* content, const char* name, std::function<void()> action) {
    Host::UI::Button* button = FindButton(content, std::string("Btn") + name);
    if (!button) return nullptr;
    Show(button, static_cast<bool>(action));
    // Null tells the caller that the button is hidden, so it can skip further setup such as a
    // badge.
    if (!action) return nullptr;
    SetClick(button, std::move(action));
    return button;
}

Host::GameObject* MakeTemplateRoot(Host::Component* screen, std::initializer_list<Host::Component*> templates) {
    auto root = Host::GameObject::Create("prototype root", screen->GetGameObject()->GetParent());
    // Switched off before the templates move in, so activating them does not make them visible.
    // The returned pointer does not own the holder; its parent must keep it alive.
    root->SetActive(false);
    for (Host::Component* t : templates) {
        if (!t) continue;
        t->GetGameObject()->SetParent(root.get());
        t->GetGameObject()->SetActive(true);
    }
    return root.get();
}

} // namespace Quillora::Player::UI::MenuParts
