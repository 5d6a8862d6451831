#pragma once

#include <cstdint>

#include "host/core/Math.h"

namespace Host {

enum class Key : std::uint16_t {
    None = 0,
    Space, Return, Escape, Backspace, Tab,
    Left, Right, Up, Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Count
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

    static void QueuePointer(bool down, Vec2 position);
    static void QueuePointerMove(Vec2 position);
    static void QueueKey(Key key, bool down);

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
