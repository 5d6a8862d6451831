// The server session's progress operations and premium choices against the development server.
#include "SessionTestSupport.h"

#include "app/SaveDataJson.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace Quillora::Testing {
namespace {

using Player::Tellcore::ChapterEndBonus;
using Player::Tellcore::LocalProduct;
using Player::Tellcore::SaveDataJson;
using Vars = SaveData::Variables;

// Runs a logged-in session against the development server and checks how saves, chapter moves and
// purchases change both the session and the server's balances. The constructor logs in, so each
// test starts with the story known, but the premium products become available only with a Load.
// The helpers turn calls with callbacks into plain ones by waiting with Await until either
// callback has set a flag. Faults added to the server alter its answers to the calls whose code
// they name. The upload counter, language and products live in the session, so the order of calls
// within a test matters.
struct AppSessionProgressTest : SessionFixture {
    std::unique_ptr<AppSession> session = NewSession();
    AppSessionProgressTest() { LogIn(*session); }

    // The failure text, or empty once the upload landed.
    std::string Upload(std::shared_ptr<SaveData> save) {
        bool done = false;
        std::string error;
        session->SaveGameProgress(
            save,
            [&](std::shared_ptr<SaveData> s) {
                // Compares pointers, not contents: the session hands back the very object it was
                // given.
                EXPECT_EQ(s, save);
                done = true;
            },
            [&](std::string e) { error = e.empty() ? "(empty)" : e, done = true; });
        // The callbacks hold references to the locals above, so the function may not return before
        // one of them has run.
        Await(done);
        return error;
    }
    std::vector<LocalProduct> Products() {
        std::vector<LocalProduct> out;
        bool done = false;
        // The failure branch sets the flag too. Without that an error would leave Await waiting
        // for an answer that has already come.
        session->GetLocalProducts([&](auto p) { out = p, done = true; }, [&](auto e) { ADD_FAILURE() << e, done = true; });
        Await(done);
        return out;
    }
    // There is no failure callback: a record whose place is not in the story arrives as a null
    // save.
    std::shared_ptr<SaveData> Convert(Server::SaveRecord record, std::optional<std::string> nickname = "Nick") {
        bool done = false;
        std::shared_ptr<SaveData> out;
        session->ConvertSaveData(std::make_shared<Server::SaveRecord>(record), nickname, [&](auto s) { out = s, done = true; });
        Await(done);
        return out;
    }
};

TEST_F(AppSessionProgressTest, PlacesAndSavePoints) {
    // FindChapter counts from 0 and GetChapterNumbers from 1. Chapter c5 is the second of the
    // second episode, hence (1, 1), while c3 is the third of the first, hence (1, 3). That leaves
    // (0, 0) free to mean an unknown chapter.
    EXPECT_EQ(session->FindChapter("c5"), std::pair(1, 1));
    EXPECT_EQ(session->GetChapterNumbers("c3"), std::pair(1, 3));
    EXPECT_EQ(session->GetChapterNumbers("nope"), std::pair(0, 0));
    EXPECT_EQ(session->GetGlobalEpisodeId("c2"), 1);
    EXPECT_EQ(session->GetGlobalEpisodeId("c4"), 0); // the server lists one episode
    // A save point holds numbers in place of the save's names: "ep1" becomes story 1 and "c2"
    // chapter 2.
    auto point = session->MakeSavePoint(*MakeSave("ep1", "c2", "x", {{"a", "1"}}));
    EXPECT_EQ(point.storyId, 1);
    EXPECT_EQ(point.chapterId, 2);
    EXPECT_EQ(point.saveSlot, 1);
    EXPECT_EQ(point.commandId, 1);
    EXPECT_EQ(session->MakeSavePoint(SaveData{}).commandId, 2);
}

TEST_F(AppSessionProgressTest, FreshLoadThenUploadsCountOnAndLoadBack) {
    // An episode the story lacks loads the first one.
    auto save = Load(*session, "missing");
    ASSERT_TRUE(save);
    EXPECT_EQ(save->episodeId, "ep1");
    EXPECT_EQ(save->chapterId, "c1");
    // A save without a command stands at the start of its chapter.
    EXPECT_FALSE(save->commandId);
    EXPECT_EQ(session->UploadCounter(), 0);

    // The fourth argument holds the current variables and the last one the values the chapter
    // started with. They differ so that the load below shows which of them comes back.
    auto played = MakeSave("ep1", "c1", "cmd7", {{"score", "3"}}, Vars{{"score", "0"}});
    EXPECT_EQ(Upload(played), "");
    // Uploading the same save again counts as well: 0 + 1 + 1 = 2.
    EXPECT_EQ(Upload(played), "");
    EXPECT_EQ(session->UploadCounter(), 2);
    auto loaded = Load(*session);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->commandId, "cmd7");
    EXPECT_EQ(loaded->variables, (Vars{{"score", "3"}}));
    EXPECT_EQ(loaded->nickName, "Ann");
    // Loading takes the count over from the stored save and does not start again at 0, so the next
    // upload is number 3.
    EXPECT_EQ(session->UploadCounter(), 2);
    EXPECT_EQ(Upload(played), "");
    EXPECT_EQ(session->UploadCounter(), 3);

