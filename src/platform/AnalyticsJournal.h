#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/AnalyticsRecords.h"

namespace Quillora::Player::Tellcore {

// The analytics queue's change log beside its image: every added record and every removal is
// appended and flushed to disk before the call returns, so the queue survives a process killed
// before its delayed image save. Each entry is its payload length and CRC-32 (32-bit little-
// endian) and the payload; a torn or damaged entry ends the readable log. Main thread only.
class AnalyticsJournal {
public:
    static constexpr std::size_t EntryHeaderSize = 8;
    // Entries and whole logs past these sizes are damage, not data.
    static constexpr std::size_t MaxPayloadSize = 1u << 20;
    static constexpr std::size_t MaxFileSize = 16u << 20;

    struct Entry {
        std::shared_ptr<Data::AnalyticsData> added;  // null for a removal
        std::vector<std::string> removed;
    };
    struct Contents {
        std::vector<Entry> entries;
        std::size_t intactLength = 0;  // bytes up to the end of the last readable entry
    };

    explicit AnalyticsJournal(std::string path);
    ~AnalyticsJournal();
    AnalyticsJournal(const AnalyticsJournal&) = delete;
    AnalyticsJournal& operator=(const AnalyticsJournal&) = delete;

    // Reads every intact entry, cuts what follows them off the file and keeps it open for
    // appending. An unreadable or missing log gives no entries.
    std::vector<Entry> Open();
    // False when the entry could not be written and flushed.
    bool AppendAdd(const Data::AnalyticsData& record);
    bool AppendRemove(const std::vector<std::string>& ids);
    // Empties the log (after the image holding every change was saved).
    bool Clear();
    std::size_t Size() const { return size; }

    static Contents Parse(std::span<const std::uint8_t> bytes);
    // One whole entry (header and payload) for a record, as AppendAdd writes it.
    static void EncodeAdd(const Data::AnalyticsData& record, std::vector<std::uint8_t>& out);
    static void EncodeRemove(const std::vector<std::string>& ids, std::vector<std::uint8_t>& out);

private:
    bool Append(const std::vector<std::uint8_t>& entry);
    std::string path;
    int fd = -1;
    std::size_t size = 0;
    std::vector<std::uint8_t> scratch;
    bool reportedFailure = false;
};

} // namespace Quillora::Player::Tellcore
