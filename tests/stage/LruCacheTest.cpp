/*
 * Runs short scripts of adds and gets against a cache that drops its least recently used entry
 * when full. After each script the remaining keys are compared in order of use, so a wrong
 * eviction or a wrong move to the front both show up. A separate test empties a filled cache.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/stage/LruCache.h"

using Quillora::Player::Scene2DNodes::LruCache;

namespace {

// One step of a script: Add (key, value) or, with get set, Get (key) expecting `value`
// (0: a miss). A key of nullopt stands for a null key.
struct Step {
    bool get;
    std::optional<std::string> key;
    int value;
};

// Zero becomes a null pointer, the same result that a miss gives, so the scripts store values
// other than 0.
std::shared_ptr<int> Boxed(int v) { return v ? std::make_shared<int>(v) : nullptr; }

struct Case {
    const char* name;
    // Zero or less means no limit.
    int capacity;
    std::vector<Step> steps;
    std::vector<std::string> keys; // most recent first, after the script
};

// In the first case, adding "a" and "b" gives the order b, a. Getting "a" turns it into a, b, so
// adding "c" to the full cache of two drops "b" and leaves c, a. The null key case shows that an
// ignored key takes no room: "a" and "b" both fit into two places.
TEST(LruCache, ScriptsLeaveTheEntriesInUseOrder) {
    const std::vector<Case> cases = {
        {"the least recently used goes first",
         2,
         {{false, "a", 1}, {false, "b", 2}, {true, "a", 1}, {false, "c", 3}, {true, "b", 0}},
         {"c", "a"}},
        {"adding a present key replaces it at the front",
         3,
         {{false, "a", 1}, {false, "b", 2}, {false, "a", 9}, {true, "a", 9}, {true, "b", 2}},
         {"b", "a"}},
        {"a get of the front keeps the others' order",
         3,
         {{false, "a", 1}, {false, "b", 2}, {false, "c", 3}, {true, "c", 3}},
         {"c", "b", "a"}},
        {"a get from the middle moves only that entry",
         4,
         {{false, "a", 1}, {false, "b", 2}, {false, "c", 3}, {false, "d", 4}, {true, "b", 2}},
         {"b", "d", "c", "a"}},
        {"a miss leaves the order", 3, {{false, "a", 1}, {false, "b", 2}, {true, "zz", 0}}, {"b", "a"}},
        {"capacity 0 drops nothing",
         0,
         {{false, "a", 1}, {false, "b", 2}, {false, "c", 3}, {false, "d", 4}, {true, "a", 1}},
         {"a", "d", "c", "b"}},
        {"a negative capacity drops nothing", -1, {{false, "a", 1}, {false, "b", 2}, {false, "c", 3}}, {"c", "b", "a"}},
        {"null keys are ignored",
         2,
         {{false, "a", 1}, {false, std::nullopt, 5}, {true, std::nullopt, 0}, {false, "b", 2}},
         {"b", "a"}},
        {"keys compare by their exact characters", 3, {{false, "a", 1}, {false, "A", 2}, {true, "a", 1}}, {"a", "A"}},
        {"an empty key is a key", 2, {{false, "", 1}, {true, "", 1}}, {""}},
        {"capacity 1 keeps the latest", 1, {{false, "a", 1}, {false, "b", 2}, {true, "a", 0}, {true, "b", 2}}, {"b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LruCache<std::shared_ptr<int>> cache(c.capacity);
        for (const auto& step : c.steps) {
            // Stays empty for a null key, which keeps it apart from the empty string, a valid key.
            // The view points into the step, which outlives the call.
            std::optional<std::string_view> key;
            if (step.key) key = *step.key;
            if (!step.get) {
                cache.Add(key, Boxed(step.value));
                continue;
            }
            auto got = cache.Get(key);
            EXPECT_EQ(got ? *got : 0, step.value) << (step.key ? *step.key : "(null)");
        }
        // Compared after the last step, so the gets in a script count too: each hit has moved its
        // entry to the front.
        EXPECT_EQ(cache.Keys(), c.keys);
    }
}

// The lookup after clearing shows that the entry is gone from the index as well as from the count.
TEST(LruCache, ClearEmptiesIt) {
    LruCache<std::shared_ptr<int>> cache(2);
    cache.Add("a", Boxed(1));
    cache.Clear();
    EXPECT_EQ(cache.Size(), 0u);
    EXPECT_EQ(cache.Get("a"), nullptr);
}

} // namespace
