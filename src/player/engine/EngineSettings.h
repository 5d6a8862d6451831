#pragma once

namespace Quillora::Player {

// The player's settings that the engine hands to every settings listener when they change. The
// game shell's user settings derive from it and store these values with their own.
struct EngineSettings {
    static constexpr const char* TypeName = "Quillora.Player.EngineSettings";

    EngineSettings() = default;
    virtual ~EngineSettings() = default;
    EngineSettings(const EngineSettings&) = default;
    EngineSettings& operator=(const EngineSettings&) = default;

    float mainVolume = 1.0f;          // master volume of the story audio, 0..1
    float textBackgroundAlpha = 0.6f; // opacity of the text box background, 0..1
    float autoModeSpeed = 0.5f;       // speed of the automatic mode, 0..1
    bool textAnimation = true;        // the dialogue text types out
};

} // namespace Quillora::Player
