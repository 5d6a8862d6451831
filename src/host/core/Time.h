#pragma once

#include <cstdint>

namespace Host {

// Frame time, read by everything that animates. Game time never scales: game seconds are real seconds.
class Time {
public:
    // Seconds the current frame advances by (capped, so a stall does not skip ahead).
    static float DeltaTime();
    // Frame time since the loop started, the sum of all delta times.
    static double GameTime();
    // Wall-clock seconds since the process started (in tests: the stepped time).
    static double RealTimeSinceStartup();
    static std::int64_t FrameCount();
    // Frames per second the real loop paces itself to; 0 or less runs unpaced.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    // The longest step one frame may take.
    static constexpr float MaximumDeltaTime = 1.0f / 3.0f;
};

} // namespace Host
