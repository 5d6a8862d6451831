#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "resources/Record.h"

namespace Data {

// One analytics record of the app's own queue. Its id is drawn when it is made; its type is part
// of the upload text but not of the stored image.
struct AnalyticsData {
    static constexpr const char* TypeName = "Data.AnalyticsData";
    std::string id = RandomId();

    AnalyticsData() = default;
    AnalyticsData(const AnalyticsData&) = default;
    AnalyticsData& operator=(const AnalyticsData&) = default;
    virtual ~AnalyticsData() = default;

    virtual const char* Type() const = 0;
    // The compact JSON object of the record: its own fields in order, then "id", then "type".
    std::string ToJson() const;
    // Eight characters, each uniform over a-z and 0-9, from a generator seeded by the system.
    static std::string RandomId();

protected:
    // Appends the record's own fields, each as `"name":value,`.
    virtual void WriteFields(std::string& out) const = 0;
};
QUILLORA_RECORD(AnalyticsData, AnalyticsData::TypeName, id)

struct MetricsAnalyticsData : AnalyticsData {
    static constexpr const char* TypeName = "Data.MetricsAnalyticsData";
    std::int32_t episode_id = 0;
    std::int32_t chapter_id = 0;
    std::optional<std::string> key;
    std::optional<std::string> value;
    const char* Type() const override { return "metrics"; }

protected:
    void WriteFields(std::string& out) const override;
};
QUILLORA_DERIVED_RECORD(MetricsAnalyticsData, AnalyticsData, MetricsAnalyticsData::TypeName, episode_id, chapter_id, key, value)

struct AssetDownloadAnalyticsData : AnalyticsData {
    static constexpr const char* TypeName = "Data.AssetDownloadAnalyticsData";
    std::int32_t episode_id = 0;
    std::int32_t chapter_id = 0;
    std::int32_t asset_num = 0;
    std::int32_t ms = 0;
    const char* Type() const override { return "asset_download"; }

protected:
    void WriteFields(std::string& out) const override;
};
QUILLORA_DERIVED_RECORD(AssetDownloadAnalyticsData, AnalyticsData, AssetDownloadAnalyticsData::TypeName, episode_id,
                        chapter_id, asset_num, ms)

struct ReviewAnalyticsData : AnalyticsData {
    static constexpr const char* TypeName = "Data.ReviewAnalyticsData";
    std::int32_t star = 0;
    const char* Type() const override { return "review"; }

protected:
    void WriteFields(std::string& out) const override;
};
QUILLORA_DERIVED_RECORD(ReviewAnalyticsData, AnalyticsData, ReviewAnalyticsData::TypeName, star)

} // namespace Data

namespace Quillora::Player::Tellcore {

// Registers the records the platform services store (the analytics queue). Idempotent.
void RegisterPlatformRecords();

// Appends text as a JSON string: quote, backslash and control characters escaped, ill-formed
// UTF-8 replaced, every other character kept.
void AppendJsonString(std::string& out, std::string_view text);

} // namespace Quillora::Player::Tellcore
