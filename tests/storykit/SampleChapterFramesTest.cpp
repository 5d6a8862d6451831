// The sample's first chapter on the headless loop with the in-game layer drawn over the stage:
// autoplay taps through the lines, and the text panel with its line at a few moments matches its
// goldens (the stage around it has its own).
#include <gtest/gtest.h>

#include <algorithm>

#include "StorySession.h"
#include "host/core/Log.h"
#include "host/window/RenderTestLoop.h"
#include "resources/LocalDirResourceProvider.h"
#include "resources/ResourceProvider.h"
#include "support/Golden.h"
#include "support/TempDir.h"
#include "tools/storykit/StoryBuild.h"
#include "host/ui/Image.h"
#include "ui/GameTextUI.h"
#include "ui/I18N.h"
#include "ui/UiElements.h"

using namespace Quillora;

TEST(SampleChapterFrames, AutoplayTapsThroughTheFirstChapterAndItsKeyFramesMatch) {
    Testing::TempDir folder{"sample-frames"};
    ASSERT_TRUE(StoryKit::BuildStory(QUILLORA_SAMPLE_DIR, folder.Path().string()));
    Player::ResourceProvider::SetProvider(std::make_shared<Player::LocalDirResourceProvider>(folder.Path().string()));
    {
        Host::RenderTestLoop loop(320, 180, 1.0f / 30.0f);
        if (!loop.GetWindow()) GTEST_SKIP() << "no GLES 3 device";
        testing::internal::CaptureStdout();
        PlayerApp::StorySession::Options options;
        options.playerName = "Sam";
        options.autoDelay = 0.5f;
        auto* session = PlayerApp::StorySession::CreatePlayScene(options);
        // Runs until the box shows the whole line that starts so, then draws one more frame and
        // takes the text panel from it.
        auto frameAt = [&](const std::string& start) -> Host::Image {
            bool shown = loop.RunUntil(
                [&] {
                    auto* box = session->Layer().textBox; // made when the session starts
                    return box && box->GetGameObject()->ActiveSelf() && !box->IsTyping() &&
                           box->ActiveText()->GetText().rfind(start, 0) == 0;
                },
                30 * 60);
            EXPECT_TRUE(shown) << start;
            loop.Step();
            auto image = loop.ReadScreen();
            if (!image) return {};
            const auto& layer = session->Layer();
            return Testing::Crop(*image, layer.ScreenRect(*layer.textPanel->GetGameObject()));
        };
        EXPECT_TRUE(Testing::MatchesGolden(frameAt("The last ferry"), "sample_ch1_first_line", 24, 60));
        EXPECT_TRUE(Testing::MatchesGolden(frameAt("You are the keeper"), "sample_ch1_speaker", 24, 60));
        EXPECT_EQ(session->Layer().textBox->_speaker->GetText(), "Mara");
        // The first choice is taken in the terminal; the letter is read on the pier.
        EXPECT_TRUE(Testing::MatchesGolden(frameAt("\"If you are reading"), "sample_ch1_letter", 24, 60));
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("> Open it here on the pier."), std::string::npos) << out;
        Host::Loop::Reset();
    }
    Player::ResourceProvider::SetProvider(nullptr);
}
