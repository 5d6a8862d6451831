// The controller's pieces that need no server: chapter lookup, backlog keys, the older-cache
// move with hostile names, the link opener and the text argument.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/controller/AppController.h"
#include "download/RemoteDataProvider.h"
#include "host/storage/Storage.h"
#include "support/TempDir.h"

namespace Quillora::Testing {
namespace {

namespace T = Player::Tellcore;
namespace fs = std::filesystem;
using Player::Drama::DramaData;

// Builds a drama from pairs of an episode id and its chapter ids, keeping the given order. The
// order matters: the tests index episodes and chapters by position, and the backlog key is derived
// from the episode's position.
std::shared_ptr<DramaData> Drama(const std::vector<std::pair<std::string, std::vector<std::string>>>& episodes) {
    auto drama = std::make_shared<DramaData>();
    for (const auto& [id, chapters] : episodes) {
        auto e = std::make_shared<DramaData::Episode>();
        e->id = id;
        for (const auto& c : chapters) {
            auto chapter = std::make_shared<DramaData::Chapter>();
            chapter->id = c;
            e->chapters.push_back(chapter);
        }
        drama->episodes.push_back(e);
    }
    return drama;
}

// Chapter "a" stands in both ep1 and ep2, and ep0 has no chapters. With neither id given, the
// search passes over ep0 and ends at ep1's first chapter, indices 1 and 0. "a" alone also gives 1
// and 0, but "a" with "ep2" gives 2 and 1. A named episode limits the search: "c" in "ep1" finds
// nothing although ep2 has it.
TEST(ControllerPieces, FindChapterWalksEpisodesInOrder) {
    auto drama = Drama({{"ep0", {}}, {"ep1", {"a", "b"}}, {"ep2", {"c", "a"}}});
    struct Case {
        std::optional<std::string> episode, chapter;
        int e, c; // the expected chapter's indices; -1: none
    };
    for (Case c : {Case{std::nullopt, std::nullopt, 1, 0}, Case{"ep2", std::nullopt, 2, 0}, Case{"ep2", "a", 2, 1},
                   Case{std::nullopt, "c", 2, 0}, Case{std::nullopt, "a", 1, 0}, Case{"ep1", "c", -1, -1},
                   Case{"nope", std::nullopt, -1, -1}, Case{std::nullopt, "zz", -1, -1}}) {
        auto found = T::AppController::FindChapter(drama, c.episode, c.chapter);
        // The comparison is of pointers, so the very same chapter object must come back; comparing
        // ids could not tell the two "a" chapters apart.
        auto expected = c.e < 0 ? nullptr : drama->episodes[c.e]->chapters[c.c];
        EXPECT_EQ(found, expected) << c.episode.value_or("-") << "/" << c.chapter.value_or("-");
    }
    EXPECT_FALSE(T::AppController::FindChapter(nullptr, std::nullopt, std::nullopt));
}

TEST(ControllerPieces, BacklogKeysByEpisodePosition) {
    auto drama = Drama({{"ep1", {"a"}}, {"ep2", {"b"}}, {"ep3", {"c"}}});
    // The first episode's key carries no number and later ones carry their position counted from
    // 1. An unknown or absent episode gets 0, which no real position uses.
    EXPECT_EQ(T::AppController::BacklogKey(*drama, "ep1", "English"), "English/backlog");
    EXPECT_EQ(T::AppController::BacklogKey(*drama, "ep2", "English"), "English/backlog2");
    EXPECT_EQ(T::AppController::BacklogKey(*drama, "ep3", "English"), "English/backlog3");
    EXPECT_EQ(T::AppController::BacklogKey(*drama, "gone", "English"), "English/backlog0");
    EXPECT_EQ(T::AppController::BacklogKey(*drama, std::nullopt, "English"), "English/backlog0");
}

// The member dir must stay declared before legacy, whose initializer reads its path.
struct LegacyCache : testing::Test {
    TempDir dir{"legacy"};
    fs::path legacy = dir.Path() / "legacy";
    void Put(const fs::path& p, const std::string& text) {
        // An output stream does not create folders, so the parents are made first.
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // A file that cannot be opened reads as an empty string, so a match with non-empty text also
    // shows that the file exists.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(LegacyCache, FilesMoveIntoTheCacheAndTheOlderFolderGoes) {
    auto cache = fs::path(*Player::RemoteDataProvider::CacheFolderForPackage("pkg"));
    Put(legacy / "pkg" / "a.bin", "old a");
    Put(legacy / "pkg" / "b.bin", "old b");
    Put(legacy / "pkg" / "sub" / "c.bin", "nested");
    Put(cache / "a.bin", "new a");
    T::AppController::MoveLegacyCache(legacy.string(), "pkg");
    EXPECT_EQ(Read(cache / "a.bin"), "new a"); // an existing file is kept
    EXPECT_EQ(Read(cache / "b.bin"), "old b");
    // A nested file is not flattened into the cache's top level, and its old folder goes with the
    // rest of the package folder.
    EXPECT_FALSE(fs::exists(cache / "c.bin"));
    EXPECT_FALSE(fs::exists(legacy / "pkg"));
    // Nothing left to move: a repeat does nothing.
    T::AppController::MoveLegacyCache(legacy.string(), "pkg");
    EXPECT_EQ(Read(cache / "b.bin"), "old b");
}

TEST_F(LegacyCache, NamesThatAreNoPlainSegmentMoveAndDeleteNothing) {
    Put(legacy / "x" / "keep.bin", "x");
    Put(dir.Path() / "outside" / "keep.bin", "o");
    // Joined to the older root, these names would lead to the root itself, to its parent or
    // sibling, or, for the absolute path, right away from it. The explicit length 3 keeps the zero
    // byte inside the last name; without it the string would end after "a".
    for (std::string name : {std::string(), std::string(".."), std::string("."), std::string("x/.."),
                             std::string("../outside"), std::string("/tmp"), std::string("a\0b", 3)}) {
        SCOPED_TRACE(name);
        T::AppController::MoveLegacyCache(legacy.string(), name);
        EXPECT_TRUE(fs::exists(legacy / "x" / "keep.bin"));
        EXPECT_TRUE(fs::exists(dir.Path() / "outside" / "keep.bin"));
        EXPECT_TRUE(fs::exists(legacy));
    }
}

TEST(ControllerPieces, OnlyWebLinksReachTheBrowserAsOneArgument) {
    std::vector<std::vector<std::string>> spawned;
    T::LinkOpener opener([&](const std::vector<std::string>& argv) {
        spawned.push_back(argv);
        return true;
    });
    struct Case {
        const char* link;
        bool opened;
    };
    for (Case c : {Case{"https://example.com/a?b=c", true}, Case{"HTTP://example.com", true},
                   Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false}, Case{"-x", false},
                   Case{"https://", false}, Case{"http:///path", false}, Case{"https://a.example/ b", false},
                   Case{"", false}, Case{"market://details?id=x", false}}) {
        spawned.clear();
        EXPECT_EQ(opener.Open(c.link), c.opened) << c.link;
        if (c.opened) {
            ASSERT_EQ(spawned.size(), 1u);
            // The link stays one unchanged element after the program name, so even the capitals of
            // "HTTP" survive.
            EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", c.link}));
        } else {
            EXPECT_TRUE(spawned.empty()) << c.link;
        }
    }
}

// Each "{0}" is replaced in a single pass and the inserted text is not scanned again, so an
// argument that is itself "{0}" ends up in the result once and the call still finishes.
TEST(ControllerPieces, TextArgumentsArePlainReplacement) {
    EXPECT_EQ(T::AppController::ReplaceArgument("Get {0} points, {0}!", "5"), "Get 5 points, 5!");
    // No format engine: other braces and an argument holding "{0}" stay as they are.
    EXPECT_EQ(T::AppController::ReplaceArgument("{1} {0:N} {0}", "{0}"), "{1} {0:N} {0}");
    EXPECT_EQ(T::AppController::ConvertCurrency(T::Currency::Points), "pt");
    EXPECT_EQ(T::AppController::ConvertCurrency(T::Currency::Ruby), "ruby");
    EXPECT_EQ(T::AppController::ConvertCurrency(T::Currency::Ticket), "ticket");
    EXPECT_EQ(T::AppController::ConvertCurrency(T::Currency::None), "");
    auto texts = T::AppController::DefaultTexts();
    EXPECT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts["MAINTENANCE_TITLE"], "Maintenance Underway!");
}

} // namespace
} // namespace Quillora::Testing
