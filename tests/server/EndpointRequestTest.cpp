// Every endpoint's request as the facade sends it: bytes where they are fixed, the tree otherwise,
// and the X- headers of its list.
#include <gtest/gtest.h>

#include <set>

#include <clocale>

#include "host/core/Routine.h"
#include "host/net/WebRequest.h"
#include "server/ApiTestBytes.h"
#include "server/MessagePackJson.h"
#include "server/ServerApi.h"
#include "server/ServerTestSupport.h"

namespace {

using namespace Quillora::Server;
using Quillora::Testing::Bytes;
using Quillora::Testing::Hex;
using Quillora::Testing::MemoryServerTest;

// The request id is kept apart because it is new for each call and could not be compared with a
// fixed header map.
struct Sent {
    std::vector<std::uint8_t> body;
    std::map<std::string, std::string> headers; // the X- headers only, without the request id
    std::optional<std::string> requestId;
};

struct EndpointRequestTest : MemoryServerTest {
    std::unique_ptr<ServerApi> server = std::make_unique<ServerApi>(
        "com.example.app", ApiUrl, TokenUrl, "client", "secret", "user", Password, "1.2.3", nullptr,
        ServerApi::AppVariant::Variant0);

    // Runs one facade call against an empty-map answer and gives what it posted.
    Sent Call(const std::function<void(ServerApi&)>& call) {
        // One server handles all the calls of a test and the posts add up, so the count from
        // before shows whether this call added exactly one.
        std::size_t before = Posts(ApiUrl).size();
        call(*server);
        // Waits for the web request and for the routines as well, so nothing from this call is
        // still running when the next one starts.
        StepUntil([&] { return Host::WebRequest::ActiveCount() == 0 && Host::Routines::Count() == 0; });
        auto posts = Posts(ApiUrl);
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // void.
        EXPECT_EQ(posts.size(), before + 1);
        Sent sent;
        // Without a new post, back() would give an earlier call's request or read an empty vector,
        // so an empty Sent is returned instead.
        if (posts.size() <= before) return sent;
        sent.body = posts.back().body;
        // The id header is tested first so that it never lands in `headers`. Of the rest only
        // names starting with "X-" are kept, which leaves out headers such as Authorization and
        // Content-Type.
        for (const auto& [name, value] : posts.back().headers)
            if (name == ServerApi::RequestIdHeader) sent.requestId = value;
            else if (name.rfind("X-", 0) == 0) sent.headers[name] = value;
        return sent;
    }
};

// R appears only in the return type, so it cannot be deduced and has to be named at the call.
template <class R>
std::function<void(std::shared_ptr<R>)> Ignore() {
    return [](std::shared_ptr<R>) {};
}
// Fills two parameters at once, the success callback and the null that follows it. That is why it
// is a macro: a function could return only one argument.
#define IGNORE(Api) Ignore<Api::Response>(), nullptr

using Headers = std::map<std::string, std::string>;
const Headers None{};
// Load saves expects exactly these; load progress copies them and adds an empty X-referrer.
const Headers VersionChecked{{"X-appVersion", "1.2.3"}, {"X-osType", "2"}, {"X-versionCheck", "1"}};

TEST_F(EndpointRequestTest, FixedBytesOfTheLoginVideoBonusPurchaseExchangeAndEvent) {
    // The entry that most of these requests end with. In MessagePack 82 opens a map of two pairs,
    // a2 and a6 open texts of 2 and 6 bytes, and c0 is nil, the value of the second key.
    const std::string status = "82 a2 'id' a6 '050001' a6 '011002' c0";
    struct Case {
        const char* name;
        std::function<void(ServerApi&)> call;
        std::string bytes;
    };
    // The first byte counts the entries: 9c means twelve for login, which are eleven maps and a
    // closing nil, and 93 means three for the purchase. Adding or dropping an entry changes this
    // byte too. Ids and amounts travel as text, so 12 is a2 '12'. In the purchase call the 1 after
    // the key is product_num, followed by drama, episode and chapter.
    const Case cases[] = {
        {"login",
         [](ServerApi& s) { s.Login("u1", "p1", std::nullopt, "0", "dev", "DE", IGNORE(LoginApi)); },
         "9c 82 a2 'id' a6 '010001' aa 'account_id' a2 'u1' 82 a2 'id' a6 '020001' ac 'package_name' a2 'p1' "
         "81 a2 'id' a6 '010004' 82 a2 'id' a6 '010006' a7 'version' a1 '0' " +
             status +
             " 81 a2 'id' a6 '013003' 82 a2 'id' a6 '070001' ab 'app_type_id' a1 '1' 81 a2 'id' a6 '060001' "
             "81 a2 'id' a6 '060002' 82 a2 'id' a6 '010005' ac 'package_name' a2 'p1' 81 a2 'id' a6 '010007' c0"},
        {"video bonus", [](ServerApi& s) { s.RequestVideoBonus(IGNORE(VideoBonusApi)); },
         "92 81 a2 'id' a6 '050018' " + status},
        {"purchase",
         [](ServerApi& s) { s.RequestLocalPurchase("p1", 1, 5, 12, 3, IGNORE(LocalPurchaseApi)); },
         "93 86 a2 'id' a6 '080002' ab 'product_key' a2 'p1' a8 'drama_id' a1 '5' aa 'episode_id' a2 '12' "
         "aa 'chapter_id' a1 '3' ab 'product_num' a1 '1' "
         "83 a2 'id' a6 '080001' a8 'drama_id' a1 '5' aa 'episode_id' a2 '12' " +
             status},
        {"exchange",
         [](ServerApi& s) { s.Exchange(3, 100, AssetGroup::Ticket, 5, IGNORE(ExchangeApi)); },
         "92 85 a2 'id' a6 '060004' a8 'asset_id' a1 '3' a9 'asset_num' a3 '100' "
         "b7 'exchange_asset_group_id' a1 '3' b2 'exchange_asset_num' a1 '5' " +
             status},
        {"event",
         [](ServerApi& s) {
             // The map repeats chapter_id with 9, but the argument 2 is what goes out. Only score
             // is added, so the entry has six pairs and begins with 86.
             s.LogEvent(7, 21, 2, "x", std::map<std::string, std::int32_t>{{"chapter_id", 9}, {"score", 4}},
                        IGNORE(EventLogApi));
         },
         "91 86 a2 'id' a6 '011003' a8 'drama_id' a1 '7' aa 'episode_id' a2 '21' aa 'chapter_id' a1 '2' "
         "a4 'desc' a1 'x' a5 'score' a1 '4'"},
    };
    // Both sides are turned into hex text, so a mismatch prints as readable bytes.
    for (const auto& c : cases) EXPECT_EQ(Hex(Call(c.call).body), Hex(Bytes(c.bytes))) << c.name;
}

TEST_F(EndpointRequestTest, EveryEndpointSendsItsTreeAndHeaders) {
    const std::string status = R"({"id":"050001","011002":null})";
    // In order: drama 7, episode 21, story 2, chapter 12, command 40, slot 1 and the data. The
    // point is not given but derived as chapter minus one, so the save below expects "11".
    ServerApi::SavePoint point{7, 21, 2, 12, 40, 1, R"({"v":1})"};
    struct Case {
        const char* name;
        std::function<void(ServerApi&)> call;
        std::string json;
        Headers headers;
    };
    // The trees are compared as text, so the order of entries and keys counts, and so does the
    // type: most ids are texts, while the resources request sends drama_id as the number 9. A
    // missing optional becomes null but stays in the map, and an empty list becomes [], so the two
    // remain distinct.
    const Case cases[] = {
        {"login headers", [](ServerApi& s) { s.Login("u1", "p1", "ref", "0", "dev", "DE", IGNORE(LoginApi)); }, "",
         {{"X-versionCheck", "1"}, {"X-appVersion", "1.2.3"}, {"X-osType", "2"}, {"X-countryCode", "DE"},
          {"X-deviceName", "dev"}, {"X-referrer", "ref"}, {"X-appType", "1"}, {"X-packagename", "p1"}}},
        {"status", [](ServerApi& s) { s.GetUserStatus(IGNORE(UserStatusApi)); }, "[" + status + ",null]", None},
        {"set language", [](ServerApi& s) { s.SetLanguage(3, IGNORE(SetLanguageApi)); },
         R"([{"id":"050007","language_id":"3"},)" + status + "]", {{"X-appType", "1"}}},
        {"language list", [](ServerApi& s) { s.DownloadLanguageList("pkg", IGNORE(LanguageListApi)); },
         R"([{"id":"070001","app_type_id":"1"}])",
         {{"X-versionCheck", "1"}, {"X-appType", "1"}, {"X-packagename", "pkg"}}},
        {"texts", [](ServerApi& s) { s.RequestI18N(2, IGNORE(I18nApi)); }, R"([{"id":"070002","language_id":"2"}])",
         None},
        {"resources", [](ServerApi& s) { s.DownloadResourcesList(9, "pkg", std::vector<ApiText>{"h1", "h2"}, IGNORE(ResourcesListApi)); },
         R"([{"id":"020002","drama_id":9,"package_name":"pkg","hash_list":["h1","h2"]}])", {{"X-ignoreError", "1"}}},
        {"resources, empty hashes",
         [](ServerApi& s) { s.DownloadResourcesList(9, "pkg", std::vector<ApiText>{}, IGNORE(ResourcesListApi)); },
         R"([{"id":"020002","drama_id":9,"package_name":"pkg","hash_list":[]}])", {{"X-ignoreError", "1"}}},
        {"resources, no hashes",
         [](ServerApi& s) { s.DownloadResourcesList(9, std::nullopt, std::nullopt, IGNORE(ResourcesListApi)); },
         R"([{"id":"020002","drama_id":9,"package_name":null,"hash_list":null}])", {{"X-ignoreError", "1"}}},
        {"load progress", [](ServerApi& s) { s.LoadGameProgress(4, 7, 2, 1, IGNORE(LoadGameProgressApi)); },
         R"([{"id":"050008","drama_id":"4","episode_id":"7","chapter_id":"2","save_slot":"1"},)" + status +
             R"(,{"id":"080001","drama_id":"4","episode_id":"0"},{"id":"050005","drama_id":"4"},{"id":"050014","drama_id":"4"}])",
         [] { auto h = VersionChecked; h["X-referrer"] = ""; return h; }()},
        {"load saves", [](ServerApi& s) { s.LoadSaves(4, 7, 2, 1, IGNORE(LoadSavesApi)); },
         R"([{"id":"050008","drama_id":"4","episode_id":"7","chapter_id":"2","save_slot":"1"},)" + status +
             R"(,{"id":"050005","drama_id":"4"},{"id":"050014","drama_id":"4"}])",
         VersionChecked},
        {"save", [&](ServerApi& s) { s.SaveGameProgress(point, "Mia", 0.5f, 1.0f, IGNORE(SaveGameProgressApi)); },
         R"([{"id":"050004","drama_id":"7","episode_id":"21","story_id":"2","chapter_id":"12","command_id":"40","point":"11","save_slot":"1","data":"{\"v\":1}"},)"
         R"({"id":"050015","drama_id":"7","nickname":"Mia"},)"
         R"({"id":"011006","drama_id":"7","episode_id":"21","chapter_id":"12","systemvol":"0.5","appvol":"1"}])",
         {{"X-ignoreError", "1"}}},
        {"end chapter, chapter 1, no data",
         [&](ServerApi& s) {
             // Chapter 1 is the lower edge, where the point becomes "0". Empty data is sent as an
             // empty text, not as null.
             ServerApi::SavePoint first{7, 21, 2, 1, 3, 1, ""};
             s.EndChapter(first, IGNORE(EndChapterApi));
         },
         R"([{"id":"050017","drama_id":"7","episode_id":"21","chapter_id":"1"},)"
         R"({"id":"050004","drama_id":"7","episode_id":"21","story_id":"2","chapter_id":"1","command_id":"3","point":"0","save_slot":"1","data":""},)" +
             status + "]",
         None},
        {"restart chapter", [](ServerApi& s) { s.RestartChapter(4, 7, 2, 1, IGNORE(RestartChapterApi)); },
         R"([{"id":"050009","drama_id":"4","episode_id":"7","chapter_id":"2","save_slot":"1"},)" + status +
             R"(,{"id":"050005","drama_id":"4"},{"id":"050014","drama_id":"4"}])",
         None},
        {"restart episode", [](ServerApi& s) { s.RestartEpisode(4, 7, 1, IGNORE(RestartEpisodeApi)); },
         R"([{"id":"050006","drama_id":"4","episode_id":"7","save_slot":"1"}])", None},
        {"jump", [](ServerApi& s) { s.JumpToChapter(4, 7, 2, 1, IGNORE(JumpToChapterApi)); },
         R"([{"id":"050019","drama_id":"4","episode_id":"7","chapter_id":"2","save_slot":"1"},)" + status +
             R"(,{"id":"050005","drama_id":"4","episode_id":"7"},{"id":"050014","drama_id":"4"}])",
         {{"X-appVersion", "1.2.3"}, {"X-osType", "2"}, {"X-versionCheck", "1"}}},
        {"ticket refill", [](ServerApi& s) { s.RequestTicketRefill(IGNORE(TicketRefillApi)); },
         R"([{"id":"050011"},)" + status + "]", None},
        {"minigame start", [](ServerApi& s) { s.RequestMinigameStart(IGNORE(MinigameStartApi)); },
         R"([{"id":"013001"},)" + status + "]", None},
        {"minigame ad bonus", [](ServerApi& s) { s.RequestMinigameAdBonus(IGNORE(MinigameAdBonusApi)); },
         R"([{"id":"013002"},)" + status + "]", None},
        {"shop catalog", [](ServerApi& s) { s.GetShopCatalog(IGNORE(ShopCatalogApi)); },
         R"([{"id":"060001"},{"id":"060002"}])", None},
        {"shop product", [](ServerApi& s) { s.BuyShopProduct(8, IGNORE(ShopProductApi)); },
         R"([{"id":"060003","shop_product_id":"8"},)" + status + "]", None},
        {"drama info", [](ServerApi& s) { s.GetDramaInfo(4, IGNORE(DramaInfoApi)); },
         R"([{"id":"020001","drama_id":"4"}])", None},
        {"manifests", [](ServerApi& s) { s.GetManifestList(4, 6, IGNORE(ManifestListApi)); },
         R"([{"id":"020007","drama_id":"4","serial":"6"}])", None},
        {"search", [](ServerApi& s) { s.SearchDramas("cat", IGNORE(DramaSearchApi)); },
         R"([{"id":"020005","keyword":"cat"}])", None},
        {"app url", [](ServerApi& s) { s.GetAppUrl("pkg", IGNORE(AppUrlApi)); },
         R"([{"id":"010003","package_name":"pkg"}])", None},
        {"asset num", [](ServerApi& s) { s.SendAssetNum(3, 10, IGNORE(AssetNumApi)); },
         R"([{"id":"012003","asset_id":"3","asset_num":"10"},)" + status + "]", None},
        {"misc 012001", [](ServerApi& s) { s.SendMisc012001(IGNORE(Misc012001Api)); }, R"([{"id":"012001"}])", None},
        {"misc 012002", [](ServerApi& s) { s.SendMisc012002(IGNORE(Misc012002Api)); },
         R"([{"id":"012002"},)" + status + "]", None},
        {"id list", [](ServerApi& s) { s.GetIdList(IGNORE(IdListApi)); }, R"([{"id":"012004"}])", None},
        {"log report", [](ServerApi& s) { s.ReportLog("boom", "Error", "at x", IGNORE(LogReportApi)); },
         R"([{"id":"011005","condition":"boom","type":"Error","trace":"at x"}])",
         {{"X-ignoreError", "1"}, {"X-report", "1"}}},
        {"event, set keys kept",
         [](ServerApi& s) {
             // drama_id and id are already set by the call, so the 5 and the 1 from the map are
             // ignored and only k is added. The missing description is sent as null.
             s.LogEvent(2, 1, 1, std::nullopt, std::map<std::string, std::int32_t>{{"drama_id", 5}, {"id", 1}, {"k", 3}},
                        IGNORE(EventLogApi));
         },
         R"([{"id":"011003","drama_id":"2","episode_id":"1","chapter_id":"1","desc":null,"k":"3"}])", None},
    };
    for (const auto& c : cases) {
        Sent sent = Call(c.call);
        // The login case leaves its tree empty because the test above already compares its bytes;
        // here it checks the headers alone.
        if (!c.json.empty()) {
            EXPECT_EQ(MessagePackJson::Render(sent.body), c.json) << c.name;
        }
        // The whole maps are compared, so an X- header too many fails just like a missing one.
        EXPECT_EQ(sent.headers, c.headers) << c.name;
        // Calls that move a balance or a place once carry a fresh request id, the others none.
        static const std::set<std::string> once = {"purchase", "exchange", "video bonus", "ticket refill",
                                                   "minigame start", "minigame ad bonus"};
        std::string name = c.name;
        // The end chapter case has a longer name that tells its variant, so it is matched by its
        // beginning.
        bool appliesOnce = once.contains(name) || name.rfind("end chapter", 0) == 0;
        EXPECT_EQ(sent.requestId.has_value(), appliesOnce) << c.name;
        if (sent.requestId) {
            // The value differs from call to call, so only its length can be checked.
            EXPECT_EQ(sent.requestId->size(), 32u) << c.name;
        }
    }
}

