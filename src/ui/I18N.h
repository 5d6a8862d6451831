#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Host {
class Component;
class GameObject;
} // namespace Host

namespace Quillora::Player::UI {

class UiText;

// The text table of the chosen language, process-wide: user-visible texts of menus, modals and
// messages by key, and the text widgets bound to keys, which switch language whenever a new table
// is installed. A missing key shows as the key itself. Main thread only.
class I18N {
public:
    // Key to text; a text may be absent (null), which shows the key.
    using Table = std::map<std::string, std::optional<std::string>, std::less<>>;

    // A localizable text: a key (absent for a null key).
    explicit I18N(std::optional<std::string> key) : key(std::move(key)) {}
    std::optional<std::string> key;

    // The table's text for the reference's key, else the key; the empty text for no reference or
    // no key.
    static std::string GetText(const I18N* reference);
    static std::string GetText(const I18N& reference) { return GetText(&reference); }
    // Whether a table is installed and holds the key; false for no key.
    static bool HasKey(const std::optional<std::string_view>& key);

    // Binds a text widget to the key its text holds now and shows that key's text. Binding one
    // widget twice makes two bindings. Nothing for null.
    static void Bind(UiText* widget);
    // The same for any text holder: `widget` is its liveness (a binding whose widget is gone is
    // dropped), `designed` its key, `setText` how its text is replaced.
    static void Bind(Host::Component* widget, const std::string& designed, std::function<void(const std::string&)> setText);

    // Installs a copy of the table, with every backslash-n turned into a line feed, and refreshes
    // every bound widget in the order bound.
    static void SetI18N(const Table& texts);
    // Forgets the bindings of every component in the tree below root (root included).
    static void Unregister(Host::GameObject* root);

    static std::size_t BindingCount();
    // Back to no table and no bindings (tests).
    static void Reset();

private:
    struct State;
    static State& Current();
};

} // namespace Quillora::Player::UI
