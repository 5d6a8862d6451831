// The content tree storykit builds for a server: the manifest as the player's reader takes it, and
// every file it lists under "files/" by its MD5.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "app/ContentManifest.h"
#include "download/RemoteDataProvider.h"
#include "host/storage/Storage.h"
#include "player/story/Chapter.h"
#include "player/story/DramaData.h"
#include "player/story/StoryRecords.h"
#include "resources/BinarySerializer.h"
#include "support/TempDir.h"
#include "tools/storykit/ContentTree.h"
#include "tools/storykit/StoryBuild.h"

using namespace Quillora;
namespace fs = std::filesystem;

namespace {

std::map<std::string, std::vector<std::uint8_t>> AllFiles(const fs::path& root) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).generic_string()] = *Host::Storage::ReadFile(entry.path().string());
    return files;
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// One build of the sample for the whole suite (the film takes a while to encode).
struct ContentTree : ::testing::Test {
    static inline std::unique_ptr<Testing::TempDir> built;
    static void SetUpTestSuite() {
        built = std::make_unique<Testing::TempDir>("tree");
        ASSERT_TRUE(StoryKit::BuildStory(QUILLORA_SAMPLE_DIR, built->Path().string()));
    }
    static void TearDownTestSuite() { built.reset(); }
};

} // namespace

TEST_F(ContentTree, TwoBuildsOfTheSampleGiveTheSameBytes) {
    // The second build goes into a used folder: hash-named files of earlier content go.
    Testing::TempDir second{"tree-b"};
    ASSERT_TRUE(Host::Storage::ReplaceFile((second.Path() / "files/0123456789abcdef0123456789abcdef").string(),
                                           std::string_view("old")));
    ASSERT_TRUE(StoryKit::BuildStory(QUILLORA_SAMPLE_DIR, second.Path().string()));
    auto a = AllFiles(built->Path()), b = AllFiles(second.Path());
    ASSERT_GT(a.size(), 10u);
    EXPECT_EQ(a.size(), b.size());
    for (const auto& [path, bytes] : b) {
        ASSERT_TRUE(a.contains(path)) << path;
        EXPECT_TRUE(bytes == a.at(path)) << path << " differs between two builds";
    }
}

TEST_F(ContentTree, TheManifestListsWhatThePlayerLoadsEachUnderItsHash) {
    auto files = AllFiles(built->Path());
    auto manifest = Player::Tellcore::ContentManifest::ParseManifest(Text(files.at("manifest.xml")));
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->data, Player::Drama::DramaData::FileName);

    Player::RegisterStoryRecords();
    auto drama = Player::BinarySerializer::Deserialize<Player::Drama::DramaData>(files.at("drama.bin"));
    ASSERT_TRUE(drama);
    ASSERT_TRUE(manifest->episodes);
    ASSERT_EQ(manifest->episodes->size(), drama->episodes.size());

    // Each listed file is under its hash with the bytes of the built file of that name.
    std::map<std::string, std::string> listed;
    for (const auto& asset : manifest->AllAssets()) {
        ASSERT_TRUE(asset.hash && asset.path);
        listed[*asset.path] = *asset.hash;
        ASSERT_TRUE(files.contains(*asset.path)) << *asset.path;
        const auto& bytes = files.at(*asset.path);
        EXPECT_EQ(Player::RemoteDataProvider::Md5Hex(bytes), *asset.hash) << *asset.path;
        EXPECT_TRUE(files.contains("files/" + *asset.hash) && files.at("files/" + *asset.hash) == bytes) << *asset.path;
    }
    // "files/" holds exactly those and the manifest.
    std::set<std::string> expected, hashed;
    for (const auto& [path, hash] : listed) expected.insert(hash);
    expected.insert(Player::RemoteDataProvider::Md5Hex(files.at("manifest.xml")));
    for (const auto& [path, bytes] : files)
        if (path.starts_with("files/")) hashed.insert(path.substr(6));
    EXPECT_EQ(hashed, expected);
    EXPECT_FALSE(listed.contains("prices.txt") || listed.contains("texts.txt")) << "the local play's files stay local";

    // Every file a chapter loads is listed, and its own download list names its media; a chapter's
    // sources are not downloaded.
    ASSERT_TRUE(listed.contains(Player::Drama::DramaData::FileName));
    std::size_t position = 0;
    for (std::size_t e = 0; e < drama->episodes.size(); ++e)
        for (std::size_t c = 0; c < drama->episodes[e]->chapters.size(); ++c, ++position) {
            const auto& chapter = *drama->episodes[e]->chapters[c];
            const auto& entry = (*(*manifest->episodes)[e].chapters)[c];
            EXPECT_TRUE(entry.path && !listed.contains(*entry.path)) << chapter.id;
            std::string remapName = StoryKit::RemapFileName(chapter.path);
            for (const auto& name : {chapter.path, chapter.modules.at(Player::Drama::DramaData::Scene2DModuleKey), remapName})
                EXPECT_TRUE(listed.contains(name)) << name;
            EXPECT_EQ(chapter.assets.front(), chapter.path);
            EXPECT_TRUE(std::any_of(chapter.assets.begin(), chapter.assets.end(),
                                    [](const std::string& a) { return a.starts_with("art/"); })) << chapter.id;
            for (const auto& name : chapter.assets) EXPECT_TRUE(listed.contains(name)) << name;

            // The remap turns a command's position (from 1, in order) into its id.
            auto data = Player::BinarySerializer::Deserialize<Player::Chapter>(files.at(chapter.path));
            auto remap = Player::BinarySerializer::Deserialize<std::map<std::int32_t, std::string>>(files.at(remapName));
            ASSERT_TRUE(data && remap) << chapter.id;
            std::int32_t n = 0;
            for (const auto& state : data->states)
                for (const auto& command : state->commands) EXPECT_EQ((*remap)[++n], command->id);
            EXPECT_EQ(static_cast<std::int32_t>(remap->size()), n);
        }
    EXPECT_GE(position, 2u);
}
