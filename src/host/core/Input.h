#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/core/Math.h"

namespace Host {

enum class Key : std::uint16_t {
    None = 0,
    Space, Return, Escape, Backspace, Tab,
    Left, Right, Up, Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    PageUp, PageDown, Home, End,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on a touch screen as the current frame sees it. A touch that began and ended within
// one frame reports Ended with began set, so a quick tap is never lost.
struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    bool began = false; // it went down this frame
};

// Pointer (mouse or first touch) and keyboard state of the current frame. The window backend and
// tests queue events; the loop applies them at the start of a frame, so "down" and "up" are true
// for exactly one frame. Positions are in screen pixels, origin at the bottom left.
class Input {
public:
    static bool GetPointer();     // held
    static bool GetPointerDown(); // pressed this frame
    static bool GetPointerUp();   // released this frame
    static Vec2 PointerPosition();

    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static bool AnyKeyDown(); // any key or the pointer pressed this frame

    // Fingers down this frame plus those lifted this frame, in the order they went down.
    static int TouchCount();
    static Touch GetTouch(int index); // a default touch for an index out of range
    // Mouse wheel movement of this frame (y positive: away from the user).
    static Vec2 MouseScrollDelta();
    // Text typed this frame (UTF-8), as the platform's text input composed it.
    static const std::string& InputString();

    static void QueuePointer(bool down, Vec2 position);
    static void QueuePointerMove(Vec2 position);
    static void QueueKey(Key key, bool down);
    // phase Began, Moved, Ended or Canceled (Stationary is ignored).
    static void QueueTouch(int fingerId, TouchPhase phase, Vec2 position);
    static void QueueScroll(Vec2 delta);
    static void QueueText(std::string_view utf8);

    // Loop phases.
    static void BeginFrame();
    static void Reset();
};

// The size of the output surface in pixels.
class Screen {
public:
    static int Width();
    static int Height();
    static float Dpi();
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
};

} // namespace Host
