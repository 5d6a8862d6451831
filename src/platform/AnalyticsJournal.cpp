/*
 * Encodes, checks and stores the entries of an append-only log. EncodeAdd and EncodeRemove leave
 * room for a header, write the payload behind it and let Seal fill in length and checksum; Append
 * then writes the finished entry at the descriptor's current position. Parse walks the same layout
 * the other way and stops at the first entry that fails a check, so a change of field order on one
 * side needs the same change on the other. Open has to run before an append can succeed, because
 * it sets the descriptor, the write position and the size that Append and Clear rely on.
 */
#include "platform/AnalyticsJournal.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "host/core/Log.h"
#include "host/storage/Storage.h"

namespace Quillora::Player::Tellcore {
namespace {

// The value is the first payload byte on disk, so renumbering would make existing logs unreadable.
// A new operation needs an unused number and its own branch in ParsePayload.
enum Op : std::uint8_t { AddMetrics = 1, AddAssetDownload = 2, AddReview = 3, Remove = 4 };

// Shifting makes the byte order independent of the host: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutText(std::vector<std::uint8_t>& out, std::string_view text) {
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}
// The leading byte keeps a missing text apart from an empty one: nullopt is the single byte 0, an
// empty string is 1 followed by four zero length bytes.
void PutOptional(std::vector<std::uint8_t>& out, const std::optional<std::string>& text) {
    out.push_back(text ? 1 : 0);
    if (text) PutText(out, *text);
}

std::uint32_t Crc(const std::uint8_t* data, std::size_t size) {
    return static_cast<std::uint32_t>(::crc32(::crc32(0, nullptr, 0), data, static_cast<uInt>(size)));
}

// Fills in the header of an entry whose payload starts at `start` + EntryHeaderSize.
void Seal(std::vector<std::uint8_t>& out, std::size_t start) {
    // Everything behind the header counts as payload, so the entry being sealed must be the last
    // thing in `out`. A review with an eight-character id has 1 + 4 + 8 + 4 = 17 payload bytes and
    // makes a 25-byte entry.
    std::size_t payload = out.size() - start - AnalyticsJournal::EntryHeaderSize;
    std::uint32_t crc = Crc(out.data() + start + AnalyticsJournal::EntryHeaderSize, payload);
    for (int i = 0; i < 4; ++i) {
        out[start + i] = static_cast<std::uint8_t>(payload >> (8 * i));
        out[start + 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
}

// A bounds-checked cursor. A failed read returns zero or an empty value and clears `ok`, which no
// read sets again, so callers can read several fields in a row and test once at the end. `at`
// stays within the size, which keeps the subtractions below from wrapping.
struct Reader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    bool ok = true;
    std::uint32_t U32() {
        if (bytes.size() - at < 4) return ok = false, 0;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
        at += 4;
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::uint8_t Byte() {
        if (at >= bytes.size()) return ok = false, 0;
        return bytes[at++];
    }
    std::string Text() {
        std::uint32_t n = U32();
        // The length is compared with the bytes left before the string is built, so a damaged
        // length neither reads past the end nor asks for a huge allocation.
        if (!ok || bytes.size() - at < n) return ok = false, std::string();
        std::string s(reinterpret_cast<const char*>(bytes.data() + at), n);
        at += n;
        return s;
    }
    std::optional<std::string> Optional() {
        std::uint8_t present = Byte();
        if (!ok || present > 1) return ok = false, std::nullopt;
        if (!present) return std::nullopt;
        return Text();
    }
};

std::optional<AnalyticsJournal::Entry> ParsePayload(std::span<const std::uint8_t> payload) {
    Reader r{payload};
    AnalyticsJournal::Entry entry;
    std::uint8_t op = r.Byte();
    if (op == Remove) {
        std::uint32_t count = r.U32();
        // Tested before the reserve, so a damaged count cannot request excessive memory: a 20-byte
        // payload may claim 5 ids at most.
        if (!r.ok || count > payload.size() / 4) return std::nullopt;  // each id takes 4 bytes at least
        entry.removed.reserve(count);
        for (std::uint32_t i = 0; i < count && r.ok; ++i) entry.removed.push_back(r.Text());
    } else {
        // The id comes first in the add payloads, before the fields that depend on the type, and
        // is held here until the record exists.
        std::string id = r.Text();
        if (op == AddMetrics) {
            auto m = std::make_shared<Data::MetricsAnalyticsData>();
            m->episode_id = r.I32();
            m->chapter_id = r.I32();
            m->key = r.Optional();
            m->value = r.Optional();
            entry.added = m;
        } else if (op == AddAssetDownload) {
            auto a = std::make_shared<Data::AssetDownloadAnalyticsData>();
            a->episode_id = r.I32();
            a->chapter_id = r.I32();
            a->asset_num = r.I32();
            a->ms = r.I32();
            entry.added = a;
        } else if (op == AddReview) {
            auto v = std::make_shared<Data::ReviewAnalyticsData>();
            v->star = r.I32();
            entry.added = v;
        } else {
            return std::nullopt;
        }
        // The new record drew a random id when it was made. The logged id must replace it, or
        // later removal entries would not match.
        entry.added->id = std::move(id);
    }
    // Leftover bytes are rejected as well as missing ones: the payload has to be used up exactly.
    if (!r.ok || r.at != payload.size()) return std::nullopt;
    return entry;
}

} // namespace

AnalyticsJournal::AnalyticsJournal(std::string path) : path(std::move(path)) {}

AnalyticsJournal::~AnalyticsJournal() {
    if (fd >= 0) ::close(fd);
}

AnalyticsJournal::Contents AnalyticsJournal::Parse(std::span<const std::uint8_t> bytes) {
    Contents contents;
    std::size_t at = 0;
    while (bytes.size() - at >= EntryHeaderSize) {
        Reader header{bytes.subspan(at, EntryHeaderSize)};
        std::uint32_t length = header.U32();
        std::uint32_t crc = header.U32();
        if (length > MaxPayloadSize || bytes.size() - at - EntryHeaderSize < length) break;
        auto payload = bytes.subspan(at + EntryHeaderSize, length);
        if (Crc(payload.data(), payload.size()) != crc) break;
        auto entry = ParsePayload(payload);
        if (!entry) break;
        contents.entries.push_back(std::move(*entry));
        at += EntryHeaderSize + length;
        // Moves forward only once an entry has passed all checks. With a good entry of 25 bytes
        // followed by one with a wrong checksum, the result is one entry and a length of 25.
        contents.intactLength = at;
    }
    return contents;
}

std::vector<AnalyticsJournal::Entry> AnalyticsJournal::Open() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    size = 0;
    Contents contents;
    std::error_code error;
    auto length = std::filesystem::file_size(path, error);
    // A log above the limit is not read; the contents stay empty, and the truncation below then
    // cuts the file to zero.
    if (!error && length <= MaxFileSize) {
        if (auto bytes = Host::Storage::ReadFile(path)) contents = Parse(*bytes);
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // There is no O_TRUNC, because the intact entries have to stay until Clear.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        Host::Log::Warning(std::string("The analytics journal cannot be opened: ") + std::strerror(errno));
        return contents.entries;
    }
    // What follows the last intact entry is a torn append or damage: later entries must not land
    // behind it, where no reader would find them.
    if (::ftruncate(fd, static_cast<off_t>(contents.intactLength)) != 0 ||
        ::lseek(fd, static_cast<off_t>(contents.intactLength), SEEK_SET) < 0) {
        ::close(fd);
        // Append and Clear test for -1 and return false from here on, while the entries already
        // read still reach the caller.
        fd = -1;
        return contents.entries;
    }
    size = contents.intactLength;
    return contents.entries;
}

void AnalyticsJournal::EncodeAdd(const Data::AnalyticsData& record, std::vector<std::uint8_t>& out) {
    std::size_t start = out.size();
    out.resize(start + EntryHeaderSize);
    if (auto* m = dynamic_cast<const Data::MetricsAnalyticsData*>(&record)) {
        out.push_back(AddMetrics);
        PutText(out, m->id);
        PutU32(out, static_cast<std::uint32_t>(m->episode_id));
        PutU32(out, static_cast<std::uint32_t>(m->chapter_id));
        PutOptional(out, m->key);
        PutOptional(out, m->value);
    } else if (auto* a = dynamic_cast<const Data::AssetDownloadAnalyticsData*>(&record)) {
        out.push_back(AddAssetDownload);
        PutText(out, a->id);
        for (std::int32_t v : {a->episode_id, a->chapter_id, a->asset_num, a->ms}) PutU32(out, static_cast<std::uint32_t>(v));
    } else if (auto* v = dynamic_cast<const Data::ReviewAnalyticsData*>(&record)) {
        out.push_back(AddReview);
        PutText(out, v->id);
        PutU32(out, static_cast<std::uint32_t>(v->star));
    } else {
        // An unknown record type gives the reserved header back and leaves `out` as it was.
        // AppendAdd recognises this by the empty buffer and returns false.
        out.resize(start);
        return;
    }
    Seal(out, start);
}

void AnalyticsJournal::EncodeRemove(const std::vector<std::string>& ids, std::vector<std::uint8_t>& out) {
    std::size_t start = out.size();
    out.resize(start + EntryHeaderSize);
    out.push_back(Remove);
    PutU32(out, static_cast<std::uint32_t>(ids.size()));
    for (const auto& id : ids) PutText(out, id);
    Seal(out, start);
}

bool AnalyticsJournal::AppendAdd(const Data::AnalyticsData& record) {
    // The encoders append to what they are given, so the reused buffer must be emptied first.
    scratch.clear();
    EncodeAdd(record, scratch);
    return !scratch.empty() && Append(scratch);
}

bool AnalyticsJournal::AppendRemove(const std::vector<std::string>& ids) {
    scratch.clear();
    EncodeRemove(ids, scratch);
    return Append(scratch);
}

bool AnalyticsJournal::Append(const std::vector<std::uint8_t>& entry) {
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < entry.size()) {
        ssize_t n = ::write(fd, entry.data() + done, entry.size() - done);
        // A signal may interrupt the write before any byte is taken; the same range is then tried
        // again. Short writes continue from `done`.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    bool ok = done == entry.size() && ::fdatasync(fd) == 0;
    if (!ok) {
        // A partial entry would hide every later one: cut it off again.
        if (::ftruncate(fd, static_cast<off_t>(size)) == 0) ::lseek(fd, static_cast<off_t>(size), SEEK_SET);
        if (!reportedFailure) Host::Log::Warning(std::string("The analytics journal cannot be written: ") + std::strerror(errno));
        // Limits the log to one line per run of failures; the next successful append arms it
        // again.
        reportedFailure = true;
        return false;
    }
    // Grows only after the flush, so it marks the end of the last complete entry, the point a
    // failed append is cut back to.
    size += entry.size();
    reportedFailure = false;
    return true;
}

bool AnalyticsJournal::Clear() {
    if (fd < 0) return false;
    // Truncating does not move the file position. Without the seek the next entry would land
    // behind a gap of zero bytes, which Parse cannot get past.
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) < 0 || ::fdatasync(fd) != 0) return false;
    size = 0;
    return true;
}

} // namespace Quillora::Player::Tellcore
