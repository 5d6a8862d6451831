/*
 * Runs the audio clip loaders on real sound files in a temporary directory and compares whole,
 * streamed and URL loading. A loader asks the installed provider for a path or bytes, leaves the
 * clip or null in `asset` and calls its completion callback. Local files complete before Load
 * returns, whereas web requests answer later and need the test loop to run. The provider is
 * global, so the fixture installs one before a test and removes it afterwards. The count of open
 * streams is global too, so tests compare it with a value taken beforehand.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "host/core/TestLoop.h"
#include "resources/AudioClipLoader.h"
#include "resources/AudioClipLoaderFixtures.h"
#include "resources/LocalDirResourceProvider.h"
#include "support/TempDir.h"

namespace {

using Host::AudioClipPtr;
using Host::AudioFormat;
using Host::FileAudioStream;
using Quillora::Player::AudioClipLoader;
using Quillora::Player::AudioType;
using Quillora::Player::LocalDirResourceProvider;
using Quillora::Player::ResourceProvider;
using Quillora::Player::StreamingAudioClipLoader;
using namespace Quillora::Testing;

// Answers every path query with a URL, as the download provider does for files it has not fetched.
class UrlProvider : public ResourceProvider {
public:
    // Read at each query, so a test can change it after the provider has been installed.
    std::string url;
    // Having no bytes lets a test tell a read through the provider from a loader that opens the
    // path itself.
    void LoadDataImplementation(const std::string&, BytesCallback onLoaded) override { onLoaded(std::nullopt); }
    bool TryGetLocalPathImplementation(const std::string&, std::string& path) override {
        path = url;
        return true;
    }
};

class AudioClipLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        provider = std::make_shared<LocalDirResourceProvider>(dir.Path().string());
        ResourceProvider::SetProvider(provider);
    }
    // Without this, the provider for a deleted directory would still be installed when the next
    // test begins.
    void TearDown() override { ResourceProvider::SetProvider(nullptr); }

    TempDir dir;
    Host::TestLoop loop;
    std::shared_ptr<ResourceProvider> provider;
};

const SoundKind Kinds[] = {SoundKind::Wav, SoundKind::Aiff, SoundKind::Ogg, SoundKind::Mp3};

TEST_F(AudioClipLoaderTest, LoadsEveryFormatWholeStreamedAndByUrl) {
    for (SoundKind kind : Kinds) {
        // The name holds a folder and a space, and both must survive the path lookup as well as
        // the turn into a URL.
        const std::string name = std::string("sfx/a tone") + Extension(kind);
        std::filesystem::create_directories(dir.Path() / "sfx");
        // Half a second of mono sound: 11025 frames at 22050 Hz.
        ASSERT_TRUE(WriteSound(dir / name, kind, 11025, 1, 22050)) << name;

        AudioClipLoader whole;
        int done = 0;
        whole.Load({name}, [&] { ++done; });
        ASSERT_EQ(done, 1);
        ASSERT_NE(whole.asset, nullptr) << name;
        EXPECT_EQ(whole.asset->GetLoadType(), Host::AudioClip::LoadType::DecompressOnLoad);
        EXPECT_EQ(whole.asset->Name(), name);
        EXPECT_EQ(whole.asset->Frequency(), 22050);
        // The whole clip is decoded during Load, so no open file may be left behind.
        EXPECT_TRUE(whole.openFile.expired());

        int before = FileAudioStream::OpenCount();
        StreamingAudioClipLoader streamed;
        streamed.Load({name}, [&] { ++done; });
        ASSERT_EQ(done, 2);
        ASSERT_NE(streamed.asset, nullptr) << name;
        EXPECT_EQ(streamed.asset->GetLoadType(), Host::AudioClip::LoadType::Streaming);
        EXPECT_EQ(streamed.asset->Name(), name);
        EXPECT_FALSE(streamed.openFile.expired());
        EXPECT_EQ(FileAudioStream::OpenCount(), before + 1);
        // A second owner keeps the clip object alive across Unload. The file must close and the
        // clip be marked as destroyed all the same, without waiting for the last reference to go.
        AudioClipPtr held = streamed.asset;
        streamed.Unload();
        EXPECT_EQ(streamed.asset, nullptr);
        EXPECT_TRUE(streamed.openFile.expired());
        EXPECT_EQ(FileAudioStream::OpenCount(), before);
        EXPECT_TRUE(held->IsDestroyed());

        AudioClipPtr byUrl;
        bool answered = false;
        AudioClipLoader::LoadWithPlatform(dir / name, [&](AudioClipPtr clip) {
            byUrl = clip;
            answered = true;
        });
        ASSERT_TRUE(loop.RunUntil([&] {
            // The answer arrives through the loop, so each check waits a millisecond to give the
            // request real time.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return answered;
        }, 10000)) << name;
        // The Ogg Vorbis default covers the .ogg name; the others are asked for by extension.
        ASSERT_NE(byUrl, nullptr) << name;
        EXPECT_EQ(byUrl->Name(), "file://" + (dir / name));
    }
}

TEST_F(AudioClipLoaderTest, DetectsTheFormatFromTheFirstBytes) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        AudioFormat format;
    };
    // MP3 is the answer when no other signature fits, which covers the three bytes "RIF" and the
    // empty input. Both are shorter than a signature, so the length has to be checked before
    // comparing. Bytes after the signature, such as the 0 after "RIFF", do not matter.
    const Case cases[] = {
        {{'O', 'g', 'g', 'S'}, AudioFormat::OGGVORBIS}, {{'R', 'I', 'F', 'F', 0}, AudioFormat::WAV},
        {{'F', 'O', 'R', 'M'}, AudioFormat::AIFF},      {{0x49, 0x44, 0x33, 4}, AudioFormat::MP3},
        {{0xFF, 0xFB, 0x90, 0}, AudioFormat::MP3},      {{'R', 'I', 'F'}, AudioFormat::MP3},
        {{}, AudioFormat::MP3},
    };
    for (const Case& c : cases) EXPECT_EQ(AudioClipLoader::DetectFormat(c.bytes), c.format);

    struct Url {
        const char* url;
        AudioType type;
    };
    const Url urls[] = {
        {"https://cdn/x/a.WAV", AudioType::WAV},   {"file:///a.aiff", AudioType::AIFF},
        {"http://h/a.mp3?v=2", AudioType::MPEG},   {"http://h/a.aif", AudioType::OGGVORBIS},
        {"http://h/a.flac", AudioType::OGGVORBIS}, {"http://h/a.ogg", AudioType::OGGVORBIS},
        {"http://h.wav/sound", AudioType::OGGVORBIS},
    };
    for (const Url& u : urls) EXPECT_EQ(AudioClipLoader::TypeFromExtension(u.url), u.type) << u.url;
    EXPECT_TRUE(AudioClipLoader::IsHttp("https://x"));
    EXPECT_TRUE(AudioClipLoader::IsHttp("http://x"));
    EXPECT_FALSE(AudioClipLoader::IsHttp("file:///x"));
    // The scheme counts only at the very start of the text.
    EXPECT_FALSE(AudioClipLoader::IsHttp("/tmp/http://x"));
}

TEST_F(AudioClipLoaderTest, BytesDecideTheFormatWhateverTheName) {
    ASSERT_TRUE(WriteSound(dir / "really-a-wav.mp3", SoundKind::Wav, 1000));
    AudioClipLoader loader;
    loader.Load({"really-a-wav.mp3"}, [] {});
    ASSERT_NE(loader.asset, nullptr);
    // The fixture writes two channels by default, so 1000 counts frames and not the 2000 single
    // values.
    EXPECT_EQ(loader.asset->Samples(), 1000);
    loader.Unload();
    loader.Unload(); // nothing left to do
    EXPECT_EQ(loader.asset, nullptr);
}

TEST_F(AudioClipLoaderTest, BrokenAndMissingFilesGiveNullAndLeaveNoFileOpen) {
    // Each temporary stream closes at the end of its statement, so the text is on disk before a
    // loader reads it.
    std::ofstream(dir / "three.ogg") << "Ogg";
    // The first four bytes are enough to be detected as WAV, so the failure has to come from the
    // decoder.
    std::ofstream(dir / "junk.wav") << "RIFF but nothing a decoder could use, only text";
    int before = FileAudioStream::OpenCount();
    for (const char* name : {"three.ogg", "junk.wav", "missing.wav", ""}) {
        for (bool streaming : {false, true}) {
            std::unique_ptr<AudioClipLoader> loader =
                streaming ? std::make_unique<StreamingAudioClipLoader>() : std::make_unique<AudioClipLoader>();
            int done = 0;
            loader->Load({name}, [&] { ++done; });
            EXPECT_EQ(done, 1) << name;
            EXPECT_EQ(loader->asset, nullptr) << name;
            // Checked while the loader still exists, so its destructor cannot hide a file that the
            // failed load left open.
            EXPECT_TRUE(loader->openFile.expired()) << name;
            EXPECT_EQ(FileAudioStream::OpenCount(), before) << name;
        }
    }
    // With no provider at all the load must still complete, although the file exists in the
    // directory.
    ResourceProvider::SetProvider(nullptr);
    AudioClipLoader none;
    int done = 0;
    none.Load({"junk.wav"}, [&] { ++done; });
    EXPECT_EQ(done, 1);
}

TEST_F(AudioClipLoaderTest, AUrlFromTheProviderGoesToTheWebRequest) {
    // Kept under its own type so that `url` can be changed below; the installed provider is the
    // same object.
    auto urls = std::make_shared<UrlProvider>();
    urls->url = "http://127.0.0.1:1/voice.wav"; // nothing listens there
    ResourceProvider::SetProvider(urls);
    AudioClipLoader loader;
    int done = 0;
    loader.Load({"voice"}, [&] { ++done; });
    EXPECT_EQ(done, 0); // answers on a later frame
    // The failed connection must end in one completion with a null asset, or a caller waiting on
    // the callback would hang.
    ASSERT_TRUE(loop.RunUntil([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done == 1;
    }, 10000));
    EXPECT_EQ(loader.asset, nullptr);

    // A file URL is not a web URL: the loader reads the bytes through the provider instead.
    ASSERT_TRUE(WriteSound(dir / "v.wav", SoundKind::Wav, 500));
    urls->url = "file://" + (dir / "v.wav");
    AudioClipLoader second;
    second.Load({"voice"}, [&] { ++done; });
    EXPECT_EQ(done, 2); // not a web URL: read at once through the provider, which has no bytes
    EXPECT_EQ(second.asset, nullptr);
}

} // namespace
