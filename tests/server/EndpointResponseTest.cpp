// Endpoint replies: sections missing, empty against nil lists, short and long arrays, and wrong
// types failing the decode.
#include <gtest/gtest.h>

#include "server/ApiTestBytes.h"
#include "server/ServerApi.h"

namespace {

using namespace Quillora::Server;
using Quillora::Testing::Bytes;

// A null result can mean a nil reply or a failed decode, and the text copied to errorOut is what
// tells them apart. Tests that expect an error use Fails instead.
template <class T>
std::shared_ptr<T> Decode(const std::string& spec, std::string* errorOut = nullptr) {
    std::string error;
    auto value = ServerApi::DecodeResponse<T>(Bytes(spec), error);
    if (errorOut) *errorOut = error;
    return value;
}
// Asks for both a null value and an error text, so a nil reply, which gives null without an error,
// does not pass as a failure.
template <class T>
bool Fails(const std::string& spec) {
    std::string error;
    return !ServerApi::DecodeResponse<T>(Bytes(spec), error) && !error.empty();
}

// The bytes cd 01 2c are a 16-bit integer, 1 * 256 + 44 = 300. The fragment is only the value, so
// each use puts the key '050001' in front of it and counts that pair in the outer map's head byte.
const std::string Status = "81 a4 'ruby' cd 01 2c"; // {"ruby": 300}

TEST(EndpointResponse, LoginSectionsAndTheirRecords) {
    // Only the status: every other section none.
    auto only = Decode<LoginApi::Response>("81 a6 '050001' " + Status);
    // ASSERT stops the test here on a failed decode; the lines below dereference the pointers
    // without checking them.
    ASSERT_TRUE(only && only->userStatus);
    EXPECT_EQ(only->userStatus->ruby, 300);
    EXPECT_FALSE(only->loginBonus || only->promoApps || only->catalog || only->drama || only->notice ||
                 only->constants || only->minigame || only->adBonus || only->languages || only->shopProducts ||
                 only->exchangeItems || only->acknowledged);

    auto full = Decode<LoginApi::Response>(
        "86 a6 '011002' 91 a2 'e1' "
        "a6 '010001' 81 a9 'isNewUser' c3 "
        "a6 '010004' 81 a6 'dramas' 92 81 a3 'url' a1 'u' 81 a2 'at' 91 a6 'launch' "
        "a6 '010006' 81 a1 'k' a1 'v' "
        "a6 '010007' 81 a5 'bonus' 05 "
        "a6 '020004' 81 ab 'drama_group' 91 81 ab 'banner_list' 91 81 a2 'dr' 03");
    // The head byte 86 announces six sections, and they arrive out of numeric order, '011002'
    // first. Sections are found by key, so the order carries no meaning.
    ASSERT_TRUE(full);
    EXPECT_EQ(full->acknowledged, (std::vector<ApiText>{"e1"}));
    EXPECT_TRUE(full->loginBonus->isNewUser);
    // The section is present but holds no bonus key: a missing inner key leaves that field none
    // without affecting its neighbours.
    EXPECT_FALSE(full->loginBonus->bonus);
    const auto& ads = *full->promoApps->dramas;
    EXPECT_FALSE(ads[0]->at) << "a read ad without \"at\" has no placements";
    EXPECT_EQ(ads[1]->at, (std::vector<ApiText>{"launch"}));
    EXPECT_EQ(full->constants->at("k"), "v");
    EXPECT_EQ(full->adBonus->bonus, 5);
    // A default-constructed record starts with the network name, but a record read from a map
    // without that key ends with none. The next line checks that the preset itself is still there.
    EXPECT_FALSE(full->adBonus->deeplink) << "the preset network name is not kept on read";
    EXPECT_EQ(AdBonusInfo{}.deeplink, AdBonusInfo::RewardedVideoNetwork);
    // Walks four levels: the section map, its group list, the banner list of the first group, and
    // the first banner, a plain map from text to number.
    EXPECT_EQ((*full->catalog->drama_group)[0]->banner_list->at(0)->at("dr"), 3);

    // 01 is the integer 1, and the reader does not turn integers into bools; a true badge would
    // have to be c3.
    EXPECT_TRUE(Fails<LoginApi::Response>("81 a6 '013003' 81 a5 'badge' 01")) << "badges are bools";
    EXPECT_TRUE(Fails<LoginApi::Response>("81 a6 '070001' 91 81 a2 'id' a1 '3'")) << "language ids are ints";
}

TEST(EndpointResponse, ArrayRecordsByPosition) {
    // Seven elements of a product: the last two at 0; ten: the tenth passed over.
    auto purchase = Decode<LocalPurchaseApi::Response>(
        "82 a6 '080001' 93 97 01 a2 'p1' 02 05 0c 03 32 "
        "9a 01 a2 'p2' 02 05 0c 03 32 0a 01 ff 90 a6 '050001' " + Status);
    ASSERT_TRUE(purchase);
    const auto& products = *purchase->products;
    // The third record is the empty array 90. It still counts as a product, with its fields left
    // at their defaults.
    ASSERT_EQ(products.size(), 3u);
    EXPECT_EQ(products[0]->product_key, "p1");
    // Position decides the field: in 01 'p1' 02 05 0c 03 32 the seventh element, 0x32 = 50, is the
    // ruby price. The ticket price and purchased count would be the eighth and ninth.
    EXPECT_EQ(products[0]->ruby_price, 50);
    EXPECT_EQ(products[0]->ticket_price, 0);
    EXPECT_EQ(products[0]->purchased_count, 0);
    // The second record goes on with 0a 01 ff: ticket price 10, count 1, and a tenth element that
    // must be skipped whole, or the third record would be read from the wrong offset.
    EXPECT_EQ(products[1]->ticket_price, 10);
    EXPECT_EQ(products[1]->purchased_count, 1);
    EXPECT_EQ(products[2]->product_key, std::nullopt);
    EXPECT_EQ(purchase->userStatus->ruby, 300);
    // Comparing with an empty vector also proves that the list is present, since a none list would
    // not be equal to it.
    EXPECT_EQ(Decode<LocalPurchaseApi::Response>("81 a6 '080001' 90")->products, std::vector<std::shared_ptr<PurchasedProduct>>{});

    auto shop = Decode<ShopCatalogApi::Response>(
        "82 a6 '060001' 91 99 07 09 a1 't' c0 a3 'sku' c0 64 0a c3 a6 '060002' 91 81 b1 'ex_asset_group_id' 03");
    ASSERT_TRUE(shop);
    const ShopProduct& pack = *(*shop->products)[0];
    EXPECT_EQ(pack.shop_product_id, 7);
    // The cast compares the raw number, because 9 has no enum name to compare with.
    EXPECT_EQ(static_cast<int>(pack.asset_group_id), 9) << "enum values outside their names are kept";
    EXPECT_EQ(pack.store_product_id, "sku");
    EXPECT_EQ(pack.amount, 100);
    EXPECT_TRUE(pack.highlighted);
    // Unlike the products, an exchange is a map record, so its field is found by name; 3 reads as
    // Ticket.
    EXPECT_EQ((*shop->exchanges)[0]->ex_asset_group_id, AssetGroup::Ticket);
    auto exchangesOnly = Decode<ShopCatalogApi::Response>("81 a6 '060002' 90");
    EXPECT_FALSE(exchangesOnly->products);

    auto resources = Decode<ResourcesListApi::Response>("81 a6 '020002' 91 95 a1 'u' c0 a1 'h' a1 'k' 0c");
    // The five elements are read by position, with the nil in second place holding its slot so
    // that 'h' still lands in hash and 0c in size.
    const ResourceEntry& file = *(*resources->resources)[0];
    EXPECT_EQ(file.hash, "h");
    EXPECT_EQ(file.size, 12);
    auto texts = Decode<I18nApi::Response>("81 a6 '070002' 82 ab 'language_id' 02 a4 'i18n' 91 92 a1 'k' a1 't'");
    EXPECT_EQ((*texts->texts->i18n)[0]->text, "t");
    // An empty section map gives a texts record whose list is none, which differs from a missing
    // section, where texts itself would be none.
    EXPECT_FALSE(Decode<I18nApi::Response>("81 a6 '070002' 80")->texts->i18n);

    EXPECT_TRUE(Fails<LocalPurchaseApi::Response>("81 a6 '080001' 91 81 a1 'x' 01")) << "a map for an array record";
    EXPECT_TRUE(Fails<ResourcesListApi::Response>("81 a6 '020002' 91 91 01")) << "an int for a text";
}

TEST(EndpointResponse, ProgressAndOtherSections) {
    auto load = Decode<LoadGameProgressApi::Response>(
        "85 a6 '050001' " + Status +
        " a6 '050005' 91 82 a8 'drama_id' 04 aa 'chapter_id' 02 a6 '050014' 91 81 a8 'nickname' a3 'Mia' "
        "a6 '080001' c0 a6 '040002' 82 a9 'available' c3 a3 'day' 03");
    ASSERT_TRUE(load);
    const SaveRecord& save = *(*load->saves)[0];
    EXPECT_EQ(save.chapter_id, 2);
    // Keys missing from a map record leave numbers at 0 and optional values at none, so a stored 0
    // cannot be told from a missing one.
    EXPECT_EQ(save.command_id, 0);
    EXPECT_FALSE(save.data);
    EXPECT_EQ((*load->nicknames)[0]->nickname, "Mia");
    // The key is there with a nil value, which reads the same as a missing section and not as an
    // empty list.
    EXPECT_FALSE(load->products);
    EXPECT_TRUE(load->dailyBonus->available);
    EXPECT_EQ(load->dailyBonus->day, 3);

    // A restart reads no nickname list; an empty save list is an empty list.
    auto restart = Decode<RestartChapterApi::Response>("82 a6 '050014' 91 80 a6 '050005' 90");
    EXPECT_EQ(restart->saves, std::vector<std::shared_ptr<SaveRecord>>{});

    auto chapter = Decode<EndChapterApi::Response>("81 a6 '050017' 81 a5 'bonus' c0");
    // Here the outer bonus record exists and its inner value is nil. The next line covers the
    // other case, where the section is missing and the record itself is none.
    EXPECT_FALSE(chapter->bonus->bonus);
    EXPECT_FALSE(Decode<EndChapterApi::Response>("81 a6 '050001' 80")->bonus);

    // Empty answers read from any map, and from nil as none; an array fails.
    EXPECT_TRUE(Decode<SaveGameProgressApi::Response>("81 a1 'x' 01"));
    EXPECT_FALSE(Decode<RestartEpisodeApi::Response>("c0"));
    EXPECT_TRUE(Fails<Misc012001Api::Response>("90"));

    auto bonus = Decode<VideoBonusApi::Response>("81 a6 '050001' " + Status);
    // Without its section the flag stays false, so a missing grant counts as not granted.
    EXPECT_FALSE(bonus->granted);
    EXPECT_TRUE(Decode<VideoBonusApi::Response>("81 a6 '050018' c3")->granted);
    EXPECT_TRUE(Fails<VideoBonusApi::Response>("81 a6 '050018' 01"));
    auto spin = Decode<MinigameStartApi::Response>("81 a6 '013001' 82 a5 'prize' 03 a9 'adnetwork' a1 'n'");
    EXPECT_EQ(spin->state->prize, 3);
    EXPECT_EQ(Decode<MinigameAdBonusApi::Response>("81 a6 '013002' 81 a5 'point' 0a")->reward->point, 10);

    // Nil and the empty array 90 must stay distinct: the first gives none, the second a list with
    // no ids.
    EXPECT_FALSE(Decode<IdListApi::Response>("81 a6 '012004' c0")->ids);
    EXPECT_EQ(Decode<IdListApi::Response>("81 a6 '012004' 90")->ids, std::vector<ApiText>{});
    // Search hits arrive as a map of hits.
    auto search = Decode<DramaSearchApi::Response>("81 a6 '020005' 91 82 a8 'drama_id' 04 a5 'title' a1 't'");
    ASSERT_TRUE(search);
    EXPECT_EQ((*search->hits)[0]->drama_id, 4);
    EXPECT_EQ((*search->hits)[0]->new_flg, 0);
    EXPECT_EQ(Decode<DramaSearchApi::Response>("81 a6 '020005' 90")->hits, std::vector<std::shared_ptr<SearchHit>>{});
    EXPECT_FALSE(Decode<DramaSearchApi::Response>("80")->hits);

    auto drama = Decode<DramaInfoApi::Response>("81 a6 '020001' 82 a3 'sex' 07 ac 'episode_list' 91 81 aa 'episode_id' 05");
    // The enum keeps the number it was sent, so the cast must give back 7.
    EXPECT_EQ(static_cast<int>(drama->drama->sex), 7);
    EXPECT_FALSE(drama->drama->manifest_list);
    EXPECT_EQ((*drama->drama->episode_list)[0]->episode_id, 5);
    EXPECT_EQ(Decode<AppUrlApi::Response>("81 a6 '010003' 81 a3 'url' a1 'u'")->app->url, "u");
}

TEST(EndpointResponse, EventMapsReadBackInOrderAndRefuseRepeatedKeys) {
    auto event = std::make_shared<EventLogApi::Request>();
    // Only the description and the drama id are set here; the id entry checked below comes from
    // the request itself.
    event->SetDescription("d");
    event->SetDramaId(3);
    auto bytes = ServerApi::EncodeRequest(event);
    std::string error;
    auto back = ApiSerializer::Deserialize<EventLogApi::Request>(bytes.data(), bytes.size());
    ASSERT_TRUE(back && back->event);
    std::vector<std::string> keys;
    for (const auto& [key, value] : back->event->Entries()) keys.push_back(key);
    // Sorted keys would begin with desc, so finding id first shows that insertion order survives
    // encoding and decoding.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "desc", "drama_id"}));
    // One map of two entries that both use the key 'k'. The read throws instead of keeping either
    // value.
    auto twice = Bytes("91 82 a1 'k' a1 'a' a1 'k' a1 'b'");
    EXPECT_THROW(ApiSerializer::Deserialize<EventLogApi::Request>(twice.data(), twice.size()), ApiCodecError);
}

} // namespace