    // A save of another language is not used: a fresh save with the drama's nickname.
    session->SetLanguage("Deutsch", [] {}, [](auto) {});
    // Both callbacks of SetLanguage are empty, so there is no flag to await; the steps give the
    // request time to finish.
    for (int i = 0; i < 100; ++i) loop.Step();
    auto other = Load(*session);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->chapterId, "c1");
    EXPECT_FALSE(other->commandId);
    EXPECT_EQ(other->nickName, "Ann");
    EXPECT_EQ(session->UploadCounter(), 0);
}

TEST_F(AppSessionProgressTest, ServerSavesToSaveData) {
    // A case without a chapter expects no save at all, and its command and variables are then not
    // looked at.
    struct Case {
        const char* name;
        Server::SaveRecord record;
        std::optional<std::string> chapter, command;
        std::optional<Vars> vars;
    };
    auto json = [](const SaveData& s) { return SaveDataJson::Write(s); };
    // Where server and save disagree, the server's place wins: story 2, chapter 1 is c4, so
    // command "k" of c2 is dropped while the variables stay. Legacy data merges two tables,
    // writing 1.0 as "1", and for "b", present in both, the number 2.5 beats the text "x". Legacy
    // command 57 resumes at "r60" through the remap of c1. Command 91 lies past its end and c2 has
    // no remap, so both start their chapter afresh.
    std::vector<Case> cases = {
        {"place agrees", {.story_id = 1, .chapter_id = 2, .command_id = 5, .data = json(*MakeSave("ep1", "c2", "k", {{"v", "1"}}))},
         "c2", "k", Vars{{"v", "1"}}},
        {"server place wins", {.story_id = 2, .chapter_id = 1, .command_id = 5, .data = json(*MakeSave("ep1", "c2", "k", {{"v", "1"}}))},
         "c4", std::nullopt, Vars{{"v", "1"}}},
        {"legacy at the start", {.story_id = 1, .chapter_id = 1, .command_id = 1, .data = R"({"fvar":{"a":1.0,"b":2.5},"svar":{"b":"x","c":"y"}})"},
         "c1", std::nullopt, Vars{{"a", "1"}, {"b", "2.5"}, {"c", "y"}}},
        {"legacy resumes through the remap", {.story_id = 1, .chapter_id = 1, .command_id = 57, .data = R"({"svar":{"b":"x"}})"},
         "c1", "r60", Vars{{"b", "x"}}},
        {"legacy past the remap", {.story_id = 1, .chapter_id = 1, .command_id = 91, .data = ""}, "c1", std::nullopt, Vars{}},
        {"legacy without a remap file", {.story_id = 1, .chapter_id = 2, .command_id = 57, .data = "{}"}, "c2", std::nullopt, Vars{}},
        {"text that is no JSON", {.story_id = 1, .chapter_id = 3, .command_id = 0, .data = "{"}, "c3", std::nullopt, Vars{}},
        {"place outside the story", {.story_id = 3, .chapter_id = 1, .command_id = 0, .data = "{}"}, std::nullopt, std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        auto save = Convert(c.record);
        if (!c.chapter) {
            EXPECT_FALSE(save) << c.name;
            continue;
        }
        ASSERT_TRUE(save) << c.name;
        EXPECT_EQ(save->chapterId, c.chapter) << c.name;
        EXPECT_EQ(save->commandId, c.command) << c.name;
        // An empty table and no table are different values, so Vars{} demands a table with nothing
        // in it.
        EXPECT_EQ(save->variables, c.vars) << c.name;
    }
}

TEST_F(AppSessionProgressTest, ChapterEndNextJumpRestartAndReset) {
    // The loaded save is not needed, but the load brings the session into the state of a running
    // game, with the upload counter at 0 for the checks below.
    Load(*session);
    auto before = Balances();
    bool done = false;
    ChapterEndBonus bonus;
    PlayerStatus status;
    session->EndChapter(MakeSave("ep1", "c1", "end"), [&](ChapterEndBonus b, PlayerStatus s) { bonus = b, status = s, done = true; },
                        [&](auto e) { ADD_FAILURE() << e, done = true; });
    Await(done);
    EXPECT_EQ(bonus.ticket, 1);
    EXPECT_EQ(status.tickets, before.ticket + 1);
    // Ending a chapter uploads the save too, so the counter moves without a call to
    // SaveGameProgress.
    EXPECT_EQ(session->UploadCounter(), 1);

    // "v" has one value at the chapter's start and another at its end, so each move below reveals
    // which of the two tables it reads.
    auto current = MakeSave("ep1", "c1", "end", {{"v", "end"}}, Vars{{"v", "start"}});
    std::optional<PlayerStatus> st;
    auto next = Move([&](auto ok, auto fail) { session->NextChapter(current, ok, fail); }, nullptr, &st);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->chapterId, "c2");
    // The values at the end of c1 become the start values of c2, so a later restart of c2 has them
    // to go back to.
    EXPECT_EQ(next->variablesInit, (Vars{{"v", "end"}}));
    EXPECT_EQ(next->variables, (Vars{{"v", "end"}}));
    EXPECT_TRUE(st);
    EXPECT_EQ(session->UploadCounter(), 2);

    // A jump keeps the save's episode and starts from the chapter's start values.
    auto jumped = Move([&](auto ok, auto fail) { session->JumpToChapter("c4", current, ok, fail); });
    ASSERT_TRUE(jumped);
    EXPECT_EQ(jumped->episodeId, "ep1");
    EXPECT_EQ(jumped->chapterId, "c4");
    // "start" and not "end": a jump drops what was played in the current chapter.
    EXPECT_EQ(jumped->variables, (Vars{{"v", "start"}}));
    std::string error;
    EXPECT_FALSE(Move([&](auto ok, auto fail) { session->JumpToChapter("c9", current, ok, fail); }, &error));
    EXPECT_EQ(error, "Chapter c9 not found");

    // This save has no start values, so the restart answers with an empty table and "v" = "2" is
    // lost.
    auto restarted = Move([&](auto ok, auto fail) { session->RestartChapter(MakeSave("ep1", "c2", "x", {{"v", "2"}}), ok, fail); }, nullptr, &st);
    ASSERT_TRUE(restarted);
    EXPECT_EQ(restarted->chapterId, "c2");
    EXPECT_FALSE(restarted->commandId);
    EXPECT_EQ(restarted->variables, Vars{});
    EXPECT_TRUE(st);

    // Refused on the story's first chapter: the episode is reset instead and no status comes.
    dev->AddFault({.code = "050009", .times = 2, .xStatus = 2});
    auto reset = Move([&](auto ok, auto fail) { session->RestartChapter(MakeSave("ep1", "c1", "x"), ok, fail); }, nullptr, &st);
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->chapterId, "c1");
    // The reset save has no table at all, unlike the empty one after the successful restart above.
    EXPECT_FALSE(reset->variables);
    // The successful restart had filled st, so this also relies on Move clearing it first.
    EXPECT_FALSE(st);
    // On any other chapter the server's text.
    error.clear();
    EXPECT_FALSE(Move([&](auto ok, auto fail) { session->RestartChapter(MakeSave("ep1", "c2", "x"), ok, fail); }, &error));
    EXPECT_EQ(error, "X_RESPONSE_STATUS: ServerError");
}

