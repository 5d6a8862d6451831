#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "player/story/DramaData.h"
#include "player/story/StoryDataLoader.h"
#include "player/story/StoryRecords.h"
#include "support/MemoryProvider.h"
#include "support/PeakMemory.h"
#include "support/StoryBuilder.h"

using namespace Quillora::Player;
using Quillora::Testing::Story;

namespace Quillora::Testing {
// A command class under a stand-in name; tests rename it in the image to a class no one has.
struct StandInCommand : Player::Command {
    int extra = 0;
    std::string more;
};
QUILLORA_DERIVED_RECORD(StandInCommand, Player::Command, "Quillora.Player.Commands.UI.Fo1", extra, more)

// The manifest under stand-in names of the same length as the old names.
struct OldDrama {
    std::string id, defaultPlayerName;
    std::vector<std::shared_ptr<Player::Drama::DramaData::Episode>> episodes;
};
// Only the last letter differs from the old name, which lets Rename swap it without moving any
// byte.
QUILLORA_RECORD(OldDrama, "Quillora.Player.Tellcore.Dramx", id, defaultPlayerName, episodes)
struct OldScene {
    int width = 0, height = 0;
};
QUILLORA_RECORD(OldScene, "Quillora.Player.Tellcore.Scene2DDatx", width, height)
const bool StandInsRegistered = (Player::RegisterRecords<StandInCommand, OldDrama, OldScene>(), true);
} // namespace Quillora::Testing

namespace {

using Bytes = std::vector<std::uint8_t>;

// Uncompressed, so tests can rename type names in place.
Bytes Image(const auto& value) {
    // Needed before serializing, because a test may run on its own before any loader call has
    // registered the records.
    RegisterStoryRecords();
    BinarySerializer::WriteOptions options;
    options.compression = BinarySerializer::Compression::None;
    auto image = BinarySerializer::Serialize(value, options);
    // A fatal assertion cannot be used in a function that returns a value, so a failure is
    // recorded and an empty image is returned.
    EXPECT_TRUE(image.has_value());
    return image ? *image : Bytes{};
}

// Overwrites the first occurrence of a name inside a serialized image. Both names must have the
// same length, so that every other byte keeps its place and any stored length still fits. A failed
// assertion leaves only this function, and the calling test goes on with the unpatched image.
void Rename(Bytes& image, const std::string& from, const std::string& to) {
    ASSERT_EQ(from.size(), to.size());
    auto it = std::search(image.begin(), image.end(), from.begin(), from.end());
    ASSERT_NE(it, image.end()) << from;
    std::copy(to.begin(), to.end(), it);
}

// Installs a fresh in-memory provider for each test and takes it out afterwards, so no files or
// events carry over. The provider holds a pointer to the fixture's event list.
struct LoaderFixture : ::testing::Test {
    std::shared_ptr<Quillora::Testing::MemoryProvider> provider = std::make_shared<Quillora::Testing::MemoryProvider>();
    std::vector<std::string> events;
    void SetUp() override {
        provider->events = &events;
        ResourceProvider::SetProvider(provider);
    }
    void TearDown() override { ResourceProvider::SetProvider(nullptr); }
};

TEST_F(LoaderFixture, ChapterRoundTripsThroughTheProvider) {
    auto chapter = Story("c1")
                       .Block("A").Content("l1", 0.5f, "Ann", "Hi").Jump("j", 1.0f, "B")
                       .Block("B").Choice("ch", 0.0f, "Go", "A", "key").Null()
                       .Build();
    provider->files["ch.bin"] = Image(chapter);
    std::shared_ptr<Chapter> loaded;
    int calls = 0;
    StoryDataLoader::LoadChapter("ch.bin", [&](std::shared_ptr<Chapter> c) {
        ++calls;
        events.push_back("result");
        loaded = std::move(c);
    });
    // Checked right after the call without running any loop: with this provider the callback comes
    // before LoadChapter returns, and exactly once.
    EXPECT_EQ(calls, 1);
    // The file must be released before the result is handed out, so the chapter cannot depend on
    // the provider's bytes.
    EXPECT_EQ(events, (std::vector<std::string>{"release", "result"}));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->id, "c1");
    ASSERT_EQ(loaded->states.size(), 2u);
    auto content = std::dynamic_pointer_cast<Commands::Content>(loaded->states[0]->commands[0]);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->text, "Hi");
    EXPECT_EQ(content->startTime, 0.5f);
    auto choice = std::dynamic_pointer_cast<Commands::UI::Choice>(loaded->states[1]->commands[0]);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->purchaseID, "key");
    EXPECT_EQ(choice->text, "Go");
    // The null command written at the end of block B keeps its slot, so the list still has two
    // entries.
    EXPECT_EQ(loaded->states[1]->commands.size(), 2u);
    EXPECT_EQ(loaded->states[1]->commands[1], nullptr);
}

