#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quillora::Player::Tellcore {

// The models the server session hands to the rest of the app; no code outside the session sees a
// server record.

// The user's balances and timers.
struct PlayerStatus {
    std::optional<std::string> userId;
    std::int32_t points = 0;
    std::int32_t tickets = 0;
    std::int32_t rubies = 0;
    std::int32_t freeTicketTime = 0; // Unix seconds of the next free ticket
    std::int32_t videoBonusTime = 0; // Unix seconds the rewarded video is next offered
};

// What a login tells about bonuses and the mini-game.
struct LoginBonusData {
    std::int32_t ticketBonus = 0;
    std::int32_t rubyBonus = 0;
    std::int32_t adBonusPoints = 0;
    std::int32_t minigameBadge = 0;
    std::optional<std::string> minigameName;
    bool minigameAvailable = false;
    std::int32_t minigameAvailableAt = 0;
    bool isNewUser = false;
};

// Typed server constants, each under its key in the constants map.
struct ServerConstants {
    static constexpr const char* AppOpenTimeoutKey = "app_open_timeout";
    static constexpr const char* MaxNameSizeKey = "max_name_size";
    static constexpr const char* DownloadLimitKey = "download_limit";
    static constexpr const char* RequiredFreeBufferKey = "required_free_buffer";
    static constexpr const char* RequiredFreeSpaceKey = "required_free_space";

    float appOpenTimeout = 1;
    std::int32_t maxNameSize = 10;
    std::int32_t downloadLimit = 0;
    std::int32_t requiredFreeBuffer = 1;
    std::int32_t requiredFreeSpace = 1;

    // Fields whose key is in the map take its text when the whole text parses as their type.
    void Apply(const std::map<std::string, std::optional<std::string>>& constants);
};

// One downloadable file of the current drama.
struct ResourceFile {
    std::string name; // asset path
    std::string hash;
    std::string url;
    std::string key;  // the download's encryption key, or empty
    std::int32_t size = 0;
};

// What the server grants for finishing a chapter.
struct ChapterEndBonus {
    std::int32_t ticket = 0;
    std::int32_t ruby = 0;
};

// A premium choice as the play controller sees it.
struct LocalProduct {
    std::string id;             // the product key a premium choice carries
    std::int32_t rubyPrice = 0; // above 0 makes the choice premium
    std::int32_t ticketPrice = 0;
    std::int32_t purchased = 0; // 1 or more: owned
};

// A product with the place a purchase sends back.
struct ChapterLocalProduct : LocalProduct {
    std::int32_t dramaId = 0;
    std::int32_t episodeId = 0; // the server's episode id
    std::int32_t chapterNumber = 0;
};

enum class Currency : std::int32_t { None = -1, Ruby = 0, Ticket = 1, Points = 2 };
// The shop's label of a currency: "ruby", "ticket", "pt"; empty for none.
std::string_view CurrencyLabel(Currency currency);

struct ShopOffer {
    std::optional<std::string> productId; // the store product id
    Currency currency = Currency::None;
    std::int32_t amount = 0;
    std::int32_t bonus = 0; // shown added to the amount
    bool highlighted = false;
};

struct ExchangeOffer {
    std::string id; // position in the login's list, as decimal text
    Currency currency = Currency::None; // what the user gets
    std::int32_t amount = 0;
    Currency priceCurrency = Currency::None; // what the user pays
    std::int32_t price = 0;
};

enum class AdPlacement : std::int32_t { Launch = 0, PlayStart = 1, Menu = 2, Back = 3, Slot = 4, Other = 5 };
// "launch", "start", "menu", "back", "slot"; anything else is Other.
AdPlacement ParseAdPlacement(const std::optional<std::string>& name);

// A house ad for another app.
struct AdBanner {
    std::optional<std::string> url;
    std::optional<std::string> image;
    std::optional<std::string> packageName;
    std::int32_t weight = 0;
    std::optional<std::vector<AdPlacement>> placements; // Other left out
};

// One slot-machine spin.
struct MinigameResult {
    std::optional<std::string> symbol;
    std::int32_t points = 0;
    std::int32_t ad = 0; // the ad bonus is multiplied by ad + 1
    bool available = false;
    std::int32_t availableAt = 0;
};

// The links of the menu's buttons; every one may be none.
struct SocialLinks {
    std::optional<std::string> appListUrl;
    std::optional<std::string> facebookUrl;
    std::optional<std::string> facebookAppUrl;
    std::optional<std::string> instagramUrl;
    std::optional<std::string> instagramAppUrl;
    std::optional<std::string> twitterUrl;
    std::optional<std::string> twitterAppUrl;
    std::optional<std::string> vkUrl;
    std::optional<std::string> storeUrl;
};

// A base address with query pairs appended, the values escaped for a URL (RFC 3986: everything
// but unreserved characters as %XX).
class UrlQueryBuilder {
public:
    explicit UrlQueryBuilder(std::string base) : text(std::move(base)) {}
    // Appends "&name=value" when both are present; otherwise changes nothing.
    UrlQueryBuilder& Add(const std::optional<std::string>& name, const std::optional<std::string>& value);
    const std::string& Text() const { return text; }

private:
    std::string text;
};

} // namespace Quillora::Player::Tellcore
