#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/core/GameObject.h"
#include "host/core/Math.h"

namespace Host::UI {

// Drives and reads a UI the way a user sees it, for tests of screens built on the toolkit. Paths
// are object names separated by '/', starting at a root object (or, when no root has the first
// name, at the first object of that name in the scene). Taps are queued input, seen by the next
// frame, and reach widgets through the event system like real ones.
class UITestDriver {
public:
    static GameObject* Find(std::string_view path);
    // The centre of the object's rectangle on screen, as its canvas camera shows it.
    static std::optional<Vec2> ScreenCenter(std::string_view path);
    // A press and release at the object's centre; false when it is missing, inactive or off screen.
    static bool Click(std::string_view path);
    // A press and release of the mouse at a screen point.
    static void TapAt(Vec2 screenPoint);
    // A finger down and up at a screen point within one frame.
    static void TouchTapAt(int fingerId, Vec2 screenPoint);
    // The text of the object's text widget (or of the first one below it).
    static std::optional<std::string> ReadText(std::string_view path);
    // The colour of the object's graphic (times its state tint when asked).
    static std::optional<Color> ReadColor(std::string_view path, bool withTint = false);
    static bool IsActive(std::string_view path);
};

} // namespace Host::UI
