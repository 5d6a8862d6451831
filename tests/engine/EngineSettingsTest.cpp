/*
 * Checks four default values on a newly constructed settings object, without changing or saving
 * any of them.
 */
#include <gtest/gtest.h>

#include "player/engine/EngineSettings.h"

TEST(EngineSettings, NewSettingsHoldTheDefaults) {
    Quillora::Player::EngineSettings settings;
    EXPECT_EQ(settings.mainVolume, 1.0f);
    EXPECT_EQ(settings.textBackgroundAlpha, 0.6f);
    EXPECT_EQ(settings.autoModeSpeed, 0.5f);
    EXPECT_TRUE(settings.textAnimation);
}
