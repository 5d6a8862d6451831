/*
 * Checks VlcVideoPlayer against a table of recording functions in place of libvlc, and at the end
 * against the library itself. Opening a video registers callbacks, which the recorder keeps; the
 * tests then act as the decoder by offering a format, filling the buffer between lock and unlock,
 * and calling Tick to bring the picture into the texture. Order matters: the callbacks exist only
 * after LoadLocal, and a buffer only after an accepted format.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "VideoTestSupport.h"
#include "host/core/Log.h"
#include "platform/video/VlcVideoPlayer.h"

using namespace Quillora::Player::Tellcore;
namespace VG = Quillora::Testing::VideoGen;

namespace {

// A libvlc stand-in that records what the backend asks of it.
struct Recorder {
    std::vector<std::string> calls;
    std::vector<std::string> options;
    libvlc_video_lock_cb lock = nullptr;
    libvlc_video_unlock_cb unlock = nullptr;
    libvlc_video_format_cb format = nullptr;
    void* opaque = nullptr;
    int volume = -1;
    bool nullPlayer = false;
};
// The table holds plain C function pointers, which cannot capture anything, so the lambdas find
// their test here.
Recorder* rec = nullptr;

// Makes a non-null handle that is only passed around and never dereferenced.
auto* Fake(std::uintptr_t v) { return reinterpret_cast<void*>(v); }

VlcFunctions RecordingTable() {
    VlcFunctions f;
    f.libvlc_new = [](int argc, const char* const* argv) {
        rec->calls.push_back("new");
        for (int i = 0; i < argc; ++i) rec->options.emplace_back(argv[i]);
        return static_cast<libvlc_instance_t*>(Fake(1));
    };
    f.libvlc_release = [](libvlc_instance_t*) { rec->calls.push_back("release"); };
    f.libvlc_media_new_path = [](libvlc_instance_t*, const char* path) {
        rec->calls.push_back(std::string("media ") + path);
        return static_cast<libvlc_media_t*>(Fake(2));
    };
    f.libvlc_media_release = [](libvlc_media_t*) { rec->calls.push_back("media_release"); };
    f.libvlc_media_player_new_from_media = [](libvlc_media_t*) {
        rec->calls.push_back("player");
        // A null player stands for libvlc failing after the media was already opened.
        return rec->nullPlayer ? nullptr : static_cast<libvlc_media_player_t*>(Fake(3));
    };
    f.libvlc_media_player_release = [](libvlc_media_player_t*) { rec->calls.push_back("player_release"); };
    f.libvlc_video_set_callbacks = [](libvlc_media_player_t*, libvlc_video_lock_cb l, libvlc_video_unlock_cb u,
                                      libvlc_video_display_cb, void* o) {
        rec->lock = l;
        rec->unlock = u;
        rec->opaque = o;
    };
    f.libvlc_video_set_format_callbacks = [](libvlc_media_player_t*, libvlc_video_format_cb fm, libvlc_video_cleanup_cb) {
        rec->format = fm;
    };
    f.libvlc_media_player_play = [](libvlc_media_player_t*) {
        rec->calls.push_back("play");
        return 0;
    };
    f.libvlc_media_player_pause = [](libvlc_media_player_t*) { rec->calls.push_back("pause"); };
    f.libvlc_media_player_stop = [](libvlc_media_player_t*) { rec->calls.push_back("stop"); };
    f.libvlc_audio_set_volume = [](libvlc_media_player_t*, int v) {
        rec->volume = v;
        return 0;
    };
    return f;
}

class VlcVideoPlayerTest : public ::testing::Test {
protected:
    Host::TestLoop loop;
    Recorder recorder;
    // Built before SetUp sets rec, which works because the lambdas read rec only when called.
    // Players get a pointer to this table, so the fixture keeps it for the whole test.
    VlcFunctions table = RecordingTable();
    void SetUp() override { rec = &recorder; }
    // Players live inside the test bodies and are gone by now, so their release calls still found
    // a recorder.
    void TearDown() override { rec = nullptr; }

    int Count(const std::string& call) const {
        return static_cast<int>(std::count(recorder.calls.begin(), recorder.calls.end(), call));
    }
    // Offers a format; returns the picture count and fills pitch and lines.
    unsigned Offer(unsigned w, unsigned h, unsigned* pitch = nullptr, unsigned* lines = nullptr) {
        char chroma[5] = "I420";
        unsigned pitches[3] = {0}, rows[3] = {0};
        void* opaque = recorder.opaque;
        unsigned n = recorder.format(&opaque, chroma, &w, &h, pitches, rows);
        if (n) {
            EXPECT_EQ(std::string(chroma, 4), "RV24");
        }
        if (pitch) *pitch = pitches[0];
        if (lines) *lines = rows[0];
        return n;
    }
    // Decodes one picture whose byte i is (i + seed).
    void Decode(std::size_t bytes, int seed) {
        void* planes[3] = {nullptr};
        // Lock hands out the buffer in planes[0], and unlock ends the writing. The byte count must
        // not exceed width * height * 3 of the last accepted format.
        recorder.lock(recorder.opaque, planes);
        auto* p = static_cast<std::uint8_t*>(planes[0]);
        ASSERT_NE(p, nullptr);
        for (std::size_t i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(i + seed);
        recorder.unlock(recorder.opaque, nullptr, planes);
    }
};

TEST_F(VlcVideoPlayerTest, TheRepeatOptionIsPassedOnlyWhenLooping) {
    for (bool looping : {false, true}) {
        recorder.options.clear();
        VlcVideoPlayer player(&table);
        ASSERT_TRUE(player.LoadLocal("/videos/a.mp4", looping));
        std::vector<std::string> want = {"--no-xlib", "--no-video-title-show", "--video-filter=transform{type=vflip}"};
        if (looping) want.push_back("--input-repeat=65545");
        EXPECT_EQ(recorder.options, want);
    }
    EXPECT_FALSE(VlcVideoPlayer::IsSupported());
    VlcVideoPlayer player(&table);
    EXPECT_FALSE(player.LoadUrl("https://127.0.0.1/a.mp4", false));
    EXPECT_FALSE(player.LoadData(std::vector<std::uint8_t>{1}, false));
}

TEST_F(VlcVideoPlayerTest, FirstPictureMakesTheTextureRowForRowAndPausesThere) {
    VlcVideoPlayer player(&table);
    player.SetVolume(0.5f);
    ASSERT_TRUE(player.LoadLocal("/videos/a.mp4", false));
    EXPECT_EQ(recorder.volume, 50); // set before the open, applied at it
    player.Play(); // before the first picture: nothing
    player.Pause();
    player.Stop();
    // The one play comes from LoadLocal, since the video has to run to deliver a first picture;
    // Play, Pause and Stop reached nothing.
    EXPECT_EQ(Count("play"), 1);
    EXPECT_EQ(Count("pause"), 0);
    unsigned pitch = 0, lines = 0;
    ASSERT_EQ(Offer(4, 2, &pitch, &lines), 1u);
    // Three bytes a pixel without padding: 4 * 3 = 12 a row, and two rows make the 24 bytes
    // decoded below.
    EXPECT_EQ(pitch, 12u);
    EXPECT_EQ(lines, 2u);
    player.Tick();
    EXPECT_FALSE(player.IsReady()); // no picture yet
    Decode(24, 0);
    player.Tick();
    ASSERT_TRUE(player.IsReady());
    auto texture = player.Texture();
    EXPECT_EQ(texture->Format(), Host::TextureFormat::RGB24);
    EXPECT_EQ(texture->MipCount(), 1);
    auto pixels = texture->PixelData();
    ASSERT_EQ(pixels.size(), 24u);
    // Equal indices show that rows are copied in their given order; the flip is left to the vflip
    // filter passed at creation.
    for (std::size_t i = 0; i < 24; ++i) EXPECT_EQ(pixels[i], i) << i;
    EXPECT_EQ(Count("pause"), 1);
    Decode(24, 100);
    player.Tick();
    EXPECT_EQ(texture->PixelData()[0], 100);
    EXPECT_EQ(Count("pause"), 1); // only the first picture pauses
    player.Play();
    player.SetVolume(0.337f);
    // 0.337 * 100 is 33.7 and is cut to 33, not rounded to 34.
    EXPECT_EQ(recorder.volume, 33);
    player.Close();
    EXPECT_EQ(player.Texture(), nullptr);
    // The media player goes before the instance.
    auto at = [&](const std::string& c) { return std::find(recorder.calls.begin(), recorder.calls.end(), c); };
    EXPECT_LT(at("player_release"), at("release"));
}

TEST_F(VlcVideoPlayerTest, ZeroOrOversizedFormatsAreRefusedAndASizeChangeRemakesBufferAndTexture) {
    VlcVideoPlayer player(&table);
    ASSERT_TRUE(player.LoadLocal("/videos/a.mp4", false));
    const unsigned huge = static_cast<unsigned>(Host::Texture::MaxSize()) + 1;
    struct Case {
        unsigned w, h;
    };
    // For 70000 by 70000 even the pixel count, 4.9 billion, exceeds 32 bits, so a check on a
    // wrapped product could let it pass.
    for (const Case& c : std::vector<Case>{{0, 2}, {4, 0}, {huge, 2}, {2, huge}, {70000, 70000}})
        EXPECT_EQ(Offer(c.w, c.h), 0u) << c.w << "x" << c.h;
    player.Tick();
    EXPECT_FALSE(player.IsReady());
    ASSERT_EQ(Offer(2, 2), 1u);
    Decode(12, 0);
    player.Tick();
    ASSERT_TRUE(player.IsReady());
    ASSERT_EQ(Offer(4, 3), 1u);
    // 4 * 3 pixels of three bytes are 36, and with seed 7 the last byte is 35 + 7 = 42, as checked
    // below.
    Decode(36, 7);
    player.Tick();
    // Fetched only now, because the size change replaces the texture and an earlier handle would
    // be the old one.
    auto texture = player.Texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 4);
    EXPECT_EQ(texture->Height(), 3);
    EXPECT_EQ(texture->PixelData()[35], 42);
}

TEST_F(VlcVideoPlayerTest, ANullPlayerReleasesTheInstanceAtOnce) {
    recorder.nullPlayer = true;
    VlcVideoPlayer player(&table);
    EXPECT_FALSE(player.LoadLocal("/videos/a.mp4", false));
    // No player_release appears, as there is no player. The check runs while the object is alive,
    // so the instance was released by the failed load and not by the destructor.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"new", "media /videos/a.mp4", "player", "media_release", "release"}));
}

TEST_F(VlcVideoPlayerTest, AMissingLibraryIsAWarningAndTheRealOneDecodes) {
    {
        Host::LogCapture log;
        // A static setting, so it is put back below before the library is loaded for real.
        VlcVideoPlayer::SetLibraryFile("libquillora-no-such-vlc.so");
        VlcVideoPlayer player;
        EXPECT_FALSE(player.LoadLocal(Quillora::Testing::VideoFile(VG::Clip), false));
        EXPECT_TRUE(log.Contains(Host::LogLevel::Warning, "NativeVideoPlayer_VLC Library not found: "));
        VlcVideoPlayer::SetLibraryFile({});
    }
    VlcVideoPlayer player;
    ASSERT_TRUE(player.LoadLocal(Quillora::Testing::VideoFile(VG::Clip), false));
    ASSERT_TRUE(Quillora::Testing::StepUntil(loop, [&] {
        // Nothing else calls Tick here, and the wait itself gives libvlc real time to decode.
        player.Tick();
        return player.IsReady();
    }));
    EXPECT_EQ(player.Texture()->Width(), VG::Width);
    EXPECT_GE(player.Texture()->Height(), VG::Height); // libvlc hands over its padded size
    // Row 10 counts from the bottom, where the colour bars lie, and Width / 8 is the middle of the
    // first of four.
    Host::Color32 red = player.Texture()->GetPixel(VG::Width / 8, 10);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 60);
    player.Close();
}

} // namespace
