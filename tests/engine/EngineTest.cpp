/*
 * Drives the engine through its static functions on a test loop and checks what its modules see:
 * the commands they claim, the events that fire and the order of the calls. Recording modules
 * write to a shared log that Take() returns and empties, so tests drain it before the step they
 * measure. Modules are normally added first, then SetChapter supplies the blocks, Load or Jump
 * installs a block's timeline, and loop steps advance it. Timeline times are whole milliseconds,
 * with an event one below its start time: 1.0 s is 999.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineTestModules.h"
#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/core/Log.h"
#include "host/core/TestLoop.h"
#include "player/engine/Engine.h"
#include "player/engine/ExtraCommandModule.h"
#include "resources/AssetCache.h"
#include "resources/ResourceProvider.h"
#include "support/MemoryProvider.h"
#include "support/StoryBuilder.h"

using namespace Quillora::Player;
using Quillora::Testing::EventLog;
using Quillora::Testing::FlowModule;
using Quillora::Testing::RecordingModule;
using Quillora::Testing::Story;
using Log = std::vector<std::string>;

namespace {

// Story markers are MissingCommand objects, so a recorder with this predicate claims markers and
// leaves other commands alone.
bool IsMarker(const Command& c) { return dynamic_cast<const MissingCommand*>(&c) != nullptr; }

struct EngineFixture : ::testing::Test {
    // Declared first, so the loop exists before the objects that run on it and is destroyed after
    // them.
    Host::TestLoop loop{0.1f};
    std::shared_ptr<Host::GameObject> root = Host::GameObject::Create("play");
    Engine* engine = root->AddComponent<Engine>();
    EventLog log;

    int recorders = 0;
    // The registry refuses a second module of a class it already holds unless told to replace it,
    // so successive recorders use different classes. There are four of them; a fifth recorder in
    // one test would share the class of the fourth.
    RecordingModule* AddRecorder(const std::string& name, int order = 0, bool claimMarkers = true) {
        auto object = Host::GameObject::Create(name, root.get());
        // The object stays inactive until name, order, log and claims are set, because activation
        // is what puts the module to work with these values.
        object->SetActive(false);
        RecordingModule* m = nullptr;
        switch (recorders++) {
        case 0: m = object->AddComponent<Quillora::Testing::Recorder<0>>(); break;
        case 1: m = object->AddComponent<Quillora::Testing::Recorder<1>>(); break;
        case 2: m = object->AddComponent<Quillora::Testing::Recorder<2>>(); break;
        default: m = object->AddComponent<Quillora::Testing::Recorder<3>>(); break;
        }
        m->name = name;
        m->order = order;
        m->log = &log;
        if (claimMarkers) m->claims = IsMarker;
        object->SetActive(true);
        return m;
    }
    // The flow module runs expressions, conditions and jumps, logged as "exec:", "cond:" and
    // "jump:" entries.
    FlowModule* AddFlow() {
        auto* m = Host::GameObject::Create("flow", root.get())->AddComponent<FlowModule>();
        m->log = &log;
        return m;
    }
    // Names in registry order; modules that are not recorders are skipped by the cast.
    std::vector<std::string> RegistryNames() {
        std::vector<std::string> names;
        for (auto& m : Engine::Modules())
            if (auto* r = dynamic_cast<RecordingModule*>(m.get())) names.push_back(r->name);
        return names;
    }
};

TEST_F(EngineFixture, JumpToABlockInstallsItAndSkipsTwoFrames) {
    auto* rec = AddRecorder("rec");
    Engine::SetChapter(Story("c").Block("A").Marker("a1", 0.0f).Marker("a2", 0.15f).Block("B").Marker("b1", 0.0f));
    EXPECT_EQ(log.Take(), (Log{"rec:start"})); // the reset's own empty timeline
    // Reset so that the count below covers the jump alone.
    rec->timelineStarts = 0;
    bool done = false;
    // The empty id selects the chapter's first block.
    Engine::Jump("", true, [&] { done = true; });
    EXPECT_TRUE(done); // nothing to load: prepared within the call
    // The prepared timeline has become the current one, which means the installation is complete.
    EXPECT_EQ(Engine::StateTimeline(), Engine::CurrentTimeline());
    EXPECT_TRUE(Engine::CurrentTimeline()->HasEvent("a2"));
    EXPECT_FALSE(Engine::CurrentTimeline()->HasEvent("b1"));
    // Installation fires the start event, then the first zero tick fires it again with a1.
    EXPECT_EQ(log.Take(), (Log{"rec:start", "rec:start", "rec:fire:a1"}));
    EXPECT_EQ(rec->timelineStarts, 2);

    rec->updateDts.clear();
    loop.Step(3);
    EXPECT_EQ(rec->updateDts, (std::vector<float>{0.0f, 0.0f, 0.1f}));
    EXPECT_TRUE(log.Take().empty()); // a2 at 149 ms is not reached in 100 ms
    loop.Step();
    EXPECT_EQ(log.Take(), (Log{"rec:fire:a2"}));
}

TEST_F(EngineFixture, JumpInsideTheBlockReplaysAndSkipsFrames) {
    auto* rec = AddRecorder("rec");
    // A segment ends after a1, so the jump to a3 below has to cross a segment boundary.
    rec->segmentAfter = {"a1"};
    Engine::SetChapter(Story("c").Block("A").Marker("a1", 0.0f).Marker("a2", 1.0f).Marker("a3", 2.0f));
    Engine::Load("A");
    loop.Step(3);
    log.Take();
    rec->updateDts.clear();
    Engine::Jump("a3", true); // in the next segment: replays up to it
    // Events on the way fire in order, the target included, and the time then stands at the
    // target's 1999.
    EXPECT_EQ(log.Take(), (Log{"rec:fire:a2", "rec:fire:a3"}));
    EXPECT_EQ(Engine::CurrentTimeline()->time, 1999);
    EXPECT_EQ(Engine::FrameSkip(), 2);
    loop.Step(3);
    EXPECT_EQ(rec->updateDts, (std::vector<float>{0.0f, 0.0f, 0.1f}));

    bool called = false;
    // An unknown id changes neither time nor running state, but its callback is still called so
    // that the caller is not left waiting.
    Engine::Jump("nowhere", true, [&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_EQ(Engine::CurrentTimeline()->time, 1999);
    EXPECT_TRUE(Engine::IsRunning());
}

TEST_F(EngineFixture, UnclaimedCommandsWithIdsBecomeJumpTargets) {
    auto* rec = AddRecorder("rec", 0, false); // claims nothing but segments
    // Marker m has no module that claims it, yet the engine gives it an event because it has an
    // id. The command with the empty id and the null entry leave no event.
    rec->claims = [](const Command& c) { return c.id == "seg"; };
    rec->segmentAfter = {"seg"};
    Engine::SetChapter(Story("c").Block("A").Marker("seg", 0.0f).Marker("m", 1.0f).Add<Commands::UI::HideText>("", 0.5f).Null());
    // With a chapter set, HasId looks through the chapter, so ids are found before their block is
    // loaded.
    EXPECT_TRUE(Engine::HasId("m"));
    EXPECT_TRUE(Engine::HasId("A"));
    EXPECT_FALSE(Engine::HasId("x"));
    Engine::Load("A");
    EXPECT_TRUE(Engine::CurrentTimeline()->HasEvent("m"));
    EXPECT_EQ(Engine::CurrentTimeline()->segments[0]->events.size(), 2u); // start event, seg
    // The marker alone: the id-less command left nothing.
    EXPECT_EQ(Engine::CurrentTimeline()->segments[1]->events.size(), 1u);
    Engine::Jump("m", true);
    EXPECT_EQ(Engine::CurrentTimeline()->time, 999);
}

TEST_F(EngineFixture, AFailingModuleDoesNotStopTheOthers) {
    auto* bad = AddRecorder("bad");
    // The module bad is registered first with the same order as good, so good's turn comes after
    // the throw; the exception must be caught per module.
    bad->onApply = [] { throw std::runtime_error("apply"); };
    auto* good = AddRecorder("good");
    Engine::SetChapter(Story("c").Block("A").Marker("m", 0.0f));
    Engine::Load("A");
    EXPECT_EQ(good->applied, (Log{"m"}));
    EXPECT_TRUE(Engine::CurrentTimeline()->HasEvent("m"));

    // A module throwing from its per-frame update is logged; the others still update.
    struct Thrower : RecordingModule {
        void UpdateModule(Timeline&, float) override { throw std::runtime_error("update"); }
    };
    auto* thrower = Host::GameObject::Create("t", root.get())->AddComponent<Thrower>();
    (void)thrower;
    // Started after the modules are set up, so it holds messages of the frame below and not of the
    // loading.
    Host::LogCapture capture;
    good->updateDts.clear();
    loop.Step();
    EXPECT_EQ(good->updateDts.size(), 1u);
    EXPECT_TRUE(capture.Contains(Host::LogLevel::Error, "UpdateModule"));
}

TEST_F(EngineFixture, RegistryOrderReplaceAndLock) {
    auto* a = AddRecorder("a");
    AddRecorder("front", -100);
    EXPECT_EQ(RegistryNames(), (Log{"front", "a"}));

    // A second module of the same class without replace is not added.
    auto second = std::make_shared<Quillora::Testing::Recorder<0>>();
    second->name = "second";
    // The class decides, not the object: this is another Recorder<0>, like a.
    Engine::RegisterModule(second, false, 0);
    EXPECT_EQ(RegistryNames(), (Log{"front", "a"}));
    // With replace it takes the end (or the front), not the old place.
    Engine::RegisterModule(second, true, 0);
    EXPECT_EQ(RegistryNames().back(), "second");
    // The sign of the order picks the end of the list, and values are not sorted: -1 goes ahead of
    // the module registered with -100.
    Engine::RegisterModule(second, true, -1);
    EXPECT_EQ(RegistryNames().front(), "second");
    // Shares a class with a, so it has to leave before a can be registered without replace.
    Engine::UnregisterModule(second.get());

    Engine::RegisterModule(a->Weak<RecordingModule>().lock(), false, 0); // already there: no twin
    auto before = RegistryNames();
    EXPECT_EQ(before, (Log{"front", "a"}));
    // Disabling locks the registry. Changes attempted in the meantime are dropped and not queued,
    // so the list is the same after enabling. Active modules are told of both switches, first
    // false and then true.
    Engine::SetEnabled(false);
    EXPECT_TRUE(Engine::IsRegistryLocked());
    auto late = std::make_shared<RecordingModule>();
    Engine::RegisterModule(late, true, 0);
    Engine::UnregisterModule(a);
    Engine::SetEnabled(true);
    EXPECT_EQ(RegistryNames(), before);
    EXPECT_EQ(a->activeCalls, (std::vector<bool>{false, true}));
}

TEST_F(EngineFixture, DisabledEngineDoesNotTick) {
    auto* rec = AddRecorder("rec");
    Engine::SetChapter(Story("c").Block("A").Marker("a", 0.0f));
    Engine::Load("A");
    Engine::SetEnabled(false);
    EXPECT_FALSE(Engine::IsEnabled());
    // Cleared after disabling, so the list shows whether the disabled engine still sends updates;
    // not even zero-length ones are expected.
    rec->updateDts.clear();
    loop.Step(2);
    EXPECT_TRUE(rec->updateDts.empty());
    Engine::SetEnabled(true);
    loop.Step();
    EXPECT_EQ(rec->updateDts.size(), 1u);
}

// Variables() hands out the map itself, so the engine cannot see a write as it happens. A call to
// it makes the next frame compare the map with the last broadcast state, and a difference leads to
// one broadcast.
TEST_F(EngineFixture, VariablesBroadcastOnlyAfterTheAccessorAndOnlyOnChange) {
    auto* rec = AddRecorder("rec");
    Engine::SetChapter(Story("c").Block("A").Expression("e", 0.0f, "x = 1"));
    // Needed to run the expression; a recorder does not execute statements.
    AddFlow();
    Engine::Load("A");
    loop.Step(2);
    EXPECT_EQ(rec->variableBroadcasts, 0); // the statement changed the map without touching it
    // The bare call is enough: the earlier x = 1 has not been broadcast yet and is found now.
    Engine::Variables();
    loop.Step();
    EXPECT_EQ(rec->variableBroadcasts, 1);
    Engine::Variables()["x"] = "1"; // same value
    loop.Step();
    EXPECT_EQ(rec->variableBroadcasts, 1);
    Engine::Variables()["x"] = "2";
    loop.Step();
    EXPECT_EQ(rec->variableBroadcasts, 2);
}

// In "<variabl<variable missing/>e player/>" the inner tag is replaced by nothing, which leaves
// "<variable player/>", and that becomes "Ann". An unclosed tag at the end leaves the whole text
// as it is, even a complete tag before it. An unknown variable expands to nothing.
TEST_F(EngineFixture, ExpandVariablesTable) {
    Engine::Variables()["player"] = "Ann";
    Engine::Variables()["empty"] = "";
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Hi <variable player/>!", "Hi Ann!"},
        {"Hi <variable=player/>!", "Hi Ann!"},
        {"Hi <variable = player />!", "Hi Ann!"},
        {"Hi <variable missing/>!", "Hi !"},
        {"Hi <variable empty/>!", "Hi !"},
        {"A <variable x/> B <variable y", "A <variable x/> B <variable y"},
        {"<variable player/><variable player/>", "AnnAnn"},
        // Removing a tag can complete an earlier one that ends where the removed tag began.
        {"<variabl<variable missing/>e player/>", "Ann"},
        {"", ""},
        {"no tags", "no tags"},
    };
    for (const auto& c : cases) EXPECT_EQ(Engine::ExpandVariables(c.text), c.expected) << c.text;
    // Values are not expanded again.
    Engine::Variables()["tricky"] = "<variable player/>";
    EXPECT_EQ(Engine::ExpandVariables("<variable tricky/>"), "<variable player/>");
}

TEST_F(EngineFixture, ChoiceKeysNumberBlocksWithKeylessChoices) {
    auto chapter = Story("c1")
                       .Block("A").Marker("m", 0)
                       .Block("B").Choice("b1", 0, "x", "A").Null().Choice("b2", 0, "y", "A")
                       .Block("C").Choice("c1", 0, "x", "A").Choice("c2", 0, "y", "A", "keyed")
                       .Build();
    // The keys are written into the chapter's own command objects, so they can be read back from
    // chapter afterwards.
    Engine::SetChapter(chapter);
    auto key = [&](int block, int index) {
        // The index counts null entries too, and the static cast requires it to point at a choice.
        return std::static_pointer_cast<Commands::UI::Choice>(chapter->states[block]->commands[index])->purchaseID;
    };
    // The first number counts blocks that have keyless choices: A has none, so B is 0 and C is 1.
    // The second counts choices within the block and skips the null entry, so commands 0 and 2 of
    // B get 0 and 1. A choice that has a key keeps it.
    EXPECT_EQ(key(1, 0), "choice_c1_0_0");
    EXPECT_EQ(key(1, 2), "choice_c1_0_1");
    EXPECT_EQ(key(2, 0), "choice_c1_1_0");
    EXPECT_EQ(key(2, 1), "keyed");
}

TEST_F(EngineFixture, LoadStartsBlocksResumesCommandsAndStopsOnUnknownIds) {
    auto* rec = AddRecorder("rec");
    rec->segmentAfter = {"b1"};
    Engine::SetChapter(Story("c").Block("A").Marker("a1", 0).Block("B").Marker("b1", 0).Marker("b2", 1.0f));
    int ready = 0;
    // A block id starts that block from its beginning.
    Engine::Load("B", [&] { ++ready; });
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(Engine::CurrentTimeline()->HasEvent("b2"));
    EXPECT_TRUE(Engine::IsRunning());

    log.Take();
    // A command id installs the block around it and replays up to that command. The callback
    // writes to the log, which shows its place among the module calls.
    Engine::Load("b2", [&] {
        ++ready;
        log.Add("ready");
    });
    // Installation, the replay up to b2, onReady, then the first zero tick.
    EXPECT_EQ(log.Take(), (Log{"rec:start", "rec:start", "rec:fire:b1", "rec:fire:b2", "ready"}));
    EXPECT_EQ(Engine::CurrentTimeline()->time, 999);

    int stopsBefore = rec->stops;
    auto timelineBefore = Engine::CurrentTimeline();
    // An unknown id stops the modules once and calls back, but the installed timeline object stays
    // current.
    Engine::Load("unknown", [&] { ++ready; });
    EXPECT_EQ(ready, 3);
    EXPECT_EQ(rec->stops, stopsBefore + 1);
    EXPECT_EQ(Engine::CurrentTimeline(), timelineBefore);

    Engine::Load("", [&] { ++ready; }); // the first block
    EXPECT_TRUE(Engine::CurrentTimeline()->HasEvent("a1"));
}

// An asset loader that completes only when told, to keep a preparation pending.
struct ManualLoader : TypedAssetLoader<std::shared_ptr<int>> {
    // Shared by all loaders, so tests can hold completions back and release them together. An
    // entry keeps a raw pointer to its loader, which must stay alive until the entry has run or
    // been cleared.
    static inline std::vector<std::function<void()>> waiting;
    // Counts Unload calls across all loaders, to show which assets a switch or reset gave up.
    static inline int unloads = 0;
    void Load(const std::vector<std::string>&, std::function<void()> onComplete) override {
        waiting.push_back([this, onComplete] {
            asset = std::make_shared<int>(7);
            onComplete();
        });
    }
    void Unload() override {
        ++unloads;
        asset.reset();
    }
    static void CompleteAll() {
        // The list is taken out first, so a completion that starts further loads does not change
        // the vector being walked; those loads wait for the next call.
        auto all = std::exchange(waiting, {});
        for (auto& f : all) f();
    }
};

struct LoadingModule : RecordingModule {
    std::vector<std::string> assetNames;
    // An id such as "asset:tex" requests a loader for "tex", 6 being the length of the prefix. The
    // rfind from position 0 matches at the start alone, and the null check is needed because
    // command lists may hold null entries.
    void CollectResources(const CommandList& commands, ResourceCollector& collector) override {
        RecordingModule::CollectResources(commands, collector);
        for (const auto& c : commands)
            if (c && c->id.rfind("asset:", 0) == 0) collector.Add<ManualLoader>({c->id.substr(6)});
    }
};

struct PendingFixture : EngineFixture {
    std::shared_ptr<ResourceProvider> provider;
    // The loader's lists are static and would carry over between tests, so they are emptied before
    // and after each one.
    void SetUp() override {
        provider = std::make_shared<Quillora::Testing::MemoryProvider>();
        ResourceProvider::SetProvider(provider);
        ManualLoader::waiting.clear();
        ManualLoader::unloads = 0;
    }
    void TearDown() override {
        ManualLoader::waiting.clear();
        ResourceProvider::SetProvider(nullptr);
    }
};

TEST_F(PendingFixture, JumpsWhilePreparingAreDroppedWithAWarning) {
    auto* m = Host::GameObject::Create("loading", root.get())->AddComponent<LoadingModule>();
    m->claims = IsMarker;
    Engine::SetChapter(Story("c").Block("A").Marker("asset:tex", 0).Block("B").Marker("b", 0));
    // The asset stays pending until CompleteAll, which holds the engine in its busy state for the
    // calls below.
    Engine::Load("A");
    EXPECT_TRUE(Engine::IsBusy());
    EXPECT_FALSE(Engine::IsRunning());

    Host::LogCapture capture;
    bool dropped = false;
    // A request made while busy is not queued: it warns, calls back at once and is forgotten. Load
    // behaves the same, hence two warnings, and the timeline that finally appears is that of A.
    Engine::Jump("B", true, [&] { dropped = true; });
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(capture.Contains(Host::LogLevel::Warning, "'B'"));
    int loads = 0;
    Engine::Load("B", [&] { ++loads; });
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(capture.Count(Host::LogLevel::Warning), 2u);

    ManualLoader::CompleteAll();
    EXPECT_FALSE(Engine::IsBusy());
    EXPECT_TRUE(Engine::CurrentTimeline()->HasEvent("asset:tex"));
    auto asset = Engine::CurrentResources()->Get<std::shared_ptr<int>>({"tex"});
    ASSERT_TRUE(asset);
    EXPECT_EQ(*asset, 7);
}

TEST_F(PendingFixture, AnAssetBothBlocksUseSurvivesTheSwitch) {
    Host::GameObject::Create("loading", root.get())->AddComponent<LoadingModule>();
    Engine::SetChapter(Story("c")
                           .Block("A").Marker("asset:shared", 0).Marker("asset:onlyA", 0)
                           .Block("B").Marker("asset:shared", 0));
    Engine::Load("A");
    ManualLoader::CompleteAll();
    // Kept to compare by pointer after the switch: an asset loaded again would be a different
    // object even with the same value 7.
    auto sharedAsset = Engine::CurrentResources()->Get<std::shared_ptr<int>>({"shared"});
    ASSERT_TRUE(sharedAsset);
    Engine::Jump("B", true);
    ManualLoader::CompleteAll(); // nothing left to load: "shared" was adopted
    EXPECT_FALSE(Engine::IsBusy());
    EXPECT_EQ(ManualLoader::unloads, 1); // only "onlyA"
    EXPECT_EQ(Engine::CurrentResources()->Get<std::shared_ptr<int>>({"shared"}), sharedAsset);
}

TEST_F(PendingFixture, ResetCancelsAPendingPreparation) {
    Host::GameObject::Create("loading", root.get())->AddComponent<LoadingModule>();
    Engine::SetChapter(Story("c").Block("A").Marker("asset:x", 0));
    bool done = false;
    Engine::Load("A", [&] { done = true; });
    EXPECT_TRUE(Engine::IsBusy());
    // Resetting frees the engine at once although the load is still outstanding. When the late
    // completion arrives, its asset is unloaded and the block is not installed.
    Engine::Reset();
    EXPECT_FALSE(Engine::IsBusy()); // the next jump is not swallowed
    ManualLoader::CompleteAll();
    EXPECT_TRUE(done); // a cancelled request still reports
    EXPECT_EQ(ManualLoader::unloads, 1);
    EXPECT_FALSE(Engine::CurrentTimeline()->HasEvent("asset:x"));
}

// The engine must cope with a module that jumps, reloads or leaves the registry while the timeline
// is calling it. Handlers that remove themselves act on the first pass alone, which matters
// because the reload plays A a second time.
TEST_F(EngineFixture, ModuleJumpsLoadsAndLeavesFromInsideAdvance) {
    auto* rec = AddRecorder("rec");
    rec->segmentAfter = {"jumpInside", "toB"};
    Engine::SetChapter(Story("c")
                           .Block("A").Marker("a1", 0.05f).Marker("jumpInside", 0.1f).Marker("a3", 0.3f)
                           .Marker("toB", 0.5f).Marker("after", 0.6f)
                           .Block("B").Marker("b1", 0.0f).Marker("leave", 0.1f).Marker("reload", 0.2f)
                           .Marker("b4", 0.3f));
    rec->onFire["jumpInside"] = [&] {
        rec->onFire.erase("jumpInside"); // once
        Engine::Jump("a3", true);
    };
    rec->onFire["toB"] = [&] { Engine::Jump("B", true); };
    rec->onFire["leave"] = [&] {
        rec->onFire.erase("leave");
        // The module leaves and rejoins inside its own event; the final registry check shows that
        // it ends up listed exactly once.
        Engine::UnregisterModule(rec);
        Engine::RegisterModule(rec->Weak<RecordingModule>().lock(), false, 0);
    };
    rec->onFire["reload"] = [&] {
        rec->onFire.erase("reload");
        Engine::Load("A");
    };
    Engine::Load("A");
    log.Take();
    // 40 frames of 0.1 s are 4 s, well beyond the marker times of both blocks.
    loop.Step(40);
    auto entries = log.Take();
    // An entry that is not found gets the index entries.size(), so the comparison with that size
    // further down checks that the reload event fired at all.
    auto position = [&](const std::string& e) {
        return std::find(entries.begin(), entries.end(), e) - entries.begin();
    };
    // The in-block jump ran after the tick's walk; the block jump cut the old timeline short.
    EXPECT_LT(position("rec:fire:jumpInside"), position("rec:fire:a3"));
    // The marker after toB lies 0.1 s later in the old timeline and must not fire once the jump
    // has replaced it.
    EXPECT_LT(position("rec:fire:toB"), position("rec:fire:b1"));
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "rec:fire:after"), 0);
    EXPECT_LT(position("rec:fire:reload"), static_cast<long>(entries.size()));
    EXPECT_TRUE(Engine::CurrentTimeline()->HasEvent("a1")); // back in A after the reload
    EXPECT_EQ(RegistryNames(), (Log{"rec"}));
}

// Resuming at checkpoint passes inc2 at 0 s and a jump at 0.5 s. Executing them again would turn
// the restored count of 5 into 6 and leave entries in the log, so a replay has to skip both.
TEST_F(EngineFixture, ReplayRunsNoStatementsOrJumpsASecondTime) {
    AddFlow();
    Engine::SetChapter(Story("c")
                           .Block("A")
                           .Expression("inc", 0.0f, "count++")
                           .Jump("skip", 0.1f, "B")
                           .Marker("never", 0.2f)
                           .Block("B")
                           .Expression("inc2", 0.0f, "count++")
                           .Jump("wait", 0.5f, "checkpoint") // ends the segment; resumes go past it
                           .Marker("checkpoint", 1.0f));
    Engine::Variables()["count"] = "5"; // as restored from a save
    Engine::Load("checkpoint");
    loop.Step(3);
    EXPECT_EQ(Engine::Variables()["count"], "5");
    EXPECT_EQ(Engine::CurrentTimeline()->time, 999);
    EXPECT_TRUE(log.Take().empty());

    // Played normally, the statement runs once and the jump goes on.
    Engine::Variables()["count"] = "0";
    Engine::Load("A");
    // 12 frames cover 1.2 s: inc takes the count from 0 to 1, the jump leads to B, and inc2 makes
    // it 2.
    loop.Step(12);
    EXPECT_EQ(Engine::Variables()["count"], "2");
    EXPECT_EQ(log.Take(), (Log{"exec:count++", "jump:B", "exec:count++", "jump:checkpoint"}));
}

TEST_F(EngineFixture, AJumpPastABranchAtTheSameTimeSkipsThatBranch) {
    // Untimed stories put every command at 0: the branch the condition passes over shares the
    // target's time, yet it lies before the target and must neither count nor jump.
    AddFlow();
    Engine::SetChapter(Story("c")
                           .Block("A")
                           .Condition("pick", 0.0f, "flag == 1", "yes", "no")
                           .Expression("yes", 0.0f, "yesCount++")
                           .Jump("leaveYes", 0.0f, "end")
                           .Expression("no", 0.0f, "noCount++")
                           .Marker("end", 0.0f));
    Engine::Load("A");
    loop.Step(3);
    // The variable flag is not set, so the condition is false and leads to no. The yes and
    // leaveYes commands in between are passed over although their time is also 0.
    EXPECT_EQ(log.Take(), (Log{"cond:false", "exec:noCount++"}));
    // count() is used because operator[] would create the entry whose absence is being checked.
    EXPECT_EQ(Engine::Variables().count("yesCount"), 0u);
    EXPECT_EQ(Engine::Variables()["noCount"], "1");
}

TEST_F(EngineFixture, ACompletionCallbackThatThrowsIsCalledOnceAndLogged) {
    AddRecorder("rec");
    Engine::SetChapter(Story("c").Block("A").Marker("a", 0.0f));
    int calls = 0;
    Host::LogCapture capture;
    // The callback's exception must be caught inside the engine. If it escaped, the preparation
    // would not be finished properly, and an engine left busy drops later requests.
    EXPECT_NO_THROW(Engine::Load("A", [&] {
        ++calls;
        throw std::runtime_error("caller");
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(capture.Contains(Host::LogLevel::Error, "caller"));
    EXPECT_FALSE(Engine::IsBusy());
    EXPECT_TRUE(Engine::IsRunning());
    EXPECT_FALSE(Engine::CurrentTimeline()->firstTick); // the last zero tick still ran
}

TEST(EngineWithoutInstance, StaticOperationsAreSafe) {
    Host::TestLoop loop;
    // The test's premise: engines of earlier tests must be gone by now.
    ASSERT_EQ(Engine::Instance(), nullptr);
    int called = 0;
    auto count = [&] { ++called; };
    Engine::Jump("x", true, count);
    Engine::Load("x", count);
    Engine::Load("s", "c", count);
    Engine::SetChapter(Story().Block("A"), count);
    Engine::SetSpan(0, 1, false, count);
    Engine::SetCommands({}, count);
    Engine::RenderCommands(1, 1, {}, 0, [&](std::shared_ptr<Host::Texture> t) {
        EXPECT_EQ(t, nullptr);
        ++called;
    });
    // Seven calls were given a callback and all must have run it, so callers do not wait forever
    // without an engine. RenderCommands reports a null texture.
    EXPECT_EQ(called, 7);
    Engine::Reset();
    EXPECT_FALSE(Engine::IsBusy());
    EXPECT_FALSE(Engine::IsRunning());
    EXPECT_FALSE(Engine::IsPaused());
    EXPECT_FALSE(Engine::HasId("x"));
    EXPECT_FALSE(Engine::SkipToSegmentEnd());
    EXPECT_FALSE(Engine::EvalCondition("true"));
    EXPECT_FALSE(Engine::IsReplaying());
    EXPECT_EQ(Engine::ExpandVariables("a<variable x/>"), "a");
    // Writes are accepted but not kept: the next call returns an empty map again.
    Engine::Variables()["x"] = "1";
    EXPECT_TRUE(Engine::Variables().empty());
    EXPECT_EQ(Engine::CurrentTimeline(), nullptr);
    Engine::ExecuteOnce(Command(), "x = 1");
    Engine::ApplySettings(nullptr);
}

TEST_F(EngineFixture, TapsReachInputModulesInOrderUnlessBlocked) {
    Host::Screen::SetSize(200, 100);
    auto* first = AddRecorder("first", -100);
    auto* second = AddRecorder("second");
    Engine::SetChapter(Story("c").Block("A").Marker("a", 0));
    Engine::Load("A");
    // The fractions are cut off, so modules receive 10 and 20.
    loop.Tap({10.7f, 20.2f});
    loop.Step();
    EXPECT_EQ(first->inputs, (std::vector<std::pair<int, int>>{{10, 20}}));
    EXPECT_EQ(second->inputs.size(), 1u);

    // A module that consumes a tap still receives it itself but ends the delivery, so the second
    // module stays at one tap.
    first->consumeInput = true;
    loop.Tap({5, 5});
    loop.Step();
    EXPECT_EQ(first->inputs.size(), 2u);
    EXPECT_EQ(second->inputs.size(), 1u);

    // Blocking is asked of the modules before delivery: the second one keeps the tap even from the
    // first, which comes earlier in the order.
    second->blockInput = true;
    loop.Tap({5, 5});
    loop.Step();
    EXPECT_EQ(first->inputs.size(), 2u);

    // Lifted so that the next two taps are turned away for their own reasons, the position and the
    // pointer check.
    second->blockInput = false;
    loop.Tap({250, 5}); // outside the screen
    loop.Step();
    Engine::SetPointerOverUI([] { return true; });
    loop.Tap({5, 5});
    loop.Step();
    // Clears the hook so that it does not stay set for later input.
    Engine::SetPointerOverUI(nullptr);
    EXPECT_EQ(first->inputs.size(), 2u);
}

TEST_F(EngineFixture, ExtraCommandsRunTheirCallbacksOncePerId) {
    std::vector<std::string> prepared, executed;
    auto onPrepare = [&](const std::shared_ptr<Commands::UI::Choice>& c) { prepared.push_back(c->id); };
    auto onExecute = [&](const std::shared_ptr<Commands::UI::Choice>& c) { executed.push_back(c->id); };
    Engine::RegisterExtraCommand<Commands::UI::Choice>(onPrepare, onExecute);
    Engine::RegisterExtraCommand<Commands::UI::Choice>(onPrepare, onExecute); // replaces the first
    // Counts all modules, so it also relies on earlier tests having left the registry empty.
    EXPECT_EQ(Engine::Modules().size(), 1u);
    auto* rec = AddRecorder("rec");
    rec->segmentAfter = {"seg"};
    Engine::SetChapter(Story("c")
                           .Block("A")
                           .Choice("c1", 0.0f, "x", "A")
                           .Add<Commands::UI::PremiumChoice>("p1", 0.0f)
                           .Marker("seg", 0.1f)
                           .Marker("later", 0.5f));
    Engine::Load("A");
    // A PremiumChoice reaches the callbacks registered for Choice, so a registration covers
    // derived command types too.
    EXPECT_EQ(prepared, (Log{"c1", "p1"}));
    EXPECT_EQ(executed, (Log{"c1", "p1"}));
    Engine::Jump("later", true); // the replay passes them again: ids already executed
    EXPECT_EQ(executed, (Log{"c1", "p1"}));
    Engine::Load("A"); // a new timeline start clears the ids
    EXPECT_EQ(executed, (Log{"c1", "p1", "c1", "p1"}));
    // The registry outlives the test's engine: leave it as found.
    for (auto& m : Engine::Modules())
        if (dynamic_cast<ExtraCommandModule<Commands::UI::Choice>*>(m.get())) Engine::UnregisterModule(m.get());
}

TEST_F(EngineFixture, SetSpanRestartsAndLoopsTheFirstBlock) {
    AddRecorder("rec");
    Engine::SetChapter(Story("c").Block("A").Marker("a", 0.0f).Marker("b", 0.5f).Marker("c", 3.0f));
    bool ready = false;
    Engine::SetSpan(0.0f, 1.0f, true, [&] { ready = true; });
    EXPECT_TRUE(ready);
    // Held on to because looping rewinds this same timeline object instead of installing another.
    auto t = Engine::CurrentTimeline();
    EXPECT_EQ(t->EndTime(), 999);
    EXPECT_TRUE(t->loop);
    EXPECT_TRUE(Engine::IsPaused()); // prepared without playing
    Engine::SetPaused(false);
    // 4 s of frames over a span of 1 s leave room for several passes, so b fires more than once.
    // Marker c at 3 s lies outside the span and must not fire.
    loop.Step(40);
    EXPECT_LE(t->time, 999);
    EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "rec:fire:c"), 0);
    EXPECT_GT(std::count(log.entries.begin(), log.entries.end(), "rec:fire:b"), 1); // looped
}

TEST_F(EngineFixture, SetCommandsPreparesATargetForTheNextJump) {
    auto* rec = AddRecorder("rec");
    rec->segmentAfter = {"s"};
    bool done = false;
    Engine::SetCommands({Quillora::Testing::Make<MissingCommand>("s", 0.0f), Quillora::Testing::Make<MissingCommand>("x", 1.0f)}, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(Engine::CurrentChapter(), nullptr);
    // The commands are prepared as the state timeline while the previous one stays current; the
    // jump below installs them.
    EXPECT_TRUE(Engine::StateTimeline()->HasEvent("x"));
    EXPECT_FALSE(Engine::CurrentTimeline()->HasEvent("x"));
    EXPECT_TRUE(Engine::HasId("x") == false); // without a chapter HasId asks the current timeline
    log.Take();
    Engine::Jump("x", true);
    EXPECT_EQ(Engine::CurrentTimeline(), Engine::StateTimeline());
    EXPECT_EQ(log.Take(), (Log{"rec:start", "rec:fire:s", "rec:fire:x"}));
    EXPECT_TRUE(Engine::HasId("x"));
    (void)rec;
}

} // namespace

// Destroys the engine's object from inside the start event of a block being installed.
class EngineDestroyer : public RecordingModule {
public:
    Host::GameObject* engineObject = nullptr;
    // Registers through a shared pointer to its own class, obtained from the component's weak
    // reference.
    void Register() override { Engine::RegisterModule(Weak<EngineDestroyer>().lock(), false, order); }
    void OnTimelineStart(Timeline& t, const CommandList& l, AssetSource& a) override {
        RecordingModule::OnTimelineStart(t, l, a);
        // The pointer is cleared before the destruction starts, so a start event arriving again
        // cannot destroy the object twice.
        if (engineObject) std::exchange(engineObject, nullptr)->DestroyImmediate();
    }
};

TEST(EngineLifetime, AModuleDestroyingTheEngineInsideItsOwnCallLeavesItGone) {
    // Outside a frame, from the start event of an installation and from an event a jump replays.
    for (bool replay : {false, true}) {
        SCOPED_TRACE(replay ? "replayed event" : "start event");
        Host::TestLoop loop{0.1f};
        auto engineObject = Host::GameObject::Create("play");
        engineObject->AddComponent<Engine>();
        // Sits on an object of its own, so the module outlives the engine and its running call can
        // return.
        auto* m = Host::GameObject::Create("destroyer")->AddComponent<EngineDestroyer>();
        m->claims = IsMarker;
        m->segmentAfter = {"a1"};
        Engine::SetChapter(Story("c").Block("A").Marker("a1", 0.0f).Marker("a2", 1.0f).Marker("a3", 2.0f));
        if (replay) {
            Engine::Load("A");
            loop.Step(3);
            // The segment ends after a1, so a2 fires as part of the jump to a3 and the engine goes
            // away in the middle of that replay.
            m->onFire["a2"] = [&] { engineObject->DestroyImmediate(); };
            Engine::Jump("a3", true);
        } else {
            // Armed after SetChapter, whose reset also sends a start event and would otherwise
            // destroy the engine before the jump.
            m->engineObject = engineObject.get();
            Engine::Jump("A", true);
        }
        EXPECT_EQ(Engine::Instance(), nullptr);
        EXPECT_FALSE(Engine::IsRunning());
        // Frames after the destruction show that nothing still scheduled reaches for the engine.
        loop.Step(2);
    }
}
