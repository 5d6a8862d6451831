// The facade against the development content server on loopback, frame by frame on the test loop.
#include <gtest/gtest.h>

// Faults are written with designated initializers that leave the other members at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <chrono>
#include <fstream>
#include <map>
#include <span>
#include <thread>

#include "download/RemoteDataProvider.h"
#include "host/core/TestLoop.h"
#include "host/net/WebRequest.h"
#include "server/ApiHttpClient.h"
#include "server/ApiTestBytes.h"
#include "server/ServerApi.h"
#include "support/TempDir.h"
#include "tools/devserver/DevServer.h"

namespace {

using namespace Quillora::Server;
using Quillora::DevServer::DevServer;
using Quillora::DevServer::Fault;
using Quillora::Testing::TempDir;

// Real ServerApi calls go over HTTP to a DevServer running in the same process on a temporary
// folder, and the tests check both the decoded answers and the rows and balances the server holds.
// The fixture writes content, starts the server and then connects a client; Run steps the loop
// until one of the call's callbacks arrives. Restart swaps the server but keeps its database, and
// a new Connect has to follow it before the next call. Faults are added on the server object and
// stay in force until used up or cleared. The fake analytics queue is shared with the client, so a
// test can see what was acknowledged or switched off.
struct Queue : ServerApi::IAnalyticsQueue {
    std::string json;
    std::vector<std::string> acknowledged;
    int disabled = 0;
    bool HasData() override { return !json.empty(); }
    std::string GetJson() override { return json; }
    // A missing list acknowledges nothing but still empties the queue, and an entry without a
    // value is kept as an empty text, so the number of entries is not lost.
    void Acknowledge(const ApiList<ApiText>& ids) override {
        if (ids)
            for (const auto& id : *ids) acknowledged.push_back(id.value_or(""));
        // Without this HasData would stay true and the next request would offer the same events
        // again.
        json.clear();
    }
    void Disable() override { ++disabled; }
};

// Both callbacks are counted instead of flagged, so a call that answers twice, or both succeeds
// and fails, is noticed. The response stays null unless the success callback delivered one.
template <class R>
struct Outcome {
    std::shared_ptr<R> response;
    int results = 0, failures = 0;
    std::string error;
};

// The folder is declared first and so destroyed last, after the server and client that work with
// files inside it.
struct DevServerTest : testing::Test {
    TempDir dir{"devserver"};
    std::unique_ptr<DevServer> dev;
    Host::TestLoop loop;
    std::shared_ptr<Queue> queue = std::make_shared<Queue>();
    std::unique_ptr<ServerApi> api;

    // The content has to be on disk before Start, because the server examines it while starting.
    // Each temporary stream closes at the end of its statement, so the bytes are written by then.
    DevServerTest() {
        ApiHttpClient::ResetSharedQueue();
        std::filesystem::create_directories(dir.Path() / "content/audio");
        std::ofstream(dir.Path() / "content/drama.bin") << "drama data";
        std::ofstream(dir.Path() / "content/audio/bell.wav") << std::string(3000, 'w');
        Start();
        Connect("reader", "pa ss");
    }
    // The client goes first, then its idle connections, then the server they lead to. The shared
    // queue is static to ApiHttpClient and would otherwise carry over into the next test.
    ~DevServerTest() override {
        api.reset();
        Host::WebRequest::CloseIdleConnections();
        dev.reset();
        ApiHttpClient::ResetSharedQueue();
    }
    void Start() {
        DevServer::Settings s;
        // The path is the same at each Start, which is what lets balances, saves and purchases
        // outlive a Restart within one test; the folder differs from fixture to fixture.
        s.database = dir / "store.sqlite";
        s.contentFolder = dir / "content";
        s.passwordIterations = 1000; // quick under the sanitizers
        dev = std::make_unique<DevServer>(s);
    }
    // Afterwards there is a server but no client. Run dereferences the client, so call Connect
    // first; questions put directly to the server object work at once.
    void Restart() {
        api.reset();
        Host::WebRequest::CloseIdleConnections();
        dev.reset();
        ApiHttpClient::ResetSharedQueue();
        Start();
    }
    // The addresses are read from the running server, so this comes after Start. A wrong password
    // is not noticed here but in the first call that needs a token.
    void Connect(const std::string& user, const std::string& password) {
        api = std::make_unique<ServerApi>("com.quillora.sample", dev->BaseUrl() + "/api", dev->BaseUrl() + "/token",
                                          "client", "secret", user, password, "1.0", queue,
                                          ServerApi::AppVariant::Variant0);
    }

