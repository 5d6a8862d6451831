#pragma once

// Test videos made at build time by the video generator (never committed). Every clip shows each
// frame's number as bars and plays a tone; the tests read the number back from decoded pixels.
namespace Quillora::Testing::VideoGen {

constexpr int FrameRate = 25;
constexpr double Seconds = 2.0;
constexpr int FrameCount = 50;
constexpr int Width = 320;
constexpr int Height = 180;
constexpr int AudioRate = 48000;
constexpr double ToneHz = 1000.0;
constexpr double ToneAmplitude = 0.5;

// The top half of a frame holds NumberBits vertical bars, most significant bit on the left: white
// for a set bit, black for a clear one. The bottom half holds the colour bars in this order.
constexpr int NumberBits = 8;
constexpr unsigned char ColourBars[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};

// The files written into the generator's output folder.
constexpr const char* Clip = "clip.mp4";          // Width x Height
constexpr const char* ClipUpper = "clip_upper.MP4"; // the same bytes under a capital extension
constexpr const char* ClipMov = "clip.mov";         // the same pictures in a QuickTime file
constexpr const char* Clip1000 = "clip_1000x562.mp4";
constexpr const char* Clip720p = "clip_1280x720.mp4";
constexpr const char* Truncated = "truncated.mp4"; // the first 2 KiB of clip.mp4
constexpr const char* Random = "random.mp4";       // 64 KiB of fixed pseudo-random bytes

} // namespace Quillora::Testing::VideoGen
