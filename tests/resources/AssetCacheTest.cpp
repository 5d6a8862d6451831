/*
 * Checks how an asset cache creates, starts, serves, retains and hands over its loaders. The cache
 * builds its loaders from a type argument, so the fake text loader reports through one global
 * journal, which the fixture renews before a test runs. Control goes from Add, which registers a
 * key, through Load, which starts the loaders and counts their completions, to Get, which returns
 * an asset by key and type. The journal's `deferred` flag holds completions back, so that a test
 * can look at the cache while it is still loading.
 */
#include <gtest/gtest.h>

#include <memory>

#include "resources/AssetCache.h"

namespace Quillora::Player {
namespace {

// Records what the cache does with its loaders. Loaders answer at once unless `deferred` is set,
// in which case the test completes them by hand.
struct Journal {
    int created = 0;
    int loads = 0;
    int unloads = 0;
    bool deferred = false;
    // Each closure holds its loader's `this`, so it may run only while that loader is alive.
    std::vector<std::function<void()>> pending;
    std::vector<std::function<void()>> completions;  // the cache's own callbacks, as given
    std::vector<std::vector<std::string>> loadedNames;
    // When this is null, the text loader skips its lookup in the cache.
    AssetCache* watched = nullptr;
    // Overwritten by each load while `watched` is set, so it tells about the last loader started.
    bool startedBeforeLoad = false;
};
Journal journal;

class TextLoader : public TypedAssetLoader<std::shared_ptr<std::string>> {
public:
    TextLoader() { ++journal.created; }
    void Load(const std::vector<std::string>& names, std::function<void()> onComplete) override {
        ++journal.loads;
        journal.loadedNames.push_back(names);
        if (journal.watched) {
            // The lookup happens inside Load, so it shows whether the entry was already marked as
            // started when its loader got control.
            const AssetCache::Entry* entry = journal.watched->Find(*ResourceCollector::MakeKey(names));
            journal.startedBeforeLoad = entry && entry->started;
        }
        auto finish = [this, names, onComplete] {
            // The first name becomes the asset, so {"a", "atlas"} yields "a", and `names` must not
            // be empty. The asset is set before the callback, because the cache may be read as
            // soon as that returns.
            asset = std::make_shared<std::string>(names.front());
            onComplete();
        };
        journal.completions.push_back(onComplete);
        if (journal.deferred) journal.pending.push_back(finish);
        else finish();
    }
    void Unload() override {
        ++journal.unloads;
        asset.reset();
    }
};

class NumberLoader : public TypedAssetLoader<int> {
public:
    void Load(const std::vector<std::string>&, std::function<void()> onComplete) override {
        asset = 7;
        onComplete();
    }
    void Unload() override { asset = 0; }
};

class AssetCacheTest : public ::testing::Test {
protected:
    // This also drops the closures and the `watched` pointer of the test before, whose cache no
    // longer exists.
    void SetUp() override { journal = Journal{}; }
    // Turns a null pointer into "(null)", so that an absent asset can be compared as text without
    // being dereferenced.
    static std::string Text(AssetCache& cache, const std::vector<std::string>& names) {
        auto text = cache.Get<std::shared_ptr<std::string>>(names);
        return text ? *text : "(null)";
    }
};

TEST_F(AssetCacheTest, KeysJoinNamesAndDuplicatesKeepTheFirstLoader) {
    AssetCache cache;
    cache.Add<TextLoader>({"a", "b"});
    cache.Add<TextLoader>("a", {});
    cache.Add<TextLoader>({"a"});
    // An empty list and a single empty name give no key: neither adds an entry or creates a
    // loader. The count below is therefore 3, for "a@b", "a" and the repeated "a".
    cache.Add<TextLoader>(std::vector<std::string>{});
    cache.Add<TextLoader>({""});
    EXPECT_EQ(cache.Keys(), (std::vector<std::string>{"a@b", "a"}));
    EXPECT_EQ(journal.created, 3);  // the duplicate's loader is made, then dropped
    EXPECT_EQ(ResourceCollector::CombineNames("n", {"x", "y"}), (std::vector<std::string>{"n", "x", "y"}));
}

TEST_F(AssetCacheTest, LoadCompletesOnceAndServesAssetsByType) {
    AssetCache empty;
    int emptyDone = 0;
    empty.Load([&] { ++emptyDone; });
    EXPECT_EQ(emptyDone, 1);
    EXPECT_FALSE(empty.IsLoading());

    AssetCache cache;
    cache.Add<TextLoader>("a", {"atlas"});
    cache.Add<NumberLoader>({"n"});
    EXPECT_EQ(Text(cache, {"a", "atlas"}), "(null)");  // before loading: the empty asset
    int done = 0;
    cache.Load([&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(cache.IsLoading());
    EXPECT_EQ(Text(cache, {"a", "atlas"}), "a");
    EXPECT_EQ(journal.loadedNames.front(), (std::vector<std::string>{"a", "atlas"}));
    EXPECT_EQ(cache.Get<int>({"n"}), 7);
    // The key exists but holds a string pointer, so asking for an int gives a default int rather
    // than a failure.
    EXPECT_EQ(cache.Get<int>({"a", "atlas"}), 0);  // wrong asset type
    EXPECT_EQ(Text(cache, {"missing"}), "(null)");

    cache.UnloadAll();
    // Only the text loader counts its unloads, so two entries give 1 here.
    EXPECT_EQ(journal.unloads, 1);
    EXPECT_EQ(cache.Count(), 0u);
}

TEST_F(AssetCacheTest, DeferredLoadersEachCountOnce) {
    journal.deferred = true;
    AssetCache cache;
    journal.watched = &cache;
    cache.Add<TextLoader>({"a"});
    cache.Add<TextLoader>({"b"});
    int done = 0;
    cache.Load([&] { ++done; });
    EXPECT_TRUE(journal.startedBeforeLoad);
    EXPECT_TRUE(cache.IsLoading());
    ASSERT_EQ(journal.pending.size(), 2u);

    // Requests and reads while loading are ignored.
    cache.Add<TextLoader>({"c"});
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_EQ(Text(cache, {"a"}), "(null)");

    // The first call takes the outstanding entries from two to one. The repeated call must leave
    // them at one, so `done` is still 0 afterwards.
    journal.pending[0]();
    journal.pending[0]();  // a loader reporting twice does not finish the cache early
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(cache.IsLoading());
    journal.pending[1]();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Text(cache, {"b"}), "b");

    // Loading again only counts down the entries already started.
    cache.Load([&] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_EQ(journal.loads, 2);
}

TEST_F(AssetCacheTest, CompletionAfterTheCacheIsGoneIsHarmless) {
    journal.deferred = true;
    auto cache = std::make_unique<AssetCache>();
    cache->Add<TextLoader>({"a"});
    bool done = false;
    cache->Load([&] { done = true; });
    // Taken from the raw callbacks and not from `pending`, whose closure would write to a loader
    // that may be gone with the cache.
    std::function<void()> completion = journal.completions.at(0);
    cache.reset();
    completion();  // e.g. a download finishing after the jump block was abandoned
    EXPECT_FALSE(done);
}

TEST_F(AssetCacheTest, KeepLimitRetainsTheMostRecentlyUsedKeys) {
    AssetCache cache;
    for (const char* k : {"A", "B", "C"}) cache.Add<TextLoader>({k});
    cache.SetLimit<TextLoader>(2);
    cache.Load({});
    // Each read puts its key in front and trims the list to two: A, then B A, then C B, which lets
    // A go.
    for (const char* k : {"A", "B", "C"}) Text(cache, {k});
    const AssetCache::TypeLimit* limit = cache.Limit(typeid(TextLoader));
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(std::vector<std::string>(limit->keys.begin(), limit->keys.end()), (std::vector<std::string>{"C", "B"}));
    EXPECT_FALSE(cache.Find("A")->retained);
    EXPECT_TRUE(cache.Find("B")->retained);
    // `limit` points at the cache's own record, so this read shows through it: C B becomes B C.
    Text(cache, {"B"});
    EXPECT_EQ(limit->keys.front(), "B");

    AssetCache unbounded;
    for (const char* k : {"A", "B", "C"}) unbounded.Add<TextLoader>({k});
    // A limit of 0 keeps all three keys. Nothing has been loaded in this cache, so retention
    // follows the read and not a finished load.
    unbounded.SetLimit<TextLoader>(0);
    for (const char* k : {"A", "B", "C"}) Text(unbounded, {k});
    for (const char* k : {"A", "B", "C"}) EXPECT_TRUE(unbounded.Find(k)->retained) << k;

    // The switch is static and so shared with the other tests, and it has to be set back below.
    // The check in between is an EXPECT, which does not leave the test early.
    AssetCache::cachingEnabled = false;
    AssetCache off;
    off.SetLimit<TextLoader>(3);
    EXPECT_EQ(off.Limit(typeid(TextLoader)), nullptr);
    AssetCache::cachingEnabled = true;
}

TEST_F(AssetCacheTest, AdoptTakesOverRequestedAndRetainedEntries) {
    AssetCache previous;
    for (const char* k : {"keep", "again", "drop"}) previous.Add<TextLoader>({k});
    previous.SetLimit<TextLoader>(1);
    previous.Load({});
    // With a limit of 1, this single read makes "keep" the one retained entry.
    Text(previous, {"keep"});
    EXPECT_EQ(journal.loads, 3);

    {
        AssetCache next;
        next.Add<TextLoader>({"again"});
        next.Add<TextLoader>({"new"});
        // Without the flag, only keys that `next` has requested move over: "again" goes, while
        // "keep" stays behind although it is retained.
        next.Adopt(&previous, false);
        EXPECT_EQ(next.Keys(), (std::vector<std::string>{"again", "new"}));
        EXPECT_TRUE(next.Find("again")->started);
        EXPECT_EQ(previous.Keys(), (std::vector<std::string>{"keep", "drop"}));
        EXPECT_NE(previous.Limit(typeid(TextLoader)), nullptr);
        next.UnloadAll();
    }

    AssetCache next;
    next.Add<TextLoader>({"new"});
    // With the flag, the retained "keep" moves too and lands after "new", and the limit goes with
    // it. "drop" was neither requested nor retained, so it stays.
    next.Adopt(&previous, true);
    EXPECT_EQ(next.Keys(), (std::vector<std::string>{"new", "keep"}));
    EXPECT_EQ(previous.Keys(), std::vector<std::string>{"drop"});
    EXPECT_EQ(previous.Limit(typeid(TextLoader)), nullptr);
    EXPECT_NE(next.Limit(typeid(TextLoader)), nullptr);
    int before = journal.loads;
    next.Load({});
    EXPECT_EQ(journal.loads, before + 1);  // only "new": adopted assets are never loaded twice
    EXPECT_EQ(Text(next, {"keep"}), "keep");
    next.Adopt(nullptr, true);
    previous.UnloadAll();
    next.UnloadAll();
}

} // namespace
} // namespace Quillora::Player