TEST_F(LoaderFixture, UnknownCommandClassesBecomePlaceholders) {
    auto chapter = Story("c").Block("A").Build();
    auto standIn = Quillora::Testing::Make<Quillora::Testing::StandInCommand>("foo", 2.0f, [](auto& c) {
        c.extra = 5;
        c.more = "dropped";
    });
    chapter->states[0]->commands.push_back(standIn);
    Bytes image = Image(chapter);
    // Fo1 is registered but Foo is not, so the reader meets an unknown class inside the commands
    // namespace.
    Rename(image, "Quillora.Player.Commands.UI.Fo1", "Quillora.Player.Commands.UI.Foo");
    auto loaded = StoryDataLoader::LoadChapter(image);
    ASSERT_TRUE(loaded);
    auto& commands = loaded->states[0]->commands;
    ASSERT_EQ(commands.size(), 1u);
    auto* missing = dynamic_cast<MissingCommand*>(commands[0].get());
    ASSERT_NE(missing, nullptr);
    // What the placeholder keeps are the fields common to all commands: the id and the start time
    // survive while extra and more are gone.
    EXPECT_EQ(missing->id, "foo");
    EXPECT_EQ(missing->startTime, 2.0f);

    // Outside the commands namespace the record is absent: a null entry.
    Bytes other = Image(chapter);
    // The trailing xx pads the new name to the 31 characters of the old one, as Rename requires.
    Rename(other, "Quillora.Player.Commands.UI.Fo1", "Quillora.Player.Elsewhere.Fo1xx");
    auto withNull = StoryDataLoader::LoadChapter(other);
    ASSERT_TRUE(withNull);
    ASSERT_EQ(withNull->states[0]->commands.size(), 1u);
    EXPECT_EQ(withNull->states[0]->commands[0], nullptr);
}

TEST_F(LoaderFixture, OlderRecordNamesAreMapped) {
    Quillora::Testing::OldDrama old;
    old.id = "d1";
    old.defaultPlayerName = "Sam";
    old.episodes.push_back(std::make_shared<Drama::DramaData::Episode>());
    old.episodes[0]->name = "One";
    Bytes image = Image(old);
    Rename(image, "Quillora.Player.Tellcore.Dramx", "Quillora.Player.Tellcore.Drama");
    provider->files["drama.bin"] = image;
    std::shared_ptr<Drama::DramaData> drama;
    // ReadBin is given the resolver that maps old names explicitly. LoadScene2DData below takes no
    // such argument, so it has to do the mapping itself.
    StoryDataLoader::ReadBin<Drama::DramaData>("drama.bin", [&](auto d) { drama = d; }, &StoryDataLoader::ChapterResolver);
    ASSERT_TRUE(drama);
    EXPECT_EQ(drama->id, "d1");
    EXPECT_EQ(drama->defaultPlayerName, "Sam");
    ASSERT_EQ(drama->episodes.size(), 1u);
    EXPECT_EQ(drama->episodes[0]->name, "One");

    Quillora::Testing::OldScene scene;
    scene.width = 1080;
    scene.height = 1920;
    Bytes sceneImage = Image(scene);
    Rename(sceneImage, "Quillora.Player.Tellcore.Scene2DDatx", "Quillora.Player.Tellcore.Scene2DData");
    provider->files["scene.bin"] = sceneImage;
    std::shared_ptr<Drama::Scene2DData> loaded;
    StoryDataLoader::LoadScene2DData("scene.bin", [&](auto s) { loaded = s; });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width, 1080);
    EXPECT_EQ(loaded->height, 1920);
}

