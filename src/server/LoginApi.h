/*
 * Defines the login exchange, one batch of commands answered by one map of sections. The Request
 * makes its fixed commands up front, the setters fill in those that take values, and analytics can
 * be attached before sending. Commands travel by position in an array, whereas the answer's
 * sections are found by command code, so the two sides need not have the same order. Several
 * commands and records come from the language, shop, user status and content headers, so a change
 * to those types also changes the login format.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/AnalyticsRecords.h"
#include "server/ApiCodec.h"
#include "server/ApiCodes.h"
#include "server/ApiHeaderNames.h"
#include "server/ContentApi.h"
#include "server/LanguageApi.h"
#include "server/ShopApi.h"
#include "server/UserStatusApi.h"

namespace Quillora::Server {

// ---- Sections of the login answer ----

struct BonusAmount {
    std::int32_t ticket = 0;
    std::int32_t ruby = 0;
};
QUILLORA_API_MAP(BonusAmount, ApiKey("ticket", &BonusAmount::ticket), ApiKey("ruby", &BonusAmount::ruby))

struct LoginBonus {
    // Can be null while isNewUser is still meaningful, so test it on its own before reading the
    // amounts.
    std::shared_ptr<BonusAmount> bonus;
    // The wire key has the same mixed-case spelling, unlike the underscore names used around it;
    // keep it when tidying names.
    bool isNewUser = false; // the account was made by this login
};
QUILLORA_API_MAP(LoginBonus, ApiKey("bonus", &LoginBonus::bonus), ApiKey("isNewUser", &LoginBonus::isNewUser))

// One house ad for another app. A read record has no placements when "at" is missing.
struct PromoApp {
    ApiText url;
    ApiText image;
    ApiText package_name;
    std::int32_t weight = 0;
    // A record made in the app starts with an empty list that exists, instead of ApiList's own
    // default value.
    ApiList<ApiText> at = std::vector<ApiText>{}; // placements where the ad may show
};
QUILLORA_API_MAP(PromoApp, ApiKey("url", &PromoApp::url), ApiKey("image", &PromoApp::image),
                 ApiKey("package_name", &PromoApp::package_name), ApiKey("weight", &PromoApp::weight),
                 ApiKey("at", &PromoApp::at))

struct PromoAppList {
    // Holds ads for apps, not DramaInfo records, in spite of the name; "dramas" is the key the
    // server uses.
    ApiList<std::shared_ptr<PromoApp>> dramas;
};
QUILLORA_API_MAP(PromoAppList, ApiKey("dramas", &PromoAppList::dramas))

struct DramaGroup {
    ApiText name;
    std::int32_t type = 0;
    // The banners are read as ApiIntMap values and not as BannerRef, so look their numbers up by
    // key.
    ApiList<ApiIntMap> banner_list; // banners travel as plain maps
};
QUILLORA_API_MAP(DramaGroup, ApiKey("name", &DramaGroup::name), ApiKey("type", &DramaGroup::type),
                 ApiKey("banner_list", &DramaGroup::banner_list))

struct DramaCatalog {
    ApiList<std::shared_ptr<DramaGroup>> drama_group;
    // Uses the same DramaInfo type as the single drama in the login answer, so both are handled
    // alike.
    ApiList<std::shared_ptr<DramaInfo>> dmd_list;
};
QUILLORA_API_MAP(DramaCatalog, ApiKey("drama_group", &DramaCatalog::drama_group),
                 ApiKey("dmd_list", &DramaCatalog::dmd_list))

// A banner reference whose members never travel: written as an empty array, read by passing
// over any array's elements.
struct BannerRef {
    // Values set in these members are lost on a round trip: a record holding 5, 2 and 9 is written
    // as [], and a new record read from that still holds three zeros.
    std::int32_t dr = 0;
    std::int32_t ep = 0;
    std::int32_t thumb = 0;
};
QUILLORA_API_EMPTY_ARRAY(BannerRef)

struct NoticeMessage {
    ApiText title;
    ApiText message;
    ApiText action_text;
    ApiText deeplink;
    ApiTextMap referrer;
};
QUILLORA_API_MAP(NoticeMessage, ApiKey("title", &NoticeMessage::title), ApiKey("message", &NoticeMessage::message),
                 ApiKey("action_text", &NoticeMessage::action_text), ApiKey("deeplink", &NoticeMessage::deeplink),
                 ApiKey("referrer", &NoticeMessage::referrer))

struct MinigameInfo {
    ApiText game;
    bool badge = false;
    bool is_available = false;
    // As a signed 32-bit count it reaches up to 2147483647, a moment in January 2038. Widen it
    // before adding long spans or converting to milliseconds.
    std::int32_t available_at = 0; // Unix seconds
};
QUILLORA_API_MAP(MinigameInfo, ApiKey("game", &MinigameInfo::game), ApiKey("badge", &MinigameInfo::badge),
                 ApiKey("is_available", &MinigameInfo::is_available),
                 ApiKey("available_at", &MinigameInfo::available_at))

struct AdBonusInfo {
    // The short name of the rewarded-video ad network; a read record has none when it is missing.
    static constexpr const char* RewardedVideoNetwork = "ua";
    std::int32_t bonus = 0; // points one rewarded video earns
    // The initializer serves records made in the app, which start with "ua". Don't count on that
    // text after reading an answer.
    ApiText deeplink = RewardedVideoNetwork;
};
QUILLORA_API_MAP(AdBonusInfo, ApiKey("bonus", &AdBonusInfo::bonus), ApiKey("deeplink", &AdBonusInfo::deeplink))

// ---- The login batch ----

struct LoginApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Login(); }

    // The answer under this command's code is a LoginBonus, which also tells whether the account
    // is new; it doesn't repeat the account_id.
    struct AccountCommand {
        ApiText id = ApiCodes::Account;
        ApiText account_id;
    };
    // Shares its code with DramaInfoApi::Command but names the drama by package instead of by
    // drama_id. The answer is a DramaInfo in both cases.
    struct DramaCommand {
        ApiText id = ApiCodes::DramaInfo;
        ApiText package_name;
    };
    struct PromoAppsCommand {
        ApiText id = ApiCodes::PromoApps;
    };
    struct ConfigCommand {
        ApiText id = ApiCodes::Config;
        // Sent so that the server can compare it with its own version; the constants themselves
        // come back in Response::constants under the same code.
        ApiText version; // version of the constants the app holds, "0" when none
    };
    struct MinigameInfoCommand {
        ApiText id = ApiCodes::MinigameInfo;
    };
    struct NoticeCommand {
        ApiText id = ApiCodes::Notice;
        ApiText package_name;
    };
    struct AdBonusCommand {
        ApiText id = ApiCodes::AdBonus;
    };
    // Declared and registered, never sent: the answer brings "020004" without it.
    struct DramaCatalogCommand {
        // Request has no member of this type and its array registration has no slot for it. Adding
        // one in the middle would shift the slots behind it.
        ApiText id = ApiCodes::DramaCatalog;
    };

    // Slots 0 to 10 hold their commands; slot 11 the analytics once attached (else nil).
    struct Request : IAnalyticsCarrier {
        // The slot numbers come from the order in the QUILLORA_API_ARRAY registration of Request,
        // not from the order of these members. The two agree now, with account at 0 and adBonus at
        // 10; keep them in step when adding a command.
        std::shared_ptr<AccountCommand> account = std::make_shared<AccountCommand>();
        std::shared_ptr<DramaCommand> drama = std::make_shared<DramaCommand>();
        std::shared_ptr<PromoAppsCommand> promoApps = std::make_shared<PromoAppsCommand>();
        std::shared_ptr<ConfigCommand> config = std::make_shared<ConfigCommand>();
        // No setter here touches this command, nor minigame, shopProducts, exchangeItems,
        // promoApps or adBonus: they go out as their constructors leave them.
        std::shared_ptr<UserStatusCommand> userStatus = std::make_shared<UserStatusCommand>();
        std::shared_ptr<MinigameInfoCommand> minigame = std::make_shared<MinigameInfoCommand>();
        std::shared_ptr<LanguageListCommand> languages = std::make_shared<LanguageListCommand>();
        std::shared_ptr<ShopProductsCommand> shopProducts = std::make_shared<ShopProductsCommand>();
        std::shared_ptr<ExchangeItemsCommand> exchangeItems = std::make_shared<ExchangeItemsCommand>();
        std::shared_ptr<NoticeCommand> notice = std::make_shared<NoticeCommand>();
        std::shared_ptr<AdBonusCommand> adBonus = std::make_shared<AdBonusCommand>();
        // The one command not made up front. While it is null, slot 11 is written as nil, and
        // SetAnalytics fills it.
        std::shared_ptr<AnalyticsCommand> analytics;

        void SetAccountId(ApiText accountId) { account->account_id = std::move(accountId); }
        // One name serves two commands, so the drama and the notice can't ask for different
        // packages. The assignment runs from right to left: the notice takes the name first, then
        // the drama copies it from there, which is why the parameter is a const reference and
        // isn't moved.
        void SetPackageName(const ApiText& name) { drama->package_name = notice->package_name = name; }
        void SetConstantsVersion(ApiText version) { config->version = std::move(version); }
        void SetAppTypeId(std::int32_t appType) { languages->app_type_id = std::to_string(appType); }
        // Overrides the IAnalyticsCarrier method, so code that knows just that interface can
        // attach analytics to a login.
        void SetAnalytics(std::string json) override {
            // A new command is made at each call, so a second call replaces the earlier JSON
            // instead of adding to it. A copy of the Request made before keeps its own analytics
            // pointer, while it still shares the other commands.
            analytics = std::make_shared<AnalyticsCommand>();
            analytics->json = std::move(json);
        }
    };

    // Every section none when missing; the acknowledged analytics ids come last.
    struct Response : AnalyticsAckResponse {
        // Registered under the Account code, the reply to AccountCommand. Each pointer section
        // here starts out null and needs its own test, as one section being present says nothing
        // about the others.
        std::shared_ptr<LoginBonus> loginBonus;
        std::shared_ptr<PromoAppList> promoApps;
        // The one section besides the inherited acknowledged ids whose code isn't among the
        // commands in slots 0 to 10.
        std::shared_ptr<DramaCatalog> catalog;
        std::shared_ptr<DramaInfo> drama;
        std::shared_ptr<NoticeMessage> notice;
        // Keeps the constants as plain texts by name; turning them into numbers or flags is left
        // to the code that reads them.
        ApiTextMap constants;
        std::shared_ptr<MinigameInfo> minigame;
        std::shared_ptr<AdBonusInfo> adBonus;
        // The same records as in LanguageListApi::Response, asked for by the same
        // LanguageListCommand type.
        ApiList<std::shared_ptr<LanguageInfo>> languages;
        ApiList<std::shared_ptr<ShopProduct>> shopProducts;
        ApiList<std::shared_ptr<ExchangeItem>> exchangeItems;
        std::shared_ptr<UserStatus> userStatus;
    };
};
// Commands are maps, so a field can be added to one without moving the others, whereas the Request
// is an array in which position matters. In the Response, acknowledged is a member inherited from
// AnalyticsAckResponse and has to be registered here along with the login's own sections.
QUILLORA_API_MAP(LoginApi::AccountCommand, ApiFixedId(&LoginApi::AccountCommand::id),
                 ApiKey("account_id", &LoginApi::AccountCommand::account_id))
QUILLORA_API_MAP(LoginApi::DramaCommand, ApiFixedId(&LoginApi::DramaCommand::id),
                 ApiKey("package_name", &LoginApi::DramaCommand::package_name))
QUILLORA_API_MAP(LoginApi::PromoAppsCommand, ApiFixedId(&LoginApi::PromoAppsCommand::id))
QUILLORA_API_MAP(LoginApi::ConfigCommand, ApiFixedId(&LoginApi::ConfigCommand::id),
                 ApiKey("version", &LoginApi::ConfigCommand::version))
QUILLORA_API_MAP(LoginApi::MinigameInfoCommand, ApiFixedId(&LoginApi::MinigameInfoCommand::id))
QUILLORA_API_MAP(LoginApi::NoticeCommand, ApiFixedId(&LoginApi::NoticeCommand::id),
                 ApiKey("package_name", &LoginApi::NoticeCommand::package_name))
QUILLORA_API_MAP(LoginApi::AdBonusCommand, ApiFixedId(&LoginApi::AdBonusCommand::id))
QUILLORA_API_MAP(LoginApi::DramaCatalogCommand, ApiFixedId(&LoginApi::DramaCatalogCommand::id))
QUILLORA_API_ARRAY(LoginApi::Request, &LoginApi::Request::account, &LoginApi::Request::drama,
                   &LoginApi::Request::promoApps, &LoginApi::Request::config, &LoginApi::Request::userStatus,
                   &LoginApi::Request::minigame, &LoginApi::Request::languages, &LoginApi::Request::shopProducts,
                   &LoginApi::Request::exchangeItems, &LoginApi::Request::notice, &LoginApi::Request::adBonus,
                   &LoginApi::Request::analytics)
QUILLORA_API_MAP(LoginApi::Response, ApiKey(ApiCodes::Account, &LoginApi::Response::loginBonus),
                 ApiKey(ApiCodes::PromoApps, &LoginApi::Response::promoApps),
                 ApiKey(ApiCodes::DramaCatalog, &LoginApi::Response::catalog),
                 ApiKey(ApiCodes::DramaInfo, &LoginApi::Response::drama),
                 ApiKey(ApiCodes::Notice, &LoginApi::Response::notice),
                 ApiKey(ApiCodes::Config, &LoginApi::Response::constants),
                 ApiKey(ApiCodes::MinigameInfo, &LoginApi::Response::minigame),
                 ApiKey(ApiCodes::AdBonus, &LoginApi::Response::adBonus),
                 ApiKey(ApiCodes::LanguageList, &LoginApi::Response::languages),
                 ApiKey(ApiCodes::ShopProducts, &LoginApi::Response::shopProducts),
                 ApiKey(ApiCodes::ExchangeItems, &LoginApi::Response::exchangeItems),
                 ApiKey(ApiCodes::UserStatus, &LoginApi::Response::userStatus),
                 ApiKey(ApiCodes::Analytics, &LoginApi::Response::acknowledged))

} // namespace Quillora::Server