    // One facade call, stepped until a callback ran and a little after, so a second would show.
    template <class Api, class Call>
    Outcome<typename Api::Response> Run(Call call, int callbacks = 1) {
        Outcome<typename Api::Response> out;
        call(
            *api,
            [&](std::shared_ptr<typename Api::Response> r) {
                ++out.results;
                out.response = std::move(r);
            },
            [&](std::string e) {
                ++out.failures;
                out.error = std::move(e);
            });
        // The sleep gives the request real time to travel. With a callback expected, the wait is
        // at least 6000 times 200 microseconds, or 1.2 seconds, before giving up; with none
        // expected, 200 frames or about 40 milliseconds are enough. Either wait ends early when a
        // callback comes.
        for (int frame = 0; frame < (callbacks ? 6000 : 200) && out.results + out.failures == 0; ++frame) {
            loop.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        for (int frame = 0; frame < 10; ++frame) {
            loop.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // With callbacks set to 0 this demands silence, so an unexpected answer fails the test as
        // much as a missing one does.
        EXPECT_EQ(out.results + out.failures, callbacks);
        return out;
    }
    // A failed login is recorded here but the null response is still returned, so callers assert
    // on it before reading its members.
    std::shared_ptr<LoginApi::Response> Login() {
        auto out = Run<LoginApi>([](ServerApi& s, auto ok, auto fail) {
            s.Login("acct", "com.quillora.sample", std::nullopt, "0", "dev", "DE", ok, fail);
        });
        EXPECT_TRUE(out.response) << out.error;
        return out.response;
    }
    // Null stands for a failed call and is not itself a test failure, which lets the tests also
    // demand that a status call fails.
    std::shared_ptr<UserStatus> Status() {
        auto out = Run<UserStatusApi>([](ServerApi& s, auto ok, auto fail) { s.GetUserStatus(ok, fail); });
        return out.response ? out.response->userStatus : nullptr;
    }
};

TEST_F(DevServerTest, LoginMakesTheAccountAcknowledgesAnalyticsAndGreetsOnce) {
    queue->json = R"([{"id":"ev1","name":"start"},{"id":"ev2"}])";
    auto first = Login();
    ASSERT_TRUE(first && first->loginBonus && first->userStatus && first->drama);
    EXPECT_TRUE(first->loginBonus->isNewUser);
    // The ids come from the server's answer, so both events of the batch were read there, although
    // the batch is stored as a single row.
    EXPECT_EQ(queue->acknowledged, (std::vector<std::string>{"ev1", "ev2"}));
    EXPECT_EQ(first->userStatus->ticket, 5 + 3) << "a new account's tickets and the day's login bonus";
    ASSERT_TRUE(first->drama->manifest_list && first->drama->manifest_list->size() == 1);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the address begins with this prefix.
    EXPECT_EQ((*first->drama->manifest_list)[0]->url->rfind(dev->BaseUrl() + "/files/", 0), 0u);
    EXPECT_EQ(first->languages->size(), 2u);
    EXPECT_EQ(first->shopProducts->size(), 3u);
    EXPECT_EQ(first->exchangeItems->size(), 2u);
    EXPECT_EQ(first->constants->at("constants_version"), "1");
    EXPECT_EQ(dev->CountRows("analytics", "reader"), 1);

    auto again = Login();
    ASSERT_TRUE(again && again->loginBonus);
    EXPECT_FALSE(again->loginBonus->isNewUser);
    EXPECT_EQ(again->loginBonus->bonus->ticket, 0) << "the login bonus comes once a day";
    // The first login emptied the queue, so this one carries no events. The list has to be present
    // and empty; an absent list would not compare equal.
    EXPECT_EQ(again->acknowledged, std::vector<ApiText>{});
}

// A built story's tree: the manifest and every file under "files/" by its MD5, served as it
// stands, one server episode per manifest episode; a file not named by its MD5, or one the
// manifest lists and the tree lacks, stops the start.
TEST_F(DevServerTest, ABuiltContentTreeIsServedAsItStands) {
    auto md5 = [](const std::string& text) {
        return Quillora::Player::RemoteDataProvider::Md5Hex(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    };
    std::string drama = "drama bytes", scene = "scene bytes";
    // Three episode elements, one of them empty and one with empty chapters, show that the server
    // counts episodes and not their contents: the third gets id 3.
    std::string xml = "<manifest data=\"drama.bin\"><episodes><episode><assets><asset hash=\"" + md5(drama) +
                      "\" path=\"drama.bin\"/></assets></episode><episode/><episode><chapters/></episode></episodes></manifest>";
    auto content = dir.Path() / "content";
    std::filesystem::remove_all(content);
    std::filesystem::create_directories(content / "files");
    std::ofstream(content / "manifest.xml") << xml;
    // The manifest is stored under its own hash too, since the login's manifest list names it by
    // that hash. The scene file is in the tree without being listed in the manifest.
    for (const auto& file : {drama, scene, xml}) std::ofstream(content / "files" / md5(file)) << file;
    Restart();
    Connect("reader", "pa ss");
    auto login = Login();
    ASSERT_TRUE(login && login->drama && login->drama->manifest_list && login->drama->episode_list);
    EXPECT_EQ((*login->drama->manifest_list)[0]->hash, md5(xml));
    ASSERT_EQ(login->drama->episode_list->size(), 3u);
    EXPECT_EQ((*login->drama->episode_list)[2]->episode_id, 3);
    auto files = Run<ResourcesListApi>([&](ServerApi& s, auto ok, auto fail) {
        // A hash the tree does not have is left out of the answer and does not fail the call, so
        // two hashes asked for give one entry.
        s.DownloadResourcesList(1, "pkg", std::vector<ApiText>{md5(scene), md5("not there")}, ok, fail);
    });
    ASSERT_TRUE(files.response && files.response->resources && files.response->resources->size() == 1u);
    const auto& entry = *(*files.response->resources)[0];
    EXPECT_EQ(entry.url, dev->BaseUrl() + "/files/" + md5(scene));
    // The scene file has 11 bytes, which round up to 1.
    EXPECT_EQ(entry.size, 1) << "kilobytes, rounded up";

    // The teardown is written out here because the coming Start is meant to throw, and Restart
    // would include it.
    api.reset();
    Host::WebRequest::CloseIdleConnections();
    dev.reset();
    std::filesystem::remove(content / "files" / md5(drama));
    EXPECT_THROW(Start(), std::runtime_error) << "a file the manifest lists is missing";
    // The missing file is put back and a normal Start proves the tree is accepted again, so the
    // next refusal can only come from the file added after it.
    std::ofstream(content / "files" / md5(drama)) << drama;
    Start();
    dev.reset();
    // The name is the hash of "other" while the content is "changed". No manifest entry mentions
    // it, so the check covers the files in the folder and not just the listed ones.
    std::ofstream(content / "files" / md5("other")) << "changed";
    EXPECT_THROW(Start(), std::runtime_error) << "a file is not named by its MD5";
}

TEST_F(DevServerTest, EveryEndpointThroughTheFacade) {
    ASSERT_TRUE(Login());
    auto status = Status();
    ASSERT_TRUE(status);
    // The later balance checks build on these two values, and each call adds to the state left by
    // the ones before. Moving, adding or removing a call that earns or spends changes the sums
    // further down.
    const std::int32_t ruby = status->ruby, tickets = status->ticket;

    // Languages and texts.
    auto languages = Run<LanguageListApi>([](ServerApi& s, auto ok, auto fail) { s.DownloadLanguageList("pkg", ok, fail); });
    ASSERT_TRUE(languages.response && languages.response->languages);
    auto texts = Run<I18nApi>([](ServerApi& s, auto ok, auto fail) { s.RequestI18N(2, ok, fail); });
    ASSERT_TRUE(texts.response && texts.response->texts && texts.response->texts->i18n);
    bool shop = false;
    for (const auto& entry : *texts.response->texts->i18n) shop = shop || (entry->key == "menu.shop" && entry->text == "Laden");
    EXPECT_TRUE(shop);
    // This stays with the account: the save made below comes back with language 2, although the
    // save call passes no language.
    auto set = Run<SetLanguageApi>([](ServerApi& s, auto ok, auto fail) { s.SetLanguage(2, ok, fail); });
    EXPECT_EQ(set.response->userStatus->lang, 2);

    // Content lists: only the files whose hashes were asked for.
    auto drama = Run<DramaInfoApi>([](ServerApi& s, auto ok, auto fail) { s.GetDramaInfo(1, ok, fail); });
    std::string hash = *(*drama.response->drama->manifest_list)[0]->hash;
    auto files = Run<ResourcesListApi>([&](ServerApi& s, auto ok, auto fail) {
        s.DownloadResourcesList(1, "pkg", std::vector<ApiText>{hash, "0123"}, ok, fail);
    });
    ASSERT_TRUE(files.response && files.response->resources);
    ASSERT_EQ(files.response->resources->size(), 1u);
    EXPECT_EQ((*files.response->resources)[0]->hash, hash);
    auto manifests = Run<ManifestListApi>([](ServerApi& s, auto ok, auto fail) { s.GetManifestList(1, 1, ok, fail); });
    EXPECT_EQ((*manifests.response->manifests)[0]->hash, hash);
    auto search = Run<DramaSearchApi>([](ServerApi& s, auto ok, auto fail) { s.SearchDramas("cont", ok, fail); });
    EXPECT_EQ(search.response->hits->size(), 1u);
    auto url = Run<AppUrlApi>([](ServerApi& s, auto ok, auto fail) { s.GetAppUrl("pkg", ok, fail); });
    EXPECT_TRUE(url.response->app->url);

    // Progress: save, load, end, restart, jump.
    ServerApi::SavePoint point{1, 1, 1, 2, 7, 1, R"({"vars":{}})"};
    auto saved = Run<SaveGameProgressApi>([&](ServerApi& s, auto ok, auto fail) { s.SaveGameProgress(point, "Mia", 0.5f, 1, ok, fail); });
    EXPECT_TRUE(saved.response);
    auto load = Run<LoadGameProgressApi>([](ServerApi& s, auto ok, auto fail) { s.LoadGameProgress(1, 1, 2, 1, ok, fail); });
    ASSERT_TRUE(load.response && load.response->saves && load.response->saves->size() == 1);
    const SaveRecord& save = *(*load.response->saves)[0];
    EXPECT_EQ(save.chapter_id, 2);
    EXPECT_EQ(save.point, 1);
    EXPECT_EQ(save.command_id, 7);
    EXPECT_EQ(save.language_id, 2);
    EXPECT_EQ(save.data, point.data);
    EXPECT_EQ((*load.response->nicknames)[0]->nickname, "Mia");
    EXPECT_EQ(load.response->products->size(), 2u);
    EXPECT_TRUE(load.response->dailyBonus->available);
    auto end = Run<EndChapterApi>([&](ServerApi& s, auto ok, auto fail) { s.EndChapter(point, ok, fail); });
    EXPECT_EQ(end.response->bonus->bonus->ticket, 1);
    auto restart = Run<RestartChapterApi>([](ServerApi& s, auto ok, auto fail) { s.RestartChapter(1, 1, 2, 1, ok, fail); });
    // Restarting a chapter keeps the save record but drops its data, while restarting the episode
    // further down removes the row itself.
    EXPECT_FALSE((*restart.response->saves)[0]->data);
    auto jump = Run<JumpToChapterApi>([](ServerApi& s, auto ok, auto fail) { s.JumpToChapter(1, 1, 3, 1, ok, fail); });
    EXPECT_EQ((*jump.response->saves)[0]->chapter_id, 3);
    auto saves = Run<LoadSavesApi>([](ServerApi& s, auto ok, auto fail) { s.LoadSaves(1, 1, 3, 1, ok, fail); });
    EXPECT_EQ(saves.response->saves->size(), 1u);
    // The outcome is not read, but Run still checks that exactly one callback came; the row count
    // after it shows the effect.
    Run<RestartEpisodeApi>([](ServerApi& s, auto ok, auto fail) { s.RestartEpisode(1, 1, 1, ok, fail); });
    EXPECT_EQ(dev->CountRows("saves", "reader"), 0);

    // Shop: a purchase, an exchange and a pack.
    auto bought = Run<LocalPurchaseApi>([](ServerApi& s, auto ok, auto fail) {
        s.RequestLocalPurchase("premium.dress", 1, 1, 1, 1, ok, fail);
    });
    ASSERT_TRUE(bought.response && bought.response->products);
    EXPECT_EQ((*bought.response->products)[0]->purchased_count, 1);
    EXPECT_EQ(bought.response->userStatus->ruby, ruby + 5 - 20) << "the daily bonus, then the price";
    auto exchanged = Run<ExchangeApi>([](ServerApi& s, auto ok, auto fail) { s.Exchange(1, 5, AssetGroup::Ruby, 10, ok, fail); });
    // A new account has 8 tickets after login. The chapter's end adds 1 and the exchange 5, giving
    // 14, and the pack below brings it to 25.
    EXPECT_EQ(exchanged.response->userStatus->ticket, tickets + 1 + 5);
    auto pack = Run<ShopProductApi>([](ServerApi& s, auto ok, auto fail) { s.BuyShopProduct(3, ok, fail); });
    EXPECT_EQ(pack.response->userStatus->ticket, tickets + 1 + 5 + 11);
    auto catalog = Run<ShopCatalogApi>([](ServerApi& s, auto ok, auto fail) { s.GetShopCatalog(ok, fail); });
    EXPECT_TRUE((*catalog.response->products)[1]->highlighted);

    // Bonuses and the mini-game: a second ask before the timer runs out is no grant.
    auto video = Run<VideoBonusApi>([](ServerApi& s, auto ok, auto fail) { s.RequestVideoBonus(ok, fail); });
    EXPECT_TRUE(video.response->granted);
    // The refusal is a normal answer with granted set to false, not a failure, so the success
    // callback runs and the status can carry the time stamp.
    auto videoAgain = Run<VideoBonusApi>([](ServerApi& s, auto ok, auto fail) { s.RequestVideoBonus(ok, fail); });
    EXPECT_FALSE(videoAgain.response->granted);
    EXPECT_GT(videoAgain.response->userStatus->video_bonus_time_stamp, 0);
    auto refill = Run<TicketRefillApi>([](ServerApi& s, auto ok, auto fail) { s.RequestTicketRefill(ok, fail); });
    EXPECT_TRUE(refill.response->granted);
    auto spin = Run<MinigameStartApi>([](ServerApi& s, auto ok, auto fail) { s.RequestMinigameStart(ok, fail); });
    ASSERT_TRUE(spin.response && spin.response->state);
    // The prize is checked only as a range from 1 to 5, since the test does not fix the outcome of
    // a spin.
    EXPECT_GE(spin.response->state->prize, 1);
    EXPECT_LE(spin.response->state->prize, 5);
    auto ad = Run<MinigameAdBonusApi>([](ServerApi& s, auto ok, auto fail) { s.RequestMinigameAdBonus(ok, fail); });
    EXPECT_EQ(ad.response->reward->point, 5);

    // The rest.
    EXPECT_TRUE(Run<AssetNumApi>([](ServerApi& s, auto ok, auto fail) { s.SendAssetNum(3, 10, ok, fail); }).response->userStatus);
    EXPECT_TRUE(Run<Misc012001Api>([](ServerApi& s, auto ok, auto fail) { s.SendMisc012001(ok, fail); }).response);
    EXPECT_TRUE(Run<Misc012002Api>([](ServerApi& s, auto ok, auto fail) { s.SendMisc012002(ok, fail); }).response->userStatus);
    EXPECT_EQ(Run<IdListApi>([](ServerApi& s, auto ok, auto fail) { s.GetIdList(ok, fail); }).response->ids,
              (std::vector<ApiText>{"1"}));
    Run<LogReportApi>([](ServerApi& s, auto ok, auto fail) { s.ReportLog("boom", "Error", "at x", ok, fail); });
    Run<EventLogApi>([](ServerApi& s, auto ok, auto fail) { s.LogEvent(1, 1, 1, "seen", std::nullopt, ok, fail); });
    EXPECT_EQ(dev->CountRows("reports", "reader"), 1 + 2);
}

TEST_F(DevServerTest, RefusedCommandsRollBackTheWholeRequest) {
    ASSERT_TRUE(Login());
    auto before = dev->BalancesOf("reader");
    // Too few rubies: the purchase command is refused, so nothing of the request is kept.
    for (int i = 0; i < 5; ++i)
        Run<LocalPurchaseApi>([](ServerApi& s, auto ok, auto fail) { s.RequestLocalPurchase("premium.route", 1, 1, 1, 2, ok, fail); });
    // The loop does not look at its outcomes, because its job is to spend rubies until the price
    // can no longer be paid. The balance is taken here, so that the next purchase is the one that
    // must be refused.
    auto after = dev->BalancesOf("reader");
    auto refused = Run<LocalPurchaseApi>([](ServerApi& s, auto ok, auto fail) {
        s.RequestLocalPurchase("premium.route", 1, 1, 1, 2, ok, fail);
    });
    EXPECT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.error.rfind(ApiHttpClient::StatusPrefix, 0), 0u) << refused.error;
    auto now = dev->BalancesOf("reader");
    EXPECT_EQ(now->ruby, after->ruby);
    // This shows that at least one purchase in the loop succeeded, so the refusal comes from the
    // spent balance and not from a product that cannot be bought at all.
    EXPECT_LT(after->ruby, before->ruby);
    EXPECT_GE(now->ruby, 0);
    // An exchange that does not match the catalogue is refused too.
    EXPECT_EQ(Run<ExchangeApi>([](ServerApi& s, auto ok, auto fail) { s.Exchange(1, 500, AssetGroup::Ruby, 1, ok, fail); }).failures, 1);
    EXPECT_EQ(dev->BalancesOf("reader")->ticket, now->ticket);
}

TEST_F(DevServerTest, BalancesSavesAndPurchasesSurviveARestart) {
    ASSERT_TRUE(Login());
    ServerApi::SavePoint point{1, 1, 1, 4, 9, 1, "{}"};
    Run<SaveGameProgressApi>([&](ServerApi& s, auto ok, auto fail) { s.SaveGameProgress(point, "Mia", 1, 1, ok, fail); });
    Run<LocalPurchaseApi>([](ServerApi& s, auto ok, auto fail) { s.RequestLocalPurchase("premium.dress", 1, 1, 1, 1, ok, fail); });
    auto before = dev->BalancesOf("reader");

    Restart();
    // The server object is asked directly because Restart left no client, so this value comes from
    // the reopened database without a login.
    EXPECT_EQ(dev->BalancesOf("reader")->ruby, before->ruby);
    Connect("reader", "wrong");
    auto refused = Run<UserStatusApi>([](ServerApi& s, auto ok, auto fail) { s.GetUserStatus(ok, fail); });
    EXPECT_EQ(refused.failures, 1) << "a wrong password gets no token";
    Connect("reader", "pa ss");
    auto load = Run<LoadGameProgressApi>([](ServerApi& s, auto ok, auto fail) { s.LoadGameProgress(1, 1, 4, 1, ok, fail); });
    ASSERT_TRUE(load.response && load.response->saves);
    EXPECT_EQ((*load.response->saves)[0]->chapter_id, 4);
    EXPECT_EQ((*load.response->products)[0]->purchased_count, 1);
}

TEST_F(DevServerTest, ScriptedFaultsReachTheCallerOnceAndKeepNothing) {
    ASSERT_TRUE(Login());
    auto before = dev->BalancesOf("reader");
    struct Case {
        const char* name;
        Fault fault;
        std::string errorStart;
    };
    // A fault hits one call unless told otherwise. The rows with times set to 0 go on failing,
    // because the client tries again after a broken transport and a single fault would be hidden
    // by the second attempt.
    const Case cases[] = {
        {"server error", {.code = "080002", .xStatus = 2}, ApiHttpClient::StatusPrefix},
        {"unknown status", {.code = "080002", .xStatus = 9}, ApiHttpClient::IncorrectStatusPrefix},
        {"raw body", {.code = "080002", .body = std::string("\x81\xa6" "050001\x81\xa4ruby\x92\x01\x02")},
         ServerApi::DecodeErrorPrefix},
        {"wrong type", {.code = "080002", .body = std::string("\x81\xa6" "080001\x91\x81\xa1x\x01")}, ServerApi::DecodeErrorPrefix},
        {"http 500, every attempt", {.code = "080002", .times = 0, .httpStatus = 500}, ""},
        {"closed, every attempt", {.code = "080002", .times = 0, .closeConnection = true}, ""},
    };
    for (const auto& c : cases) {
        // A fault that never runs out would otherwise still be there for the next row.
        dev->ClearFaults();
        dev->AddFault(c.fault);
        auto out = Run<LocalPurchaseApi>([](ServerApi& s, auto ok, auto fail) {
            s.RequestLocalPurchase("premium.dress", 1, 1, 1, 1, ok, fail);
        });
        EXPECT_EQ(out.failures, 1) << c.name;
        EXPECT_EQ(out.error.rfind(c.errorStart, 0), 0u) << c.name << ": " << out.error;
        // The balance is compared with the one from before the first row, so a small loss in one
        // row cannot be hidden by taking a new starting value in the next.
        EXPECT_EQ(dev->BalancesOf("reader")->ruby, before->ruby) << c.name;
        EXPECT_EQ(dev->CountRows("purchases", "reader"), 0) << c.name;
    }
    // A server error is reported once, and the report is stored.
    EXPECT_EQ(dev->CountRows("reports", "reader"), 1);

    // Failing after two calls: the third fails, the fourth passes.
    dev->ClearFaults();
    // The fault lets two calls pass, hits the third and is then used up.
    dev->AddFault({.code = "050001", .after = 2, .xStatus = 2});
    EXPECT_TRUE(Status());
    EXPECT_TRUE(Status());
    EXPECT_FALSE(Status());
    EXPECT_TRUE(Status());

    // Headers only: the call is carried out and the queue stops analytics.
    dev->ClearFaults();
    // With neither a status nor a body the fault leaves the answer as it is, so the bonus is
    // granted while the added header still reaches the client.
    dev->AddFault({.code = "050018", .headers = {{"X-analytics", "0"}}, .delaySeconds = 0.05});
    auto video = Run<VideoBonusApi>([](ServerApi& s, auto ok, auto fail) { s.RequestVideoBonus(ok, fail); });
    EXPECT_TRUE(video.response && video.response->granted);
    EXPECT_EQ(queue->disabled, 1);

    // Maintenance goes to its handler with the headers' values.
    std::int32_t till = 0;
    ApiText link;
    api->onMaintenance = [&](std::int32_t t, ApiText fb, ApiText) {
        till = t;
        link = fb;
    };
    dev->AddFault({.code = "050011", .xStatus = 100, .headers = {{"X-MaintenanceTill", "1700000000"}, {"X-MaintenanceFb", "f"}}});
    // Neither callback may run during maintenance; only the handler set above is told. Run
    // therefore waits out its short limit and demands zero callbacks.
    Run<TicketRefillApi>([](ServerApi& s, auto ok, auto fail) { s.RequestTicketRefill(ok, fail); }, 0);
    EXPECT_EQ(till, 1700000000);
    EXPECT_EQ(link, "f");
}

TEST_F(DevServerTest, AServerErrorOnAnyWritingEndpointKeepsNothingOfItsRequest) {
    ASSERT_TRUE(Login());
    ServerApi::SavePoint point{1, 1, 1, 2, 7, 1, "{}"};
    using Call = std::function<int(DevServerTest&)>; // the failures the call saw
    // The outcomes have different response types, so each call is reduced to its number of
    // failures and fits the table's one function type.
    auto failures = [](auto out) { return out.failures; };
    // Each call is valid in itself and would change the account if its fault did not undo it,
    // which is what gives the comparison below its meaning.
    const std::pair<const char*, Call> cases[] = {
        {"050004", [&](DevServerTest& t) { return failures(t.Run<SaveGameProgressApi>([&](ServerApi& s, auto ok, auto fail) { s.SaveGameProgress(point, "Mia", 1, 1, ok, fail); })); }},
        {"050017", [&](DevServerTest& t) { return failures(t.Run<EndChapterApi>([&](ServerApi& s, auto ok, auto fail) { s.EndChapter(point, ok, fail); })); }},
        {"050019", [&](DevServerTest& t) { return failures(t.Run<JumpToChapterApi>([](ServerApi& s, auto ok, auto fail) { s.JumpToChapter(1, 1, 3, 1, ok, fail); })); }},
        {"060004", [&](DevServerTest& t) { return failures(t.Run<ExchangeApi>([](ServerApi& s, auto ok, auto fail) { s.Exchange(1, 5, AssetGroup::Ruby, 10, ok, fail); })); }},
        {"050018", [&](DevServerTest& t) { return failures(t.Run<VideoBonusApi>([](ServerApi& s, auto ok, auto fail) { s.RequestVideoBonus(ok, fail); })); }},
        {"013001", [&](DevServerTest& t) { return failures(t.Run<MinigameStartApi>([](ServerApi& s, auto ok, auto fail) { s.RequestMinigameStart(ok, fail); })); }},
        {"050007", [&](DevServerTest& t) { return failures(t.Run<SetLanguageApi>([](ServerApi& s, auto ok, auto fail) { s.SetLanguage(2, ok, fail); })); }},
    };
    for (const auto& [code, call] : cases) {
        auto before = dev->BalancesOf("reader");
        // Both snapshots are taken while no fault is set, so these status calls cannot use up the
        // fault meant for the tested call.
        auto status = Status();
        dev->ClearFaults();
        dev->AddFault({.code = code, .xStatus = 2});
        EXPECT_EQ(call(*this), 1) << code;
        dev->ClearFaults();
        auto after = Status();
        ASSERT_TRUE(status && after) << code;
        // The tied fields are compared in one go, so a change in points, tickets, rubies, language
        // or bonus time fails the row.
        EXPECT_EQ(std::tie(after->point, after->ticket, after->ruby, after->lang, after->video_bonus_time_stamp),
                  std::tie(status->point, status->ticket, status->ruby, status->lang, status->video_bonus_time_stamp))
            << code;
        EXPECT_EQ(dev->BalancesOf("reader")->ruby, before->ruby) << code;
        EXPECT_EQ(dev->CountRows("saves", "reader"), 0) << code;
    }
    // One report for each of the seven rows: the reports are kept although the work of the failed
    // requests is not.
    EXPECT_EQ(dev->CountRows("reports", "reader"), static_cast<std::int64_t>(std::size(cases)));
}

TEST_F(DevServerTest, AMissingOrExpiredTokenFailsOneCallAndTheNextGetsANewOne) {
    // This call makes sure the client holds a token; without one the steps below would have
    // nothing to invalidate.
    ASSERT_TRUE(Status());
    for (int way = 0; way < 2; ++way) {
        // The first round expires the tokens directly and the second moves the server's clock past
        // their lifetime. Both must look the same to the client: one failed call, then a fresh
        // token.
        way ? dev->AdvanceClock(7200) : dev->ExpireTokens();
        auto out = Run<UserStatusApi>([](ServerApi& s, auto ok, auto fail) { s.GetUserStatus(ok, fail); });
        EXPECT_EQ(out.failures, 1) << way;
        EXPECT_TRUE(Status()) << way;
    }
}

TEST(DevServerDecode, RefusesWhatTheApiNeverSends) {
    auto text = [](const char* spec) {
        auto bytes = Quillora::Testing::Bytes(spec);
        return std::string(bytes.begin(), bytes.end());
    };
    // An accepted request comes first, so that the refusals below cannot come from a decoder that
    // refuses everything.
    EXPECT_EQ(DevServer::DecodeCommandCodes(text("92 81 a2 'id' a6 '050001' c0")), (std::vector<std::string>{"050001"}));
    const char* bad[] = {
        "81 a2 'id' 01",                       // not an array
        "91 81 a2 'id' 01",                    // an id that is no text
        "91 80",                               // no id
        "91 82 a2 'id' a1 'x' a2 'id' a1 'y'", // a repeated key
        "dd ff ff ff ff",                      // a count beyond the bytes
        "91 91 91 91 91 91 91 91 91 91 c0",    // too deep
        "90 90",                               // bytes after the request
        "91 81 a2 'id' c4 01 00",              // binary where texts go
    };
    // The exception's type is left open, and the failing specification is printed to identify the
    // row.
    for (const char* b : bad) EXPECT_ANY_THROW(DevServer::DecodeCommandCodes(text(b))) << b;
}

} // namespace

namespace {
// The base constructor has already started a server on its plain content when this one runs. The
// tree is then replaced, and Restart and Connect make the server read the new one.
struct StoryContentTest : DevServerTest {
    static std::string Md5(const std::string& text) {
        return Quillora::Player::RemoteDataProvider::Md5Hex(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    // A built tree of two episodes; the second chapter of the second one is where "lamp_light" is
    // bought. Beside it, the story's texts and prices as storykit writes them.
    StoryContentTest() {
        // The length is given because the text contains zero bytes: 6 letters, a zero, 10 letters
        // and a zero make 18. Without it the string would end after "choice" and the product's key
        // would be missing from the chapter.
        std::string drama = "drama bytes", plain = "a chapter", priced = std::string("choice\0lamp_light\0", 18);
        auto chapter = [](const std::string& bytes) {
            return "<chapter path=\"source/c.story\"><assets><asset hash=\"" + Md5(bytes) + "\" path=\"c.dat\"/></assets></chapter>";
        };
        // The plain chapter appears in both episodes and shares one file, as its hash is the same.
        // The priced one follows it in the second episode, which makes it episode 2, chapter 2.
        std::string xml = "<manifest data=\"drama.bin\"><episodes><episode><assets><asset hash=\"" + Md5(drama) +
                          "\" path=\"drama.bin\"/></assets><chapters>" + chapter(plain) + "</chapters></episode><episode><chapters>" +
                          chapter(plain) + chapter(priced) + "</chapters></episode></episodes></manifest>";
        auto content = dir.Path() / "content";
        std::filesystem::remove_all(content);
        std::filesystem::create_directories(content / "files");
        std::ofstream(content / "manifest.xml") << xml;
        for (const auto& file : {drama, plain, priced, xml}) std::ofstream(content / "files" / Md5(file)) << file;
        // The key ends at the first space and the rest of the line is the text, so the wording may
        // contain spaces.
        std::ofstream(content / "texts.txt") << "BUTTON_BACKLOG Story log\nLIGHTHOUSE_SIGN Keep the lamp lit\n";
        std::ofstream(content / "prices.txt") << "rubies 5\nprice lamp_light 3\nprice broken x\n";
        Restart();
        Connect("reader", "pa ss");
    }
    // A failed call gives an empty map, and an entry without a key or text is stored with empty
    // ones. If a key came twice, the later entry would win.
    std::map<std::string, std::string> Texts(std::int32_t language) {
        auto out = Run<I18nApi>([&](ServerApi& s, auto ok, auto fail) { s.RequestI18N(language, ok, fail); });
        std::map<std::string, std::string> texts;
        if (out.response && out.response->texts && out.response->texts->i18n)
            for (const auto& entry : *out.response->texts->i18n) texts[entry->key.value_or("")] = entry->text.value_or("");
        return texts;
    }
};
} // namespace

// Each language holds the keys of the player's menus and panels, and the story's own texts: its
// English wording wins in English, and a key only the story has shows in German too.
TEST_F(StoryContentTest, TheLanguageTablesHoldThePlayersKeysAndTheStorysTexts) {
    ASSERT_TRUE(Login());
    auto english = Texts(1), german = Texts(2);
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"SETTING_NAME", "What is your name?", "Wie hei\u00dft du?"},
        {"MENU_Shop", "Shop", "Laden"},
        {"CHAPTER_END_MESSAGE", "End of the chapter", "Ende des Kapitels"},
        {"SHOP_RUBIES_AMOUNT", "{0} rubies", "{0} Rubine"},
        {"BUTTON_BACKLOG", "Story log", "LOG"},
        {"LIGHTHOUSE_SIGN", "Keep the lamp lit", "Keep the lamp lit"},
    };
    for (auto [key, en, de] : cases) {
        // Looking up a key that is missing adds an empty text, so it shows as a failed comparison
        // with the key printed and does not stop the loop.
        EXPECT_EQ(english[key], en) << key;
        EXPECT_EQ(german[key], de) << key;
    }
    // The list's version follows the table, so a player's cached table of another devserver is
    // fetched again.
    auto languages = Run<LanguageListApi>([](ServerApi& s, auto ok, auto fail) { s.DownloadLanguageList("pkg", ok, fail); });
    ASSERT_TRUE(languages.response && languages.response->languages);
    EXPECT_NE((*languages.response->languages)[0]->version, "1");
}

// A story price is a product of the chapter that names it: listed with its ruby price, bought once
// for exactly that, and still the same product after a restart.
TEST_F(StoryContentTest, AStoryPriceIsAProductOfItsChapterBoughtOnce) {
    ASSERT_TRUE(Login());
    const std::int32_t before = Status()->ruby;
    // The price is 3, so with fewer rubies the purchase would be refused for lack of money and the
    // test would say nothing about the product.
    ASSERT_GE(before, 3);
    auto bought = Run<LocalPurchaseApi>([](ServerApi& s, auto ok, auto fail) {
        s.RequestLocalPurchase("lamp_light", 1, 1, 2, 2, ok, fail);
    });
    ASSERT_TRUE(bought.response && bought.response->products) << bought.error;
    // The product is found by key, so its place in the list does not matter. The pointer does not
    // own it; the response held in the outcome keeps it alive for the checks below.
    const PurchasedProduct* lamp = nullptr;
    for (const auto& p : *bought.response->products)
        if (p->product_key == "lamp_light") lamp = p.get();
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->episode_id, 2);
    EXPECT_EQ(lamp->chapter_id, 2);
    EXPECT_EQ(lamp->ruby_price, 3);
    EXPECT_EQ(lamp->ticket_price, 0);
    EXPECT_EQ(lamp->purchased_count, 1);
    EXPECT_EQ(dev->BalancesOf("reader")->ruby, before - 3);
    // No client is connected yet, so the balance and the purchase row are read straight from the
    // server that reopened the database.
    Restart();
    EXPECT_EQ(dev->BalancesOf("reader")->ruby, before - 3);
    EXPECT_EQ(dev->CountRows("purchases", "reader"), 1);
    // A price line the server cannot read sells nothing.
    Connect("reader", "pa ss");
    EXPECT_EQ(Run<LocalPurchaseApi>([](ServerApi& s, auto ok, auto fail) {
                  s.RequestLocalPurchase("broken", 1, 1, 2, 2, ok, fail);
              }).failures,
              1);
}