TEST_F(LoaderFixture, MissingAndDamagedFilesGiveNull) {
    Bytes good = Image(Story("c").Block("A").Marker("m", 1).Build());
    std::vector<Bytes> damaged = {Bytes{}, Bytes{1, 2, 3}};
    // Cuts the image off at several early points. The minimum keeps the end iterator valid should
    // the image be shorter than a cut.
    for (std::size_t cut : {4u, 10u, 14u, 20u}) damaged.emplace_back(good.begin(), good.begin() + std::min(cut, good.size()));
    damaged.emplace_back(good.begin(), good.end() - 1);
    Bytes flipped = good;
    // Leaves the first 14 bytes alone and alters every third one after them, so the damage sits
    // past the start of the image. This case must stay last in the list, because the loop below
    // recognises it by its index.
    for (std::size_t i = 14; i < flipped.size(); i += 3) flipped[i] ^= 0x5A;
    damaged.push_back(flipped);
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        provider->files["bad.bin"] = damaged[i];
        events.clear();
        int calls = 0;
        // Starts as a real chapter, so finding null afterwards proves that the callback delivered
        // it.
        std::shared_ptr<Chapter> result = std::make_shared<Chapter>();
        StoryDataLoader::LoadChapter("bad.bin", [&](auto c) {
            ++calls;
            result = c;
        });
        EXPECT_EQ(calls, 1) << i;
        if (i != damaged.size() - 1) { // flipped bytes may still read as something
            EXPECT_EQ(result, nullptr) << i;
        }
        // A file with content must be released once even when reading it fails. Nothing is
        // asserted about releases for the empty file.
        if (!damaged[i].empty()) {
            EXPECT_EQ(events, (std::vector<std::string>{"release"})) << i;
        }
    }
    int calls = 0;
    StoryDataLoader::LoadChapter("absent.bin", [&](auto c) {
        ++calls;
        EXPECT_EQ(c, nullptr);
    });
    StoryDataLoader::LoadChapter("", [&](auto c) {
        ++calls;
        EXPECT_EQ(c, nullptr);
    });
    // Covers loading with no provider installed at all. Together with the absent file and the
    // empty name this makes three callbacks, each receiving null.
    ResourceProvider::SetProvider(nullptr);
    StoryDataLoader::LoadScene2DData("scene.bin", [&](auto s) {
        ++calls;
        EXPECT_EQ(s, nullptr);
    });
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(StoryDataLoader::LoadChapter(std::span<const std::uint8_t>{}), nullptr);
}

// A small chapter image can name one long text from its pool in every block; each use would be
// a copy of its own. The read stops at its memory budget instead, and a chapter that names one
// speaker in every line stays far below it.
TEST_F(LoaderFixture, AChapterImageCannotDemandMemoryBeyondItsBudget) {
    RegisterStoryRecords();
    // If each of the 1000 blocks below gets its own copy of this 64 KiB text, the ids alone take
    // 62.5 MiB, although the compressed image stays under 8 KiB.
    const std::string longId(64 * 1024, 'x');
    Story hostile("c");
    for (int b = 0; b < 1000; ++b) hostile.Block(longId);
    // Compression is left at its default here, unlike in Image, since no names are patched and the
    // small size is part of the case.
    BinarySerializer::WriteOptions zlib;
    Bytes image = *BinarySerializer::Serialize(*hostile.Build(), zlib);
    EXPECT_LT(image.size(), 8192u);
    {
        // The inner scope ends this measurement before the one for the ordinary chapter begins.
        Quillora::Testing::HeapPeak peak;
        EXPECT_EQ(StoryDataLoader::LoadChapter(image), nullptr);
        EXPECT_LT(peak.Bytes(), 16 * Quillora::Testing::MiB);
    }
    Story real("c");
    // Builds 2000 lines with distinct ids and texts but one shared speaker name, which must load
    // in full.
    for (int b = 0; b < 200; ++b) {
        real.Block("block" + std::to_string(b));
        for (int line = 0; line < 10; ++line)
            real.Content("l" + std::to_string(b) + "-" + std::to_string(line), static_cast<float>(line), "Narrator",
                         "Line " + std::to_string(line) + " of block " + std::to_string(b));
    }
    // Created before the chapter is built and serialized, so the limit covers that work as well as
    // the load.
    Quillora::Testing::HeapPeak peak;
    auto chapter = StoryDataLoader::LoadChapter(*BinarySerializer::Serialize(*real.Build(), zlib));
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->states.size(), 200u);
    EXPECT_LT(peak.Bytes(), 16 * Quillora::Testing::MiB);
}

} // namespace