TEST_F(AppSessionProgressTest, MoveWhoseUploadFailsAnswersTheFailure) {
    auto current = MakeSave("ep1", "c1", "end");
    dev->AddFault({.code = "050004", .xStatus = 2});
    std::string error;
    EXPECT_FALSE(Move([&](auto ok, auto fail) { session->NextChapter(current, ok, fail); }, &error));
    EXPECT_EQ(error, "X_RESPONSE_STATUS: ServerError");
    // A failed move leaves the caller's save where it was, so the same object can be used for
    // another attempt.
    EXPECT_EQ(current->chapterId, "c1");
}

TEST_F(AppSessionProgressTest, PurchasesOfPremiumChoices) {
    // This check has to come before the load, which is what makes the products available.
    EXPECT_EQ(Fails([&](auto fail) { session->GetLocalProducts([](auto) {}, fail); }), AppSession::NoLocalProducts);
    Load(*session);
    auto products = Products();
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0].id, "premium.dress");
    EXPECT_EQ(products[0].rubyPrice, 20);
    EXPECT_EQ(products[0].purchased, 0);
    // A missing id and an id that no product has are told apart by their errors.
    EXPECT_EQ(Fails([&](auto fail) { session->RequestLocalPurchase(std::nullopt, 1, [](auto, auto) {}, fail); }),
              AppSession::InvalidLocalProduct);
    EXPECT_EQ(Fails([&](auto fail) { session->RequestLocalPurchase("premium.none", 1, [](auto, auto) {}, fail); }),
              AppSession::LocalProductNotFound);
    auto before = Balances();
    bool done = false;
    PlayerStatus status;
    session->RequestLocalPurchase("premium.dress", 1, [&](auto p, PlayerStatus s) { products = p, status = s, done = true; },
                                  [&](auto e) { ADD_FAILURE() << e, done = true; });
    Await(done);
    EXPECT_EQ(products[0].purchased, 1);
    EXPECT_EQ(status.rubies, before.ruby - 20);
    // Asks the session again, to show that the purchase was kept and not only reported in the
    // callback's list.
    EXPECT_EQ(Products()[0].purchased, 1);
}

