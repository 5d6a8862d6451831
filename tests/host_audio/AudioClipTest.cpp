/*
 * Writes short tones in four formats and checks that they decode alike, once unpacked from memory
 * and once streamed from a file. The number of open file streams shows when a destroyed clip or a
 * refused decode lets go of its file. Further tests feed mislabelled, cut and garbled data, and
 * fill a clip by hand to pin the bounds of sample access. Offsets and results are counted in
 * frames while the buffers hold interleaved floats, so a buffer covers its size divided by the
 * channel count.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "host/audio/AudioClip.h"
#include "resources/AudioClipLoaderFixtures.h"
#include "support/TempDir.h"

namespace {

using Host::AudioClip;
using Host::AudioFormat;
using Host::FileAudioStream;
using Host::MemoryAudioStream;
using namespace Quillora::Testing;

// A file that cannot be opened reads as an empty vector, not as an error, so the tests assert that
// the sound was written before they read it.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct Format {
    SoundKind kind;
    AudioFormat format;
    bool exact; // lossless: samples come back as written
};
const Format Formats[] = {{SoundKind::Wav, AudioFormat::WAV, true},
                          {SoundKind::Aiff, AudioFormat::AIFF, true},
                          {SoundKind::Ogg, AudioFormat::OGGVORBIS, false},
                          {SoundKind::Mp3, AudioFormat::MP3, false}};

TEST(AudioClip, DecodesEveryFormatFromMemoryAndStreamsItFromAFile) {
    TempDir dir;
    for (const Format& f : Formats) {
        std::string path = dir / (std::string("tone") + Extension(f.kind));
        ASSERT_TRUE(WriteSound(path, f.kind, 22050, 2, 44100)) << path;

        auto decoded = AudioClip::Decode(std::make_shared<MemoryAudioStream>(ReadAll(path)), f.format, "tone", false);
        ASSERT_NE(decoded, nullptr) << path;
        EXPECT_EQ(decoded->Channels(), 2);
        EXPECT_EQ(decoded->Frequency(), 44100);
        EXPECT_EQ(decoded->GetLoadType(), AudioClip::LoadType::DecompressOnLoad);
        // 22050 frames at 44100 Hz are half a second. The margin of 2000 frames is for the lossy
        // formats, whose encoders may pad the sound.
        EXPECT_NEAR(static_cast<double>(decoded->Samples()), 22050.0, 2000.0) << path;
        EXPECT_NEAR(decoded->Length(), 0.5, 0.05);

        // The count is shared by all file streams, so the checks below compare against its value
        // here instead of a fixed number.
        int before = FileAudioStream::OpenCount();
        auto streamed = AudioClip::Decode(FileAudioStream::Open(path), f.format, "tone", true);
        ASSERT_NE(streamed, nullptr) << path;
        EXPECT_EQ(streamed->GetLoadType(), AudioClip::LoadType::Streaming);
        EXPECT_EQ(FileAudioStream::OpenCount(), before + 1);

        // Both forms give the same samples, read anywhere and in any order.
        for (std::int64_t offset : {std::int64_t{8000}, std::int64_t{100}}) {
            // 512 floats of a stereo clip are 256 frames. The higher offset comes first, so the
            // second round makes the streamed clip go backwards.
            std::vector<float> a(512), b(512);
            EXPECT_EQ(decoded->GetData(a, offset), 256);
            EXPECT_EQ(streamed->GetData(b, offset), 256);
            for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-4) << path << " " << i;
            if (f.exact) {
                // Index 0 is the left sample of the first frame and index 3 the right sample of
                // the second (1 * 2 + 1), so the pair checks both the channel order and the frame
                // step.
                EXPECT_NEAR(a[0], SineAt(offset, 44100), 1e-3) << path;
                EXPECT_NEAR(a[3], SineAt(offset + 1, 44100), 1e-3) << path;
            }
        }
        // Past the end: silence.
        std::vector<float> tail(64, 1.0f);
        // Only two frames are left of the 32 that fit, so 2 is returned. The buffer was filled
        // with 1.0, so a zero at its end proves that the rest was overwritten and not just left
        // alone.
        EXPECT_EQ(streamed->GetData(tail, streamed->Samples() - 2), 2);
        EXPECT_EQ(tail[63], 0.0f);

        // The test still holds the pointer, so the file has to be closed by the destroy itself and
        // not by the last reference going away. Reads after that return 0 frames and still clear
        // the buffer.
        AudioClip::Destroy(streamed);
        EXPECT_TRUE(streamed->IsDestroyed());
        EXPECT_EQ(FileAudioStream::OpenCount(), before); // closed at once
        std::vector<float> after(8, 1.0f);
        EXPECT_EQ(streamed->GetData(after, 0), 0);
        EXPECT_EQ(after[0], 0.0f);
    }
}

TEST(AudioClip, RefusesDataOfAnotherFormatOrNoSoundAndClosesTheStream) {
    TempDir dir;
    std::string wav = dir / "a.wav";
    ASSERT_TRUE(WriteSound(wav, SoundKind::Wav, 1000));
    std::string flac = dir / "a.flac";
    {
        SF_INFO info = {};
        // A valid sound, 100 frames of mono silence, but in a format that none of the decoder
        // choices here names; it is offered as MP3 below.
        info.samplerate = 8000, info.channels = 1, info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(flac.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        float s[100] = {};
        sf_writef_float(f, s, 100);
        sf_close(f);
    }
    std::string junk = dir / "junk.mp3";
    std::ofstream(junk) << "not a sound at all, only text that goes on for a while";
    int before = FileAudioStream::OpenCount();
    struct Case {
        std::string path;
        AudioFormat format;
    };
    const Case cases[] = {{wav, AudioFormat::OGGVORBIS}, {wav, AudioFormat::MP3}, {flac, AudioFormat::MP3}, {junk, AudioFormat::MP3}};
    for (const Case& c : cases) {
        // The stream passed in is a temporary, gone at the end of this statement. If the count is
        // higher on the next line, the failed decode has kept a reference to it.
        EXPECT_EQ(AudioClip::Decode(FileAudioStream::Open(c.path), c.format, "x", true), nullptr) << c.path;
        EXPECT_EQ(FileAudioStream::OpenCount(), before) << c.path;
        EXPECT_EQ(AudioClip::Decode(std::make_shared<MemoryAudioStream>(ReadAll(c.path)), c.format, "x", false), nullptr);
    }
    std::vector<std::uint8_t> bytes = ReadAll(wav);
    bytes.resize(30); // cut inside the header
    EXPECT_EQ(AudioClip::Decode(std::make_shared<MemoryAudioStream>(bytes), AudioFormat::WAV, "x", false), nullptr);
    EXPECT_EQ(AudioClip::Decode(nullptr, AudioFormat::WAV, "x", false), nullptr);
    // A seek a crafted header asks for that runs past the position range is refused.
    MemoryAudioStream memory(ReadAll(wav));
    ASSERT_EQ(memory.Seek(8, SEEK_SET), 8);
    // From position 8 a relative seek by INT64_MAX would overflow the 64-bit position. It returns
    // -1 and leaves the position at 8.
    EXPECT_EQ(memory.Seek(INT64_MAX, SEEK_CUR), -1);
    EXPECT_EQ(memory.Tell(), 8);
    EXPECT_EQ(FileAudioStream::Open(dir / "missing.wav"), nullptr);
    EXPECT_EQ(FileAudioStream::Open(dir.Path().string()), nullptr); // a folder
}

// Broken or partly downloaded Ogg Vorbis data give null or the sound up to the cut, and cost
// nothing afterwards (the leak checker at exit sees every byte the decoders kept).
TEST(AudioClip, BrokenOggDataCostNothing) {
    TempDir dir;
    std::string path = dir / "tone.ogg";
    ASSERT_TRUE(WriteSound(path, SoundKind::Ogg, 22050, 2, 44100));
    const std::vector<std::uint8_t> whole = ReadAll(path);
    std::vector<std::vector<std::uint8_t>> broken;
    // The cuts run from inside the first few bytes to half of the file. The min keeps the end
    // iterator within the data when the file is shorter than a cut.
    for (std::size_t cut : {std::size_t{4}, std::size_t{30}, std::size_t{60}, std::size_t{120}, std::size_t{400},
                            std::size_t{1500}, std::size_t{4000}, whole.size() / 2})
        broken.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(std::min(cut, whole.size())));
    for (std::size_t at : {std::size_t{5}, std::size_t{40}, std::size_t{100}, std::size_t{300}, std::size_t{2000}}) {
        std::vector<std::uint8_t> garbled = whole;
        // XOR with a nonzero value changes every byte it touches, so each copy differs from the
        // original in up to 16 bytes starting at its offset.
        for (std::size_t i = at; i < at + 16 && i < garbled.size(); ++i) garbled[i] ^= 0x5A;
        broken.push_back(garbled);
    }
    for (const auto& bytes : broken) {
        for (bool streaming : {false, true}) {
            auto clip = AudioClip::Decode(std::make_shared<MemoryAudioStream>(bytes), AudioFormat::OGGVORBIS, "x", streaming);
            // Null is an accepted outcome and so is a shortened clip, so neither is asserted. A
            // clip that did open is read from its middle, to make the decoder work on damaged data
            // beyond the header.
            if (clip) {
                std::vector<float> out(256);
                clip->GetData(out, clip->Samples() / 2);
                AudioClip::Destroy(clip);
            }
        }
    }
}

TEST(AudioClip, CreateAndSetData) {
    EXPECT_EQ(AudioClip::Create("x", 0, 1, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("x", 10, 0, 44100), nullptr);
    auto clip = AudioClip::Create("beep", 4, 2, 8000);
    ASSERT_NE(clip, nullptr);
    const float data[] = {0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_TRUE(clip->SetData(data, 2));
    // Four floats are two frames here. At offset 2 they fill frames 2 and 3 of the four; at offset
    // 3 they would end at frame 5.
    EXPECT_FALSE(clip->SetData(data, 3)); // past the end
    // Times two channels this offset is INT64_MAX - 1, and adding the four samples would overflow,
    // so a bounds check done by plain addition could let it through.
    EXPECT_FALSE(clip->SetData(data, INT64_MAX / 2));
    std::vector<float> out(8);
    EXPECT_EQ(clip->GetData(out, 0), 4);
    // Frame 2 of a stereo clip starts at float 4; the frames before it were not set and read as
    // zero.
    EXPECT_EQ(out[4], 0.1f);
    EXPECT_EQ(out[7], 0.4f);
    EXPECT_EQ(out[0], 0.0f);
}

} // namespace
