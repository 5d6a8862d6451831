// The server session: status, bonuses, the mini-game, the shop and exchange, house ads and links.
#include "app/AppSession.h"

#include <charconv>
#include <random>

#include "host/net/WebForm.h"

namespace Quillora::Player::Tellcore {

// ---- Models ----

std::string_view CurrencyLabel(Currency currency) {
    switch (currency) {
    case Currency::Ruby: return "ruby";
    case Currency::Ticket: return "ticket";
    case Currency::Points: return "pt";
    default: return {};
    }
}

// Matching is exact, including case. An absent or unknown name gives Other, which GetAdBanners
// leaves out of a banner's placements.
AdPlacement ParseAdPlacement(const std::optional<std::string>& name) {
    if (!name) return AdPlacement::Other;
    if (*name == "launch") return AdPlacement::Launch;
    if (*name == "start") return AdPlacement::PlayStart;
    if (*name == "menu") return AdPlacement::Menu;
    if (*name == "back") return AdPlacement::Back;
    if (*name == "slot") return AdPlacement::Slot;
    return AdPlacement::Other;
}

// Adds a pair, or nothing at all if the name or the value is absent. An empty but present value is
// still written, as "&name=".
UrlQueryBuilder& UrlQueryBuilder::Add(const std::optional<std::string>& name, const std::optional<std::string>& value) {
    if (!name || !value) return *this;
    // Each pair starts with '&' and no '?' is ever written, so the base address has to open the
    // query itself.
    text += '&';
    text += *name;
    text += '=';
    // The value is escaped but the name is written as given, so names must already be fit for a
    // query.
    text += Host::UrlEscape(*value);
    return *this;
}

// Groups without a case of their own become None, so an unfamiliar group still yields an offer,
// just without a currency.
Currency AppSession::ConvertCurrency(Server::AssetGroup group) {
    switch (group) {
    case Server::AssetGroup::Ruby: return Currency::Ruby;
    case Server::AssetGroup::Ticket: return Currency::Ticket;
    case Server::AssetGroup::Point: return Currency::Points;
    default: return Currency::None;
    }
}

// Prizes run from 1 to 5 and each has a pair of symbols, one of which is picked at random. Prize 2
// gives "lemon" for a pick of 0 and "rabbit" for 1. A number outside the range gives no symbol,
// and without a random source the first of the pair is used.
std::optional<std::string> AppSession::PrizeSymbol(std::int32_t prize, const RandomSource& random) {
    static const char* const Pairs[][2] = {{"cherry", "heart"}, {"lemon", "rabbit"}, {"vorlex", "vorlex"},
                                           {"kun", "chan"},     {"seven", "seven"}};
    if (prize < 1 || prize > 5) return std::nullopt;
    const auto& pair = Pairs[prize - 1];
    if (pair[0] == pair[1] || !random) return std::string(pair[0]);
    int pick = random(2);
    return std::string(pair[pick == 1 ? 1 : 0]);
}

// ---- Server requests ----

void AppSession::GetUserStatus(std::function<void(PlayerStatus)> onFinished, Failure onFailure) {
    api->GetUserStatus([onFinished](std::shared_ptr<Server::UserStatusApi::Response> r) { onFinished(ConvertUserStatus(r->userStatus)); },
                       onFailure);
}

void AppSession::RequestTicketRefill(std::function<void(bool, PlayerStatus)> onFinished, Failure onFailure) {
    api->RequestTicketRefill(
        [onFinished](std::shared_ptr<Server::TicketRefillApi::Response> r) { onFinished(r->granted, ConvertUserStatus(r->userStatus)); },
        onFailure);
}

void AppSession::RequestVideoBonus(std::function<void(bool, PlayerStatus)> onFinished, Failure onFailure) {
    api->RequestVideoBonus(
        [onFinished](std::shared_ptr<Server::VideoBonusApi::Response> r) { onFinished(r->granted, ConvertUserStatus(r->userStatus)); },
        onFailure);
}

// Asks for a spin and turns the prize number into a symbol. The random source is chosen before the
// request and copied into the reply handler, so the handler does not have to reach back into the
// session.
void AppSession::RequestMinigameStart(std::function<void(MinigameResult, PlayerStatus)> onFinished, Failure onFailure) {
    // A source supplied by the platform takes precedence over the built-in one.
    RandomSource random = platform.random;
    if (!random)
        random = [](int n) {
            // A fresh source for every spin.
            std::mt19937 engine{std::random_device{}()};
            // The upper bound is inclusive, hence n - 1: for n = 2 the result is 0 or 1.
            return std::uniform_int_distribution<int>(0, n - 1)(engine);
        };
    api->RequestMinigameStart(
        [onFinished, random](std::shared_ptr<Server::MinigameStartApi::Response> r) {
            MinigameResult result;
            // Without a state section the result keeps its defaults, but the caller still receives
            // the user status.
            if (r->state) {
                result.symbol = PrizeSymbol(r->state->prize, random);
                // A negative number of points from the server is shown as 0.
                result.points = std::max(0, r->state->point);
                result.ad = r->state->ad;
                result.available = r->state->is_available;
                result.availableAt = r->state->available_at;
            }
            onFinished(result, ConvertUserStatus(r->userStatus));
        },
        onFailure);
}

void AppSession::RequestMinigameAdBonus(std::function<void(PlayerStatus)> onFinished, Failure onFailure) {
    // The section of points is not read: the status holds the new balance.
    api->RequestMinigameAdBonus(
        [onFinished](std::shared_ptr<Server::MinigameAdBonusApi::Response> r) { onFinished(ConvertUserStatus(r->userStatus)); },
        onFailure);
}

// The offer id is the text of an index into exchangeItems, as handed out by GetShopProducts. It
// holds only for the list it came from; if that list is replaced, the same id may name another
// item.
void AppSession::RequestExchange(const std::string& offerId, std::function<void(PlayerStatus)> onFinished,
                                 Failure onFailure) {
    std::int64_t index = -1;
    const char* end = offerId.data() + offerId.size();
    auto [ptr, error] = std::from_chars(offerId.data(), end, index);
    // The whole text must be a number. "3" passes, while "3x" stops early, " 3" fails on the space
    // and a number too large for 64 bits sets the error.
    bool parsed = !offerId.empty() && error == std::errc() && ptr == end;
    // A value such as "-1" does parse, so the sign is checked separately. The null test comes last
    // because it needs a valid index.
    if (!parsed || index < 0 || !exchangeItems || index >= static_cast<std::int64_t>(exchangeItems->size()) ||
        !(*exchangeItems)[index]) {
        onFailure(ProductWithId + offerId + ProductNotFoundSuffix);
        return;
    }
    const Server::ExchangeItem& item = *(*exchangeItems)[index];
    // Amounts and groups are sent from the stored item, so the caller cannot alter the terms of
    // the offer through the id.
    api->Exchange(item.asset_id, item.asset_num, item.ex_asset_group_id, item.ex_asset_num,
                  [onFinished](std::shared_ptr<Server::ExchangeApi::Response> r) { onFinished(ConvertUserStatus(r->userStatus)); },
                  onFailure);
}

// ---- From the login ----

void AppSession::GetShopProducts(
    std::function<void(std::optional<std::vector<ShopOffer>>, std::optional<std::vector<ExchangeOffer>>)> onFinished,
    Failure) {
    std::optional<std::vector<ShopOffer>> offers;
    if (shopProducts) {
        offers.emplace();
        for (const auto& p : *shopProducts) {
            if (!p) continue;
            offers->push_back({p->store_product_id, ConvertCurrency(p->asset_group_id), p->amount, p->bonus, p->highlighted});
        }
    }
    std::optional<std::vector<ExchangeOffer>> exchanges;
    if (exchangeItems) {
        exchanges.emplace();
        for (std::size_t i = 0; i < exchangeItems->size(); ++i) {
            const auto& item = (*exchangeItems)[i];
            if (!item) continue;
            // The id is the position in the full list, counting skipped nulls. For an item, a null
            // and an item the ids are "0" and "2", which RequestExchange can use directly as
            // indexes.
            exchanges->push_back({std::to_string(i), ConvertCurrency(item->asset_group_id), item->asset_num,
                                  ConvertCurrency(item->ex_asset_group_id), item->ex_asset_num});
        }
    }
    onFinished(std::move(offers), std::move(exchanges));
}

// Builds the banners from the stored list of apps without a request. No list is reported as no
// value, not as a failure.
void AppSession::GetAdBanners(std::function<void(std::optional<std::vector<AdBanner>>)> onFinished, Failure) {
    if (!promoApps) {
        onFinished(std::nullopt);
        return;
    }
    std::vector<AdBanner> banners;
    for (const auto& app : *promoApps) {
        // The running app is never advertised to itself.
        if (!app || app->package_name == packageName) continue;
        AdBanner b{app->url, app->image, app->package_name, app->weight, std::nullopt};
        // An app without placements keeps the field unset. One whose names are all unknown gets an
        // empty list instead, so the two cases stay distinct for the caller.
        if (app->at) {
            b.placements.emplace();
            for (const auto& name : *app->at)
                if (AdPlacement p = ParseAdPlacement(name); p != AdPlacement::Other) b.placements->push_back(p);
        }
        banners.push_back(std::move(b));
    }
    onFinished(std::move(banners));
}

void AppSession::GetSocialUrls(std::function<void(SocialLinks)> onFinished, Failure) {
    SocialLinks links;
    // May be null if the session's language is not found; the "lang" parameter and the VK link are
    // then left out.
    std::shared_ptr<Server::LanguageInfo> entry = FindLanguage(language);
    bool bl = IsBlApp();
    // The BL test comes first, so a BL app is never treated as male whatever its audience. The key
    // and the link set below rely on these two flags in the same order.
    bool male = !bl && audience == Server::DramaAudience::Male;
    const char* key = bl ? "APP_LIST_BL_URL" : male ? "APP_LIST_MALE_URL" : "APP_LIST_FEMALE_URL";
    // The app list link depends on a server text. If the texts or the key are missing, that link
    // stays unset and the others are still filled in.
    if (texts)
        if (auto it = texts->data.find(key); it != texts->data.end()) {
            UrlQueryBuilder query(it->second);
            query.Add("appname", packageName)
                .Add("userid", userId)
                .Add("lang", entry ? std::optional<std::string>(std::to_string(entry->id)) : std::nullopt);
            links.appListUrl = query.Text();
        }
    const LinkSet& set = bl ? settings.blLinks : male ? settings.maleLinks : settings.defaultLinks;
    links.facebookUrl = set.facebookUrl;
    links.instagramUrl = set.instagramUrl;
    links.twitterUrl = set.twitterUrl;
    // Links that open the apps directly depend on the audience: Facebook's is left out for BL,
    // while those for Instagram and Twitter are set for male alone.
    if (!bl) links.facebookAppUrl = "fb://page/" + set.facebookPageId;
    if (male) {
        links.instagramAppUrl = "instagram://user?username=" + set.accountName;
        links.twitterAppUrl = "twitter:///user?screen_name=" + set.accountName;
    }
    if (entry && entry->id == VkLanguageId) links.vkUrl = settings.vkGroupUrl;
    links.storeUrl = settings.storePageUrl + packageName;
    onFinished(std::move(links));
}

// ---- Settings ----

SessionSettings SessionSettings::FromEnvironment() {
    auto read = [](const char* name) {
        const char* value = std::getenv(name);
        // An unset variable reads as an empty string, because building a string from a null
        // pointer is not allowed. Callers therefore cannot tell unset from empty.
        return value ? std::string(value) : std::string();
    };
    SessionSettings s;
    s.apiUrl = read(ApiUrlVariable);
    s.tokenUrl = read(TokenUrlVariable);
    s.clientSecret = read(ClientSecretVariable);
    s.storePageUrl = read(StorePageVariable);
    return s;
}

} // namespace Quillora::Player::Tellcore