// The server commits and the connection closes before the answer: the transport repeats the
// call with the same request id and the server answers from what it kept.
TEST_F(AppSessionProgressTest, RepeatedCallsAfterALostAnswerApplyOnce) {
    Load(*session);
    auto before = Balances();
    // One fault for each of the three calls below. With carryOut the server does the work before
    // the connection closes, so a repeat applied as a new call would charge or pay twice.
    for (const char* code : {"080002", "060004", "050017"}) dev->AddFault({.code = code, .closeConnection = true, .carryOut = true});

    bool done = false;
    std::vector<LocalProduct> products;
    session->RequestLocalPurchase("premium.dress", 1, [&](auto p, auto) { products = p, done = true; },
                                  [&](auto e) { ADD_FAILURE() << e, done = true; });
    Await(done);
    // The flag is shared by all three calls. Left true, it would let Await return before the
    // exchange was answered.
    done = false;
    PlayerStatus status;
    session->RequestExchange("0", [&](PlayerStatus s) { status = s, done = true; }, [&](auto e) { ADD_FAILURE() << e, done = true; });
    Await(done);
    done = false;
    ChapterEndBonus bonus;
    session->EndChapter(MakeSave("ep1", "c1", "end"), [&](ChapterEndBonus b, auto) { bonus = b, done = true; },
                        [&](auto e) { ADD_FAILURE() << e, done = true; });
    Await(done);

    auto after = Balances();
    // One purchase (20), one exchange (10 rubies for 5 tickets), one chapter bonus (1 ticket).
    EXPECT_EQ(after.ruby, before.ruby - 20 - 10);
    // 5 tickets from the exchange and 1 from the chapter make 6; a bonus applied twice would give
    // 7.
    EXPECT_EQ(after.ticket, before.ticket + 5 + 1);
    // The exchange's status already shows the final rubies, because the chapter end after it pays
    // only tickets.
    EXPECT_EQ(status.rubies, after.ruby + 0);
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0].purchased, 1);
    EXPECT_EQ(bonus.ticket, 1);
    // Counts the server's own rows, which would show a second purchase.
    EXPECT_EQ(dev->CountRows("purchases", User), 1);
}

TEST_F(AppSessionProgressTest, RefusedPurchaseMovesNothing) {
    Load(*session);
    auto before = Balances();
    dev->AddFault({.code = "080002", .xStatus = 2});
    EXPECT_EQ(Fails([&](auto fail) { session->RequestLocalPurchase("premium.dress", 1, [](auto, auto) { ADD_FAILURE(); }, fail); }),
              "X_RESPONSE_STATUS: ServerError");
    EXPECT_EQ(Balances().ruby, before.ruby);
    // The product count is checked besides the balance, as a refused purchase must leave both
    // alone.
    EXPECT_EQ(Products()[0].purchased, 0);
}

// The server goes away mid-chapter: uploads fail with the transport's text and the counter goes
// on; once it is back the next upload lands and loads back.
TEST_F(AppSessionProgressTest, OfflineUploadsFailThenTheNextOneLands) {
    Load(*session);
    dev->Suspend();
    std::string error = Upload(MakeSave("ep1", "c1", "offline"));
    EXPECT_FALSE(error.empty());
    // Upload returns "(empty)" for a failure without text, so this demands a real message from the
    // transport.
    EXPECT_NE(error, "(empty)");
    dev->Resume();
    EXPECT_EQ(Upload(MakeSave("ep1", "c1", "online", {{"k", "v"}})), "");
    // The failed upload used up number 1, so the one that landed is number 2.
    EXPECT_EQ(session->UploadCounter(), 2);
    auto loaded = Load(*session);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->commandId, "online");
    // The server received a single upload, yet the load gives 2: the number travels with the save
    // and is not a count of arrivals.
    EXPECT_EQ(session->UploadCounter(), 2);
}

} // namespace
} // namespace Quillora::Testing
