/*
 * Defines the shop's server calls as plain records: what each request sends, what its reply holds,
 * and how both are laid out on the wire. An endpoint struct groups a Request, made of one or more
 * commands, with a Response whose sections are keyed by command codes. Setters turn the caller's
 * numbers into the text the commands carry. The QUILLORA_API_MAP lines bind members to names and
 * the QUILLORA_API_ARRAY lines bind them to positions, so these lines and the structs must change
 * together.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/ApiCodec.h"
#include "server/ApiCodes.h"
#include "server/ApiEnums.h"
#include "server/ApiHeaderNames.h"
#include "server/UserStatusApi.h"

namespace Quillora::Server {

// Takes no parameters: the id alone asks for the products. The same code is the key under which
// ShopCatalogApi::Response finds them.
struct ShopProductsCommand {
    ApiText id = ApiCodes::ShopProducts;
};
QUILLORA_API_MAP(ShopProductsCommand, ApiFixedId(&ShopProductsCommand::id))

struct ExchangeItemsCommand {
    // Also the key of the exchanges section in ShopCatalogApi::Response, so command and reply have
    // to go on using one constant.
    ApiText id = ApiCodes::ExchangeItems;
};
QUILLORA_API_MAP(ExchangeItemsCommand, ApiFixedId(&ExchangeItemsCommand::id))

// Command "080001": the drama's premium-choice products with the user's purchases.
struct ProductListCommand {
    ApiText id = ApiCodes::ProductList;
    // Both ids travel as text. In a LocalPurchaseApi::Request the setters fill them together with
    // those of the purchase command, so the list asked for belongs to the drama and episode of the
    // purchase.
    ApiText drama_id;
    ApiText episode_id;
};
QUILLORA_API_MAP(ProductListCommand, ApiFixedId(&ProductListCommand::id),
                 ApiKey("drama_id", &ProductListCommand::drama_id), ApiKey("episode_id", &ProductListCommand::episode_id))

// One currency pack of the shop, by position.
struct ShopProduct {
    std::int32_t shop_product_id = 0;
    // The cast gives a zero start value without relying on an enumerator for it.
    AssetGroup asset_group_id = static_cast<AssetGroup>(0);
    ApiText title;
    ApiText desc;
    ApiText store_product_id;
    ApiText price;
    std::int32_t amount = 0;
    std::int32_t bonus = 0;
    bool highlighted = false;
};
// The order here is the wire layout, counted from 0: shop_product_id is element 0, price element 5
// and highlighted element 8. Moving or inserting an entry shifts those after it, and neighbours of
// the same type, such as amount and bonus, would swap without a compile error.
QUILLORA_API_ARRAY(ShopProduct, &ShopProduct::shop_product_id, &ShopProduct::asset_group_id, &ShopProduct::title,
                   &ShopProduct::desc, &ShopProduct::store_product_id, &ShopProduct::price, &ShopProduct::amount,
                   &ShopProduct::bonus, &ShopProduct::highlighted)

// One currency exchange of the shop.
struct ExchangeItem {
    std::int32_t asset_id = 0;
    AssetGroup asset_group_id = static_cast<AssetGroup>(0); // received
    std::int32_t asset_num = 0;
    AssetGroup ex_asset_group_id = static_cast<AssetGroup>(0); // paid
    std::int32_t ex_asset_num = 0;
    ApiText title;
    ApiText desc;
};
// Bound by name, unlike ShopProduct: these entries may be reordered freely, but the key strings
// are part of the protocol.
QUILLORA_API_MAP(ExchangeItem, ApiKey("asset_id", &ExchangeItem::asset_id),
                 ApiKey("asset_group_id", &ExchangeItem::asset_group_id), ApiKey("asset_num", &ExchangeItem::asset_num),
                 ApiKey("ex_asset_group_id", &ExchangeItem::ex_asset_group_id),
                 ApiKey("ex_asset_num", &ExchangeItem::ex_asset_num), ApiKey("title", &ExchangeItem::title),
                 ApiKey("desc", &ExchangeItem::desc))

// One premium-choice product of a drama and the user's purchases of it, by position.
struct PurchasedProduct {
    std::int32_t id = 0;
    ApiText product_key;
    std::int32_t value2 = 0;
    std::int32_t drama_id = 0;
    std::int32_t episode_id = 0;
    std::int32_t chapter_id = 0;
    std::int32_t ruby_price = 0;
    std::int32_t ticket_price = 0;
    std::int32_t purchased_count = 0;
};
// Nine positions, eight of them integers, so a wrong order still compiles. For example element 6
// is ruby_price and element 7 is ticket_price; swapping the two would show one currency's price as
// the other's.
QUILLORA_API_ARRAY(PurchasedProduct, &PurchasedProduct::id, &PurchasedProduct::product_key, &PurchasedProduct::value2,
                   &PurchasedProduct::drama_id, &PurchasedProduct::episode_id, &PurchasedProduct::chapter_id,
                   &PurchasedProduct::ruby_price, &PurchasedProduct::ticket_price, &PurchasedProduct::purchased_count)

struct ShopCatalogApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }
    struct Request {
        // Both commands are complete as constructed, which is why this request has no setters.
        std::shared_ptr<ShopProductsCommand> products = std::make_shared<ShopProductsCommand>();
        std::shared_ptr<ExchangeItemsCommand> exchanges = std::make_shared<ExchangeItemsCommand>();
    };
    // One request brings back both lists. The records inside differ in form: products are read by
    // position, exchanges by key.
    struct Response {
        ApiList<std::shared_ptr<ShopProduct>> products;
        ApiList<std::shared_ptr<ExchangeItem>> exchanges;
    };
};
// The commands go out as elements 0 and 1, while the reply is matched by code, so the order of its
// sections does not matter.
QUILLORA_API_ARRAY(ShopCatalogApi::Request, &ShopCatalogApi::Request::products, &ShopCatalogApi::Request::exchanges)
QUILLORA_API_MAP(ShopCatalogApi::Response, ApiKey(ApiCodes::ShopProducts, &ShopCatalogApi::Response::products),
                 ApiKey(ApiCodes::ExchangeItems, &ShopCatalogApi::Response::exchanges))

struct ShopProductApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }
    struct Command {
        ApiText id = ApiCodes::ShopProduct;
        // Text on the wire, although ShopProduct holds the same id as an integer.
        ApiText shop_product_id;
    };
    struct Request {
        std::shared_ptr<Command> command = std::make_shared<Command>();
        std::shared_ptr<UserStatusCommand> userStatus = std::make_shared<UserStatusCommand>();
        // Writes through the command pointer, which must therefore not be null.
        // SetShopProductId(7) sends "7".
        void SetShopProductId(std::int32_t product) { command->shop_product_id = std::to_string(product); }
    };
    // Only the status section is bound; the new balances arrive there.
    struct Response {
        std::shared_ptr<UserStatus> userStatus;
    };
};
QUILLORA_API_MAP(ShopProductApi::Command, ApiFixedId(&ShopProductApi::Command::id),
                 ApiKey("shop_product_id", &ShopProductApi::Command::shop_product_id))
QUILLORA_API_ARRAY(ShopProductApi::Request, &ShopProductApi::Request::command, &ShopProductApi::Request::userStatus)
QUILLORA_API_MAP(ShopProductApi::Response, ApiKey(ApiCodes::UserStatus, &ShopProductApi::Response::userStatus))

struct ExchangeApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }
    static constexpr bool AppliesOnce = true; // carries a request id
    struct Command {
        ApiText id = ApiCodes::Exchange;
        ApiText asset_id;
        ApiText asset_num;
        ApiText exchange_asset_group_id;
        ApiText exchange_asset_num;
    };
    struct Request {
        // Held by shared pointer, so copying a Request does not copy its commands: a setter called
        // on the copy changes the first one too. Build a new Request for each exchange that needs
        // its own values.
        std::shared_ptr<Command> command = std::make_shared<Command>();
        std::shared_ptr<UserStatusCommand> userStatus = std::make_shared<UserStatusCommand>();
        void SetAssetId(std::int32_t v) { command->asset_id = std::to_string(v); }
        void SetAssetNum(std::int32_t v) { command->asset_num = std::to_string(v); }
        // The group goes out as its number written in decimal, so the enumerators' numeric values
        // are part of the protocol.
        void SetExchangeAssetGroup(AssetGroup g) { command->exchange_asset_group_id = std::to_string(static_cast<std::int32_t>(g)); }
        void SetExchangeAssetNum(std::int32_t v) { command->exchange_asset_num = std::to_string(v); }
    };
    struct Response {
        std::shared_ptr<UserStatus> userStatus;
    };
};
QUILLORA_API_MAP(ExchangeApi::Command, ApiFixedId(&ExchangeApi::Command::id), ApiKey("asset_id", &ExchangeApi::Command::asset_id),
                 ApiKey("asset_num", &ExchangeApi::Command::asset_num),
                 ApiKey("exchange_asset_group_id", &ExchangeApi::Command::exchange_asset_group_id),
                 ApiKey("exchange_asset_num", &ExchangeApi::Command::exchange_asset_num))
QUILLORA_API_ARRAY(ExchangeApi::Request, &ExchangeApi::Request::command, &ExchangeApi::Request::userStatus)
QUILLORA_API_MAP(ExchangeApi::Response, ApiKey(ApiCodes::UserStatus, &ExchangeApi::Response::userStatus))

struct LocalPurchaseApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }
    static constexpr bool AppliesOnce = true; // carries a request id
    struct Command {
        ApiText id = ApiCodes::LocalPurchase;
        // The same kind of text key as PurchasedProduct::product_key; the other parameters are
        // numbers written as text.
        ApiText product_key;
        ApiText drama_id;
        ApiText episode_id;
        ApiText chapter_id;
        ApiText product_num;
    };
    struct Request {
        std::shared_ptr<Command> command = std::make_shared<Command>();
        // The purchase also asks for the product list, which is what fills the products section of
        // the reply.
        std::shared_ptr<ProductListCommand> products = std::make_shared<ProductListCommand>();
        std::shared_ptr<UserStatusCommand> userStatus = std::make_shared<UserStatusCommand>();
        void SetProductKey(ApiText key) { command->product_key = std::move(key); }
        void SetProductNum(std::int32_t n) { command->product_num = std::to_string(n); }
        // Assigns from right to left: the text goes into the list command first and from there
        // into the purchase command. SetDramaId(12) leaves "12" in both, so the two cannot name
        // different dramas as long as callers use the setter.
        void SetDramaId(std::int32_t v) { command->drama_id = products->drama_id = std::to_string(v); }
        void SetEpisodeId(std::int32_t v) { command->episode_id = products->episode_id = std::to_string(v); }
        // Only the purchase command has a chapter; the product list is asked for by drama and
        // episode alone.
        void SetChapterId(std::int32_t v) { command->chapter_id = std::to_string(v); }
    };
    // Balances and purchase counts come back in one reply, so a caller can update both without a
    // second request.
    struct Response {
        std::shared_ptr<UserStatus> userStatus;
        ApiList<std::shared_ptr<PurchasedProduct>> products;
    };
};
QUILLORA_API_MAP(LocalPurchaseApi::Command, ApiFixedId(&LocalPurchaseApi::Command::id),
                 ApiKey("product_key", &LocalPurchaseApi::Command::product_key),
                 ApiKey("drama_id", &LocalPurchaseApi::Command::drama_id),
                 ApiKey("episode_id", &LocalPurchaseApi::Command::episode_id),
                 ApiKey("chapter_id", &LocalPurchaseApi::Command::chapter_id),
                 ApiKey("product_num", &LocalPurchaseApi::Command::product_num))
QUILLORA_API_ARRAY(LocalPurchaseApi::Request, &LocalPurchaseApi::Request::command, &LocalPurchaseApi::Request::products,
                   &LocalPurchaseApi::Request::userStatus)
QUILLORA_API_MAP(LocalPurchaseApi::Response, ApiKey(ApiCodes::UserStatus, &LocalPurchaseApi::Response::userStatus),
                 ApiKey(ApiCodes::ProductList, &LocalPurchaseApi::Response::products))

} // namespace Quillora::Server
