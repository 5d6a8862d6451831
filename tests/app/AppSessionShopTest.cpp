// Status, bonuses, the mini-game, the shop and links of the server session; the save text; the
// local notifications.
#include "SessionTestSupport.h"

#include "app/LocalNotifications.h"
#include "app/SaveDataJson.h"
#include "host/core/Log.h"
#include "host/services/Notifications.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace Quillora::Testing {
namespace {

using namespace Player::Tellcore;
using Vars = SaveData::Variables;

struct AppSessionShopTest : SessionFixture {};

// The steps share one session and their effects add up, so the expected points are running sums
// over the balance read after login. With 100 points at login and a spin worth 20, the video bonus
// gives 110, the spin 130 and the ad bonus 135. Moving or dropping a step shifts the sums below
// it.
TEST_F(AppSessionShopTest, BonusesSpinsExchangesAndShop) {
    std::vector<int> draws;
    AppSession::Platform platform;
    // A constant draw takes chance out of what the session picks through this hook.
    platform.random = [&](int n) {
        draws.push_back(n);
        return 1;
    };
    // Opened before the session exists, so the login and the requests below are recorded for the
    // secrets check at the end.
    Host::LogCapture log;
    auto session = NewSession(nullptr, platform);
    // Before any login: the exchange fails without a request, the login data are none.
    EXPECT_EQ(Fails([&](auto fail) { session->RequestExchange("0", [](auto) {}, fail); }), "Product with id 0 not Found");
    LogIn(*session);
    auto before = Balances();

    // The callbacks set done and Await waits on it. It has to go back to false before the next
    // request, or the earlier answer would be taken for the new one.
    bool done = false, granted = false;
    PlayerStatus status;
    session->RequestVideoBonus([&](bool g, PlayerStatus s) { granted = g, status = s, done = true; }, [&](auto e) { FAIL() << e; });
    Await(done);
    EXPECT_TRUE(granted);
    EXPECT_EQ(status.points, before.point + 10);
    done = false;
    // Asked again at once, the bonus is refused through the success callback with granted false;
    // the failure callback would fail the test.
    session->RequestVideoBonus([&](bool g, PlayerStatus) { granted = g, done = true; }, [&](auto e) { FAIL() << e; });
    Await(done);
    EXPECT_FALSE(granted); // once in five minutes
    done = false;
    session->RequestTicketRefill([&](bool g, PlayerStatus s) { granted = g, status = s, done = true; }, [&](auto e) { FAIL() << e; });
    Await(done);
    EXPECT_TRUE(granted);
    EXPECT_EQ(status.tickets, before.ticket + 1);
    EXPECT_GT(status.freeTicketTime, 0);

    done = false;
    MinigameResult spin;
    session->RequestMinigameStart([&](MinigameResult r, PlayerStatus s) { spin = r, status = s, done = true; }, [&](auto e) { FAIL() << e; });
    Await(done);
    // The symbol is optional, so a spin without one stops the test here.
    ASSERT_TRUE(spin.symbol);
    EXPECT_GT(spin.points, 0);
    EXPECT_EQ(status.points, before.point + 10 + spin.points);
    done = false;
    session->RequestMinigameAdBonus([&](PlayerStatus s) { status = s, done = true; }, [&](auto e) { FAIL() << e; });
    Await(done);
    EXPECT_EQ(status.points, before.point + 10 + spin.points + 5);

    // Exchanges by position: 0 buys five tickets for ten rubies; other texts fail before a request.
    std::int64_t calls = dev->ApiCalls();
    // "2" is one past the last position, as the shop has two exchanges. "1 " and "+0" would pass a
    // lenient number parser, so they show that the id has to match exactly.
    for (std::string id : {"2", "-1", "x", "", "1 ", "+0"})
        EXPECT_EQ(Fails([&](auto fail) { session->RequestExchange(id, [](auto) {}, fail); }), "Product with id " + id + " not Found");
    EXPECT_EQ(dev->ApiCalls(), calls);
    done = false;
    session->RequestExchange("0", [&](PlayerStatus s) { status = s, done = true; }, [&](auto e) { FAIL() << e; });
    Await(done);
    EXPECT_EQ(status.rubies, before.ruby - 10);

    std::optional<std::vector<ShopOffer>> offers;
    std::optional<std::vector<ExchangeOffer>> exchanges;
    // There is no Await here: the callback has to run before the call returns, and an optional
    // still unset on the next line means it did not.
    session->GetShopProducts([&](auto o, auto e) { offers = o, exchanges = e; }, [](auto) { FAIL(); });
    ASSERT_TRUE(offers && exchanges);
    ASSERT_EQ(offers->size(), 3u);
    EXPECT_EQ((*offers)[1].productId, "sku.2");
    EXPECT_EQ((*offers)[1].currency, Currency::Ruby);
    EXPECT_TRUE((*offers)[1].highlighted);
    EXPECT_EQ((*offers)[2].currency, Currency::Ticket);
    ASSERT_EQ(exchanges->size(), 2u);
    EXPECT_EQ((*exchanges)[1].id, "1");
    EXPECT_EQ((*exchanges)[1].currency, Currency::Points);
    EXPECT_EQ((*exchanges)[1].priceCurrency, Currency::Ticket);
    std::optional<std::vector<AdBanner>> banners;
    session->GetAdBanners([&](auto b) { banners = b; }, [](auto) { FAIL(); });
    ASSERT_TRUE(banners);
    // The optional is set but the list is empty, which tells an answer with no banners from no
    // answer.
    EXPECT_TRUE(banners->empty());

    // Nothing secret reaches the log.
    for (const auto& e : log.Entries()) {
        for (const char* secret : {User, Password, "dev-secret"}) EXPECT_EQ(e.message.find(secret), std::string::npos) << e.message;
        // The token is optional, and its text is known only at run time, so it is fetched here and
        // not listed with the fixed secrets.
        if (auto token = Server::ServerApi::Transport()->Token()) {
            EXPECT_EQ(e.message.find(token->accessToken), std::string::npos);
        }
    }
}

TEST(SessionModelsTest, PrizesCurrenciesPlacementsAndQueries) {
    auto second = [](int) { return 1; };
    auto first = [](int) { return 0; };
    // The number selects a set of symbols and the draw picks within it: for 2, draw 0 gives lemon
    // and draw 1 gives rabbit. Numbers without a set, such as 9 and 0, give no symbol.
    EXPECT_EQ(AppSession::PrizeSymbol(2, first), "lemon");
    EXPECT_EQ(AppSession::PrizeSymbol(2, second), "rabbit");
    EXPECT_EQ(AppSession::PrizeSymbol(3, second), "vorlex");
    EXPECT_EQ(AppSession::PrizeSymbol(9, second), std::nullopt);
    EXPECT_EQ(AppSession::PrizeSymbol(0, second), std::nullopt);
    EXPECT_EQ(AppSession::ConvertCurrency(Server::AssetGroup::None), Currency::None);
    // A value outside the enum maps to None instead of being passed through.
    EXPECT_EQ(AppSession::ConvertCurrency(static_cast<Server::AssetGroup>(9)), Currency::None);
    EXPECT_EQ(AppSession::ConvertCurrency(Server::AssetGroup::Point), Currency::Points);
    EXPECT_EQ(CurrencyLabel(Currency::Points), "pt");
    EXPECT_EQ(ParseAdPlacement("start"), AdPlacement::PlayStart);
    EXPECT_EQ(ParseAdPlacement("Launch"), AdPlacement::Other);
    UrlQueryBuilder q("https://x.example/list?v=1");
    // The address already has a query, so the first pair is joined with "&". A missing value
    // leaves its name out too. Escaping works on UTF-8 bytes: "é" becomes %C3%A9, a space %20 and
    // "/" %2F, while "~" stays.
    q.Add("appname", "a b&c=d").Add("userid", std::nullopt).Add("lang", "é/~");
    EXPECT_EQ(q.Text(), "https://x.example/list?v=1&appname=a%20b%26c%3Dd&lang=%C3%A9%2F~");
}

TEST_F(AppSessionShopTest, SocialLinks) {
    auto session = NewSession();
    SocialLinks links;
    // Answers before the call returns, without a login. The absent links below would also pass on
    // an untouched SocialLinks; the equality checks prove that the callback ran.
    session->GetSocialUrls([&](SocialLinks l) { links = l; }, [](auto) { FAIL(); });
    // No text table yet: no app list link; the default set's links and the store page.
    EXPECT_FALSE(links.appListUrl);
    EXPECT_EQ(links.facebookUrl, "https://fb.example/q");
    EXPECT_EQ(links.facebookAppUrl, "fb://page/1234");
    EXPECT_FALSE(links.instagramAppUrl);
    EXPECT_FALSE(links.vkUrl);
    EXPECT_EQ(links.storeUrl, std::string("https://store.example/app?id=") + Package);
}

TEST(SaveDataJsonTest, WritesMembersInOrderEscapedAndReadsThemBack) {
    SaveData save;
    save.nickName = "A \"q\" \\ \n\x01";
    save.chapterId = "c1";
    // "b" is given first but "a" is written first, as variables come out sorted. The lone byte
    // 0xFF is not valid UTF-8 and is written as the replacement character EF BF BD, so "a" does
    // not survive the round trip and only "b" is compared after reading.
    save.variables = Vars{{"b", "2"}, {"a", "\xff"}};
    std::string text = SaveDataJson::Write(save);
    // Unset members are written as null, not left out. The literal is split because a raw string
    // would not turn \xEF\xBF\xBD into bytes.
    EXPECT_EQ(text, R"({"nickName":"A \"q\" \\ \n\u0001","episodeId":null,"chapterId":"c1","commandId":null,)"
                    R"("variables":{"a":")" "\xEF\xBF\xBD" R"(","b":"2"},"variablesInit":null})");
    auto back = SaveDataJson::Read(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->nickName, save.nickName);
    EXPECT_FALSE(back->episodeId);
    EXPECT_EQ(back->variables->at("b"), "2");
    EXPECT_FALSE(back->variablesInit);
    // Other types read as null; not an object, or nested too deep, is no save.
    auto odd = SaveDataJson::Read(R"({"chapterId":5,"variables":{"n":1,"s":"t"}})");
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->chapterId);
    // The number "n" is dropped while its neighbour "s" is kept: one bad variable does not cost
    // the rest.
    EXPECT_EQ(odd->variables, (Vars{{"s", "t"}}));
    EXPECT_FALSE(SaveDataJson::Read("[1]"));
    EXPECT_FALSE(SaveDataJson::Read("{"));
    // The nesting sits under a name the save does not use, so the depth limit covers ignored
    // members as well.
    EXPECT_FALSE(SaveDataJson::Read(R"({"a":)" + std::string(100, '[') + std::string(100, ']') + "}"));

    auto legacy = Data::LegacyVarsData::Read(R"({"fvar":{"a":1.0,"b":2.5,"n":"x"},"svar":{"b":"x","c":"y","d":3}})");
    ASSERT_TRUE(legacy);
    // "b" is in both groups and the number 2.5 wins over the text "x". The text "n" among the
    // numbers and the number "d" among the texts are dropped, and 1.0 becomes "1".
    EXPECT_EQ(legacy->Merged(), (Vars{{"a", "1"}, {"b", "2.5"}, {"c", "y"}}));
    EXPECT_EQ(FormatNumber(0.1), "0.1");
    EXPECT_EQ(FormatNumber(-3.0), "-3");
}

