/*
 * Keeps one process-wide table of texts and a list of widget bindings. Bind stores a widget's key
 * and shows its text at once; SetI18N replaces the table, then sends each live binding its new
 * text through GetText.
 */
#include "ui/I18N.h"

#include "host/core/Component.h"
#include "host/core/GameObject.h"
#include "ui/UiElements.h"

namespace Quillora::Player::UI {

namespace {

struct Binding {
    std::weak_ptr<Host::Component> widget;
    // Only compared by address in Unregister, never dereferenced.
    const Host::Component* identity = nullptr;
    std::function<void(const std::string&)> setText;
    // Keeps the original key, since the widget's own text is replaced by the translation.
    I18N reference;
};

} // namespace

struct I18N::State {
    std::optional<Table> table;
    std::vector<Binding> bindings;
};

I18N::State& I18N::Current() {
    static State state;
    return state;
}

std::string I18N::GetText(const I18N* reference) {
    if (!reference || !reference->key) return {};
    const auto& table = Current().table;
    if (table) {
        auto it = table->find(*reference->key);
        // An entry with no text falls through to the key, but an empty text is returned as it is.
        if (it != table->end() && it->second) return *it->second;
    }
    return *reference->key;
}

// True also for a key whose text is absent, where GetText still returns the key.
bool I18N::HasKey(const std::optional<std::string_view>& key) {
    const auto& table = Current().table;
    return key && table && table->find(*key) != table->end();
}

void I18N::Bind(UiText* widget) {
    if (!widget) return;
    // Call this while the widget still shows its key; a translated text would be taken as the key.
    Bind(widget, widget->GetText(), [widget](const std::string& text) { widget->SetText(text); });
}

void I18N::Bind(Host::Component* widget, const std::string& designed, std::function<void(const std::string&)> setText) {
    if (!widget || !setText) return;
    Binding binding{widget->weak_from_this(), widget, std::move(setText), I18N(designed)};
    binding.setText(GetText(binding.reference));
    Current().bindings.push_back(std::move(binding));
}

void I18N::SetI18N(const Table& texts) {
    State& state = Current();
    Table table;
    for (const auto& [key, text] : texts) {
        if (!text) {
            table.emplace(key, std::nullopt);
            continue;
        }
        std::string converted;
        converted.reserve(text->size());
        for (std::size_t i = 0; i < text->size(); ++i) {
            // Backslash and n become one line feed; a backslash before anything else, or at the
            // end, is kept.
            if ((*text)[i] == '\\' && i + 1 < text->size() && (*text)[i + 1] == 'n') {
                converted += '\n';
                ++i;
            } else {
                converted += (*text)[i];
            }
        }
        table.emplace(key, std::move(converted));
    }
    state.table = std::move(table);
    // A binding whose widget is gone is dropped; a widget's refresh may bind another, so walk a copy.
    std::erase_if(state.bindings, [](const Binding& b) {
        auto widget = b.widget.lock();
        return !widget || widget->IsDestroyed();
    });
    // A binding added during the refresh is not in the copy, but Bind has already shown it from
    // the new table.
    auto bindings = state.bindings;
    for (const auto& binding : bindings)
        if (auto alive = binding.widget.lock(); alive && !alive->IsDestroyed()) binding.setText(GetText(binding.reference));
}

void I18N::Unregister(Host::GameObject* root) {
    if (!root) return;
    auto& bindings = Current().bindings;
    for (const auto& component : root->GetComponents())
        std::erase_if(bindings, [&](const Binding& b) { return b.identity == component.get(); });
    for (const auto& child : root->GetChildren()) Unregister(child.get());
}

std::size_t I18N::BindingCount() { return Current().bindings.size(); }

// Widgets keep the text they last showed.
void I18N::Reset() { Current() = State{}; }

} // namespace Quillora::Player::UI
