// Checkpoints of the play controller on the headless loop: a chapter played with taps and choices
// and stopped at random points resumes, in a fresh engine from the stored save, with the variables
// and at the command that playing straight through had there.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "AppTestSupport.h"
#include "app/LocalSaveStore.h"
#include "app/PlayController.h"
#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "player/engine/Engine.h"
#include "player/modules/Content.h"
#include "player/modules/TextBoxView.h"
#include "support/StoryBuilder.h"

namespace Quillora::Testing {
namespace {

using namespace Player;
using namespace Player::Tellcore;
using Vars = SaveData::Variables;

// Records each line shown, with the live variables and the checkpoint the save stood at then.
struct View : TextBoxView {
    LocalSaveStore* store = nullptr;
    bool complete = true;
    struct Line {
        std::string text;
        Vars variables;
        std::optional<std::string> checkpoint;
    };
    std::vector<Line> lines;
    struct Question {
        std::string text;
        std::function<void()> onSelected;
    };
    std::vector<Question> questions;

    void SetBoxVisible(bool) override {}
    void SetText(const std::string&, const std::string& text) override {
        complete = false;
        Vars vars;
        for (const auto& [k, v] : Engine::Variables()) vars[k] = v;
        std::optional<std::string> at;
        if (store && store->GetSaveData()) at = store->GetSaveData()->commandId;
        lines.push_back({text, std::move(vars), at});
    }
    void SetBackgroundAlpha(float) override {}
    void CompleteText() override { complete = true; }
    bool IsTextComplete() override { return complete; }
    void SetAutoIndicator(bool) override {}
    void SetReadyIndicator(bool) override {}
    void ClearQuestions() override { questions.clear(); }
    void AddQuestion(const std::string& text, const std::string&, std::function<void()> onSelected) override {
        questions.push_back({text, std::move(onSelected)});
    }
    void CloseModals() override {}
    void ShowModal(const std::string&, const std::string&, std::function<void()>) override {}
    void ShowYesNoModal(const std::string&, const std::string&, std::function<void()>, std::function<void()>) override {}
};

std::shared_ptr<Chapter> TheChapter() {
    return Story("ch")
        .Block("A")
        .Content("l1", 0, "Ann", "One")
        .Expression("e1", 0.5f, "score = score + 1")
        .Content("l2", 1, "Ann", "Two")
        .Expression("e2", 1.5f, "score = score + 10")
        .Choice("go", 2, "Go", "B")
        .Choice("stay", 2, "Stay", "C")
        .Block("B")
        .Expression("eb", 0, "path = 1")
        .Content("l3", 0.5f, "Bo", "Three")
        .Expression("e3", 1, "score = score * 2")
        .Content("l4", 1.5f, "Bo", "Four")
        .Expression("e4", 2, "score = score + 100")
        .Content("l5", 2.5f, "Bo", "Five")
        .Marker("endB", 3)
        .Block("C")
        .Expression("ec", 0, "path = 2")
        .Content("l6", 0.5f, "Cy", "Six")
        .Expression("e5", 1, "score = score - 3")
        .Content("l7", 1.5f, "Cy", "Seven")
        .Marker("endC", 2)
        .Build();
}

struct CheckpointResumeTest : testing::Test {
    Host::TestLoop loop{0.1f};
    std::shared_ptr<View> view = std::make_shared<View>();

    CheckpointResumeTest() {
        ClearAppFiles();
        Host::Screen::SetSize(800, 600);
        Content::SetView(view);
    }
    ~CheckpointResumeTest() override {
        Content::SetView(nullptr);
        Content::SetListener(nullptr);
    }

    struct Play {
        std::shared_ptr<Host::GameObject> root = Host::GameObject::Create("play");
        Engine* engine = root->AddComponent<Engine>();
        Content* content = Host::GameObject::Create("content", root.get())->AddComponent<Content>();
        ~Play() { root->DestroyImmediate(); }
    };

    // Plays from the store's save with taps every third frame and the given choices; stops after
    // maxFrames. The store ticks every frame as the app's loop does.
    void Run(LocalSaveStore& store, std::mt19937& choices, int maxFrames) {
        Play play;
        PlayController controller(nullptr, PlayUI{});
        PlayController::Context c;
        c.save = &store;
        controller.Init(std::move(c));
        view->store = &store;
        std::shared_ptr<SaveData> save = store.GetSaveData();
        Engine::Variables().clear();
        if (save->variables)
            for (const auto& [k, v] : *save->variables) Engine::Variables()[k] = v;
        if (!Engine::Variables().contains("score")) Engine::Variables()["score"] = "0";
        Engine::SetChapter(TheChapter());
        Engine::Load(save->commandId.value_or("A"));
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (!view->questions.empty()) {
                auto pick = view->questions[choices() % view->questions.size()].onSelected;
                pick();
            } else if (frame % 3 == 0) {
                loop.Tap({400, 300});
            }
            loop.Step();
            store.Tick(loop.StepSize());
        }
        view->store = nullptr;
    }

    LocalSaveStore FreshStore() {
        LocalSaveStore store;
        store.Load("me", "en");
        auto save = std::make_shared<SaveData>();
        save->episodeId = "ep1";
        save->chapterId = "ch";
        save->variables = Vars{};
        store.SetSaveData(save);
        return store;
    }
};

TEST_F(CheckpointResumeTest, AStopAnywhereResumesWhereStraightPlayWas) {
    std::mt19937 stops(7);
    int compared = 0, resumedInside = 0;
    for (int round = 0; round < 30; ++round) {
        unsigned seed = 100 + round;
        // Straight through: the line shown after each checkpoint, with the variables then.
        std::map<std::optional<std::string>, View::Line> straight;
        {
            ClearAppFiles();
            LocalSaveStore store = FreshStore();
            std::mt19937 choices(seed);
            view->lines.clear();
            Run(store, choices, 150);
            ASSERT_GE(view->lines.size(), 4u);
            for (const auto& line : view->lines) straight.emplace(line.checkpoint, line);
        }
        // The same play, stopped at a random frame: the stored save resumes in a fresh engine.
        ClearAppFiles();
        {
            LocalSaveStore store = FreshStore();
            std::mt19937 choices(seed);
            Run(store, choices, static_cast<int>(stops() % 45) + 1);
        }
        LocalSaveStore reopened;
        reopened.Load("me", "en");
        ASSERT_TRUE(reopened.GetSaveData());
        std::optional<std::string> at = reopened.GetSaveData()->commandId;
        auto expected = straight.find(at);
        if (expected == straight.end()) continue; // stopped after the last line: nothing more to show
        if (at) ++resumedInside;
        view->lines.clear();
        std::mt19937 none(seed);
        Run(reopened, none, 3);
        ASSERT_FALSE(view->lines.empty()) << "round " << round << " at " << at.value_or("(start)");
        const View::Line& first = view->lines.front();
        EXPECT_EQ(first.text, expected->second.text) << "round " << round << " at " << at.value_or("(start)");
        Vars got = first.variables, want = expected->second.variables;
        got.erase("player");
        want.erase("player");
        EXPECT_EQ(got, want) << "round " << round << " at " << at.value_or("(start)");
        ++compared;
    }
    EXPECT_GT(compared, 22);
    EXPECT_GT(resumedInside, 12); // most stops fall after a checkpoint, not at the chapter start
}

} // namespace
} // namespace Quillora::Testing
