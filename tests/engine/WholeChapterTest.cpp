// A chapter of a few blocks written to a binary image, read back through a resource provider and
// played frame by frame on the headless loop: jumps, conditions and variables in story order.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EngineTestModules.h"
#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "player/engine/Engine.h"
#include "player/story/StoryDataLoader.h"
#include "player/story/StoryRecords.h"
#include "support/MemoryProvider.h"
#include "support/StoryBuilder.h"

using namespace Quillora::Player;
using Quillora::Testing::EventLog;
using Quillora::Testing::Story;

namespace {

TEST(WholeChapter, PlaysFromABinaryImageWithJumpsConditionsAndVariables) {
    // intro: sets the score and jumps to the test block; test: a condition picks a branch; the
    // branches change the score and continue to the ending block, which marks where it ended.
    auto written = Story("chapter-1")
                       .Block("intro")
                       .Marker("intro-start", 0.0f)
                       .Expression("set", 0.1f, "score = 3")
                       .Expression("bump", 0.2f, "score++")
                       .Jump("go", 0.3f, "test")
                       .Marker("unreached", 0.4f)
                       .Block("test")
                       .Marker("test-start", 0.0f)
                       .Condition("check", 0.2f, "score >= 4 && name == \"Ann\"", "high", "low")
                       .Expression("high", 0.3f, "route = \"high\"")
                       .Jump("high-go", 0.4f, "ending")
                       .Expression("low", 0.5f, "route = \"low\"")
                       .Jump("low-go", 0.6f, "ending")
                       .Block("ending")
                       .Expression("final", 0.1f, "score = score * 10")
                       .Marker("the-end", 0.2f)
                       .Build();
    RegisterStoryRecords();
    auto image = BinarySerializer::Serialize(written);
    ASSERT_TRUE(image);
    auto provider = std::make_shared<Quillora::Testing::MemoryProvider>();
    provider->files["chapters/1.bin"] = *image;
    ResourceProvider::SetProvider(provider);

    Host::TestLoop loop(1.0f / 30.0f);
    auto root = Host::GameObject::Create("play");
    root->AddComponent<Engine>();
    EventLog log;
    auto* flow = Host::GameObject::Create("flow", root.get())->AddComponent<Quillora::Testing::FlowModule>();
    flow->log = &log;
    auto* rec = Host::GameObject::Create("rec", root.get())->AddComponent<Quillora::Testing::RecordingModule>();
    rec->log = &log;
    rec->claims = [](const Command& c) { return dynamic_cast<const MissingCommand*>(&c) != nullptr; };

    std::shared_ptr<Chapter> chapter;
    StoryDataLoader::LoadChapter("chapters/1.bin", [&](std::shared_ptr<Chapter> c) { chapter = std::move(c); });
    ASSERT_TRUE(chapter);
    bool ready = false;
    Engine::SetChapter(chapter, [&] {
        Engine::Variables()["name"] = "Ann";
        ASSERT_TRUE(Engine::HasId("intro"));
        Engine::Load("", [&] { ready = true; });
    });
    ASSERT_TRUE(ready);
    ASSERT_TRUE(loop.RunUntil([&] { return Engine::CurrentTimeline()->HasEvent("the-end") &&
                                            Engine::CurrentTimeline()->time >= 199; }, 200));
    loop.Step(5);

    std::vector<std::string> played;
    for (auto& e : log.Take())
        if (e != "rec:start") played.push_back(e);
    EXPECT_EQ(played, (std::vector<std::string>{
                          "rec:fire:intro-start", "exec:score = 3", "exec:score++", "jump:test",
                          "rec:fire:test-start", "cond:true", "exec:route = \"high\"", "jump:ending",
                          "exec:score = score * 10", "rec:fire:the-end"}));
    EXPECT_EQ(Engine::Variables()["score"], "40");
    EXPECT_EQ(Engine::Variables()["route"], "high");
    EXPECT_EQ(Engine::Variables().count("unreached"), 0u);

    // The same chapter resumed at the low branch's statement: the replay up to it runs no
    // statement twice, then play goes on from there.
    Engine::SetChapter(chapter);
    Engine::Variables()["score"] = "1";
    Engine::Load("low", nullptr);
    loop.Step(40);
    EXPECT_EQ(Engine::Variables()["route"], "low");
    EXPECT_EQ(Engine::Variables()["score"], "10");
    ResourceProvider::SetProvider(nullptr);
}

} // namespace