TEST(EndpointRequestRecords, VolumesIgnoreTheLocaleAndChaptersSetThePoint) {
    // With a null name setlocale only reports the current locale. The text is copied in the next
    // line because a later setlocale call may overwrite it.
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = before ? before : "C";
    // A null result means the locale is not installed and the old one stays in force. With it
    // active, printf-style formatting would write 0.5 as "0,5", which is what the checks below
    // would catch.
    bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(FormatVolume(0.5f), "0.5");
    EXPECT_EQ(FormatVolume(1.0f), "1");
    EXPECT_EQ(FormatVolume(0.25f), "0.25");
    // The locale belongs to the whole process, so it is put back before anything else runs. The
    // checks above are EXPECTs, so a failed one still reaches this line.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!comma) GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked in the C locale only";

    SaveProgressCommand save;
    // The point is the chapter minus one and is not held at zero: 12 gives "11" and 0 gives "-1".
    // One record is used throughout, so each SetChapter has to replace both fields.
    for (auto [chapter, point] : {std::pair{1, "0"}, {12, "11"}, {0, "-1"}}) {
        save.SetChapter(chapter);
        EXPECT_EQ(save.point, point);
        EXPECT_EQ(save.chapter_id, std::to_string(chapter));
    }
    // A BannerRef never carries its members.
    auto banner = std::make_shared<BannerRef>();
    banner->dr = 5;
    // 90 is an empty array, so the 5 set above left no trace in the bytes.
    EXPECT_EQ(Hex(ServerApi::EncodeRequest(banner)), "90");
    // A command with no fields of its own still sends its id, as a map of one pair.
    EXPECT_EQ(Hex(ServerApi::EncodeRequest(std::make_shared<LoginApi::DramaCatalogCommand>())), Hex(Bytes("81 a2 'id' a6 '020004'")));
}

} // namespace
