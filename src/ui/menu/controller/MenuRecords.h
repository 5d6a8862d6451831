#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "player/engine/EngineSettings.h"

namespace Quillora::Player::UI {

// What the menu controller reads of the session's records. The app controller fills these from
// its own records (the UI sits below the session and cannot see them).

struct PlayerStatus {
    std::optional<std::string> userId;
    std::int32_t points = 0;
    std::int32_t tickets = 0;
    std::int32_t rubies = 0;
    std::int32_t nextTicketRefill = 0; // UTC seconds since 1970-01-01
    std::int32_t nextVideoAd = 0;
};

struct SocialLinks {
    std::optional<std::string> appListUrl, newsUrl, facebookUrl, facebookAppUrl, instagramUrl, instagramAppUrl,
        twitterUrl, twitterAppUrl, vkUrl, storeUrl;
};

enum class AdPlacement : std::int32_t { Launch = 0, Start = 1, Menu = 2, Back = 3, Slot = 4, Other = 5 };
// The wire and metrics name of a placement ("" for Other and unknown values).
const char* PlacementName(AdPlacement placement);

struct AdBanner {
    std::optional<std::string> url;
    std::optional<std::string> image;
    std::optional<std::string> package;
    std::int32_t weight = 0;
    std::optional<std::vector<AdPlacement>> placements;
};

// The user's settings record as the menus change it: the engine's settings and the review
// prompt's state. The app controller hands in its own record through SettingsOf.
class MenuSettings {
public:
    virtual ~MenuSettings() = default;
    virtual EngineSettings& Engine() = 0;
    virtual std::int32_t& LastAskedForReviewTime() = 0;
    virtual bool& UserReviewedAsPerfect() = 0;
};

// A MenuSettings over any record with the engine settings as a base and the two review fields.
template <class Record>
class SettingsOf : public MenuSettings {
public:
    explicit SettingsOf(std::shared_ptr<Record> r) : record(std::move(r)) {}
    EngineSettings& Engine() override { return *record; }
    std::int32_t& LastAskedForReviewTime() override { return record->lastAskedForReviewTime; }
    bool& UserReviewedAsPerfect() override { return record->userReviewedAsPerfect; }
    const std::shared_ptr<Record> record;
};

// Where the menus send metrics and review scores.
class MenuAnalytics {
public:
    virtual ~MenuAnalytics() = default;
    virtual void TrackMetric(const std::string& key, const std::vector<std::optional<std::string>>& values) = 0;
    virtual void TrackReview(int stars) = 0;
};

} // namespace Quillora::Player::UI
