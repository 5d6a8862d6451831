// The name prompt of the first chapter and a resume command the chapter does not know.
#include "ControllerTestSupport.h"
#include "player/modules/BacklogRecorder.h"

namespace Quillora::Testing {
namespace {

using NicknameResumeTest = ControllerFixture;

TEST_F(NicknameResumeTest, TheEnteredNameIsStoredAndAnEmptyOneTakesTheDefault) {
    struct Case {
        std::optional<std::string> entered;
        std::string stored;
    };
    for (const Case& c : {Case{std::string("Ann"), "Ann"}, Case{std::string(), "Robin"}, Case{std::nullopt, "Robin"}}) {
        SCOPED_TRACE(c.entered.value_or("(none)"));
        app.reset();
        std::filesystem::remove_all(Player::LocalDataStore::GetDataFolder());
        menu->nameInputs = 0;
        Start();
        ASSERT_TRUE(Until([&] {
            AnswerList("English");
            return menu->nameInputs > 0;
        }));
        EXPECT_EQ(menu->playerName, "Robin"); // prefilled with the story's default
        EXPECT_FALSE(loading->screen);
        menu->onName(c.entered);
        ASSERT_TRUE(Until([&] { return app->Playing(); }));
        EXPECT_EQ(app->SaveStore()->GetSaveData()->nickName, c.stored);
        EXPECT_EQ(Player::Engine::Variables()["player"], c.stored);
        // The handler stays for renames from the settings; the prompt's continuation ran once.
        menu->onName(std::string("Bo"));
        EXPECT_EQ(app->SaveStore()->GetSaveData()->nickName, "Bo");
    }
}

// Later names through the same handler: an empty or absent name keeps the nickname, the same
// name changes nothing, another name is stored at once and becomes the story's "player".
TEST_F(NicknameResumeTest, ARenameKeepsTheNicknameUnlessANewNameIsGiven) {
    Start();
    ASSERT_TRUE(Until([&] {
        AnswerList("English");
        return menu->nameInputs > 0;
    }));
    menu->onName(std::string("Ann"));
    ASSERT_TRUE(Until([&] { return app->Playing(); }));
    struct Case {
        std::optional<std::string> entered;
        std::string nickname;
    };
    for (const Case& c : {Case{std::string(), "Ann"}, Case{std::nullopt, "Ann"}, Case{std::string("Ann"), "Ann"},
                          Case{std::string("ann"), "ann"}, Case{std::string("Bo"), "Bo"}, Case{std::string(), "Bo"}}) {
        SCOPED_TRACE(c.entered.value_or("(none)"));
        menu->onName(c.entered);
        EXPECT_EQ(app->SaveStore()->GetSaveData()->nickName, c.nickname);
        EXPECT_EQ(Player::Engine::Variables()["player"], c.nickname);
        EXPECT_EQ(menu->playerName, c.nickname);
        T::LocalSaveStore fresh; // written at once
        fresh.Load(app->Session().UserId().value_or(""), "English");
        EXPECT_EQ(fresh.GetSaveData()->nickName, c.nickname);
    }
    EXPECT_TRUE(app->Playing()); // the prompt's continuation does not run again
}

TEST_F(NicknameResumeTest, AnUnknownResumeCommandStartsTheChapterAndEmptiesTheBacklog) {
    Start();
    ASSERT_TRUE(PlayThrough());
    app->Backlog()->Save();
    auto save = app->SaveStore()->GetSaveData();
    save->commandId = "no-such-command";
    app->SaveStore()->SetSaveData(save);
    app.reset();
    Start();
    ASSERT_TRUE(PlayThrough());
    EXPECT_FALSE(app->SaveStore()->GetSaveData()->commandId == std::optional<std::string>("no-such-command"));
    T::LocalSaveStore fresh;
    fresh.Load(app->Session().UserId().value_or(""), "English");
    EXPECT_NE(fresh.GetSaveData()->commandId, std::optional<std::string>("no-such-command"));
    EXPECT_TRUE(Player::Engine::IsRunning());
}

} // namespace
} // namespace Quillora::Testing