TEST(LocalNotificationsTest, OneChannelRegistrationAndArgumentsInOrder) {
    auto fake = std::make_shared<Host::FakeNotifications>();
    Host::Notifications::SetPlatform(fake);
    // Clears the channel state, so that the count below does not depend on tests run earlier in
    // the same process.
    LocalNotifications::ResetChannel();
    // Cancelling registers no channel; the first Schedule does, and the second adds no other.
    LocalNotifications::Cancel(LocalNotifications::TicketRefillId);
    EXPECT_TRUE(fake->channels.empty());
    std::time_t now = std::time(nullptr);
    // The text comes before the title in the arguments; both are strings, so a swap would compile,
    // and the checks below would catch it.
    LocalNotifications::Schedule(LocalNotifications::TicketRefillId, "A ticket is back", "Quillora", 3600);
    LocalNotifications::Cancel(LocalNotifications::ReminderId);
    LocalNotifications::Schedule(LocalNotifications::ReminderId, "We miss you", "Come back", LocalNotifications::ReminderDelaySeconds);
    ASSERT_EQ(fake->channels.size(), 1u);
    EXPECT_EQ(fake->channels[0].id, "default");
    EXPECT_EQ(fake->channels[0].description, " ");
    ASSERT_EQ(fake->scheduled.size(), 2u);
    const auto& n = fake->scheduled[0];
    EXPECT_EQ(n.text, "A ticket is back");
    EXPECT_EQ(n.title, "Quillora");
    EXPECT_EQ(n.channel, "default");
    EXPECT_FLOAT_EQ(n.color[1], 0.86f);
    // The delay becomes an absolute time. The clock was read before the call, so the time cannot
    // be earlier than now + 3600; two more seconds allow for a slow run.
    EXPECT_GE(n.fireTime, now + 3600);
    EXPECT_LE(n.fireTime, now + 3602);
    // A platform refusal is logged, never thrown.
    fake->throwOnSchedule = true;
    Host::LogCapture log;
    LocalNotifications::Schedule(1, "t", "x", 1);
    EXPECT_EQ(log.Count(Host::LogLevel::Error), 1u);
    // Detaches the fake, so later tests do not reach it.
    Host::Notifications::SetPlatform(nullptr);
}

} // namespace
} // namespace Quillora::Testing
