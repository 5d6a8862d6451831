/*
 * Wraps a serialized body in a 14-byte header, unwraps it again, and reads a body into a tree of
 * BinaryValue without needing registered record types. On the way in, CreateReadStream checks the
 * header and inflates; the type table, the text pool and the root value must then be read in that
 * order, since values refer to rows and pool entries by index. On the way out, FinishImage
 * compresses the body and puts the header in front. The ordering of BinaryValue at the end also
 * serves the map reader, which finds equal keys with it.
 */
#include "resources/BinarySerializer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "resources/Inflate.h"

namespace Quillora::Player {
namespace {

// The deflated input behind `prefix` free bytes.
std::optional<ByteArray> Deflate(std::span<const std::uint8_t> input, int level, int windowBits, std::size_t prefix = 0) {
    // Positive windowBits gives a zlib-wrapped stream, negative a raw one without header or
    // checksum; the inflating side must use the same sign.
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
    // deflateBound is the worst case, so one deflate call with Z_FINISH has room to complete, and
    // a result other than Z_STREAM_END counts as failure.
    ByteArray out(prefix + deflateBound(&z, static_cast<uLong>(input.size())));
    z.next_in = const_cast<Bytef*>(input.data());
    z.avail_in = static_cast<uInt>(input.size());
    z.next_out = out.data() + prefix;
    z.avail_out = static_cast<uInt>(out.size() - prefix);
    int result = deflate(&z, Z_FINISH);
    std::size_t produced = z.total_out;
    deflateEnd(&z);
    if (result != Z_STREAM_END) return std::nullopt;
    // total_out leaves the prefix out, so it is added back: prefix 14 and 100 bytes produced keep
    // 114.
    out.resize(prefix + produced);
    return out;
}

// Does no bounds check: the caller must know that four bytes exist at `at`, as CreateReadStream
// does after its HeaderSize test.
std::uint32_t ReadU32(std::span<const std::uint8_t> d, std::size_t at) {
    return Host::ByteOrder::ReadU32LE(d.data() + at);
}

BinaryValue ReadUntyped(BinaryReader& reader);

// A text of the tree, accounted against the read's memory budget.
BinaryValue UntypedText(BinaryReader& reader, std::string_view text) {
    // Charged before the copy, so a text over the budget throws before it is allocated. A pooled
    // text is charged again for each reference, because each one becomes its own string.
    reader.Charge(text.size());
    return BinaryValue(std::string(text));
}

// What one entry of the key index of a map costs (a tree node holding a position).
constexpr std::size_t MapIndexNodeSize = 48;

// The row test comes before the kinds: with 3 rows, codes 0 to 2 are records and 248 is an Int,
// but with 249 rows code 248 names a record.
BinaryValue ReadUntypedCode(BinaryReader& reader, std::uint8_t code) {
    using Pair = BinaryValue::Map::value_type;
    if (code < reader.RowCount()) {
        BinaryReader::Nest nest(reader);
        const BinaryReader::Row& row = reader.Rows()[code];
        // Each record holds its own copies of the type and member names.
        reader.Charge(row.memberNames.size() + 1, sizeof(Pair));
        reader.Charge(row.typeName.size());
        BinaryValue::Map map;
        map.reserve(row.memberNames.size() + 1);
        map.emplace_back(BinaryValue(BinaryValue::TypeKey), BinaryValue(row.typeName));
        // Member values are stored without names, so only their order ties them to the row's
        // names. Each must be read, or the following ones would shift.
        for (const std::string& name : row.memberNames) {
            reader.Charge(name.size());
            map.emplace_back(BinaryValue(name), ReadUntyped(reader));
        }
        return BinaryValue(std::move(map));
    }
    switch (static_cast<BinaryValueKind>(code)) {
    case BinaryValueKind::Int: return BinaryValue(reader.Int32());
    case BinaryValueKind::Float: return BinaryValue(reader.Float());
    case BinaryValueKind::Text: return UntypedText(reader, reader.StringView());
    case BinaryValueKind::TextRef: return UntypedText(reader, reader.PoolEntry());
    case BinaryValueKind::Sequence: {
        BinaryReader::Nest nest(reader);
        // An element takes at least its one code byte, so a count of 1000 with 10 bytes left is
        // rejected before the reserve below.
        std::size_t count = reader.Count(1);
        reader.Charge(count, sizeof(BinaryValue));
        BinaryValue::List list;
        list.reserve(count);
        for (std::size_t i = 0; i < count; ++i) list.push_back(ReadUntyped(reader));
        return BinaryValue(std::move(list));
    }
    case BinaryValueKind::Map: {
        BinaryReader::Nest nest(reader);
        // A pair takes at least two bytes, one for the key and one for the value, so 10 bytes left
        // allow at most 5 pairs.
        std::size_t count = reader.Count(2);
        reader.Charge(count, sizeof(Pair) + MapIndexNodeSize);
        BinaryValue::Map map;
        map.reserve(count);
        // The index holds positions in map, ordered by the keys there, so no key is copied.
        auto keyLess = [&map](std::size_t a, std::size_t b) { return map[a].first < map[b].first; };
        // The comparator looks into map by position, so an indexed pair must keep its place and
        // key while the index lives. The loop changes only values of indexed pairs and removes
        // only a last pair that was not indexed.
        std::set<std::size_t, decltype(keyLess)> index(keyLess);
        for (std::size_t i = 0; i < count; ++i) {
            // Key and value are read in separate statements because the order in which function
            // arguments are evaluated is not fixed.
            BinaryValue key = ReadUntyped(reader);
            BinaryValue value = ReadUntyped(reader);
            map.emplace_back(std::move(key), std::move(value));
            // A later pair with an equal key replaces the earlier one.
            auto [at, added] = index.insert(map.size() - 1);
            // For keys a, b, a the third pair sits at position 2 and the insert finds position 0:
            // its value moves there and position 2 is dropped, leaving a, b in order of first
            // sight.
            if (!added) {
                map[*at].second = std::move(map.back().second);
                map.pop_back();
            }
        }
        return BinaryValue(std::move(map));
    }
    // Null ends here, and so does a code that is neither a row nor a listed kind; no further bytes
    // are consumed.
    default: return {};
    }
}

BinaryValue ReadUntyped(BinaryReader& reader) { return ReadUntypedCode(reader, reader.Byte()); }

} // namespace

// Asks for 8 bytes though it compares 4, so a caller may read the version at byte 4 after it
// succeeds.
bool BinarySerializer::HasMagic(std::span<const std::uint8_t> data) {
    return data.size() >= sizeof(Magic) + 4 && std::memcmp(data.data(), Magic, sizeof(Magic)) == 0;
}

void BinarySerializer::LogError(const ReadOptions& options, const std::string& message) {
    if (options.onError) options.onError(message);
}

// For an uncompressed body, bytes points into data, which must then outlive the result; otherwise
// it points into storage.
std::optional<BinarySerializer::Body> BinarySerializer::CreateReadStream(std::span<const std::uint8_t> data,
                                                                         const ReadOptions& options) {
    if (!HasMagic(data)) {
        LogError(options, UnsupportedFormatMessage);
        return std::nullopt;
    }
    std::uint8_t version = data[4];
    if (version == 0 || version > CurrentVersion) {
        LogError(options, UnsupportedVersionMessage + std::to_string(version));
        return std::nullopt;
    }
    Body body;
    // Version 1 has only the magic and the version in front, so its body starts at byte 5 and is
    // not compressed.
    if (version == 1) {
        body.bytes = data.subspan(5);
        return body;
    }
    // HasMagic vouches for 8 bytes only; the fields read below and the subspan need all 14.
    if (data.size() < HeaderSize) {
        LogError(options, UnsupportedFormatMessage);
        return std::nullopt;
    }
    std::uint8_t compression = data[5];
    // The length is only a hint for the buffer; neither it nor the checksum is checked.
    std::uint32_t length = ReadU32(data, 6);
    std::span<const std::uint8_t> stored = data.subspan(HeaderSize);
    switch (compression) {
    case static_cast<std::uint8_t>(Compression::None): body.bytes = stored; return body;
    case static_cast<std::uint8_t>(Compression::Zlib):
    case static_cast<std::uint8_t>(Compression::Deflate): {
        int windowBits = compression == static_cast<std::uint8_t>(Compression::Zlib) ? 15 : -15;
        std::optional<InflatedBytes> inflated = InflateBytes(stored, windowBits, length, options.maxBodySize);
        if (!inflated) {
            LogError(options, DecompressFailedMessage);
            return std::nullopt;
        }
        body.storage = std::move(*inflated);
        body.bytes = body.storage.Bytes();
        return body;
    }
    default: LogError(options, UnsupportedCompressionMessage + std::to_string(compression)); return std::nullopt;
    }
}

// A table of 127 rows passes and 128 is reported. The oversized table is left unread, so the
// reader cannot go on to the pool and the caller must stop on false.
bool BinarySerializer::ReadHead(BinaryReader& reader) {
    std::size_t rows = reader.ReadTypeTable(MaxRecordTypes);
    if (rows > MaxRecordTypes) {
        reader.Report(ExtendedTypesMessage + std::to_string(rows) + " > 127\n");
        return false;
    }
    reader.ReadPool();
    return true;
}

BinaryValue BinarySerializer::Deserialize(std::span<const std::uint8_t> data, const ReadOptions& options) {
    // The neutral tree reports nothing beyond the container.
    ReadOptions quiet = options;
    quiet.typeResolver = nullptr;
    std::optional<Body> body = CreateReadStream(data, quiet);
    if (!body) return {};
    // Cleared only after CreateReadStream, so container problems still reach the caller. The
    // reader keeps a reference to quiet, which must outlive it.
    quiet.onError = nullptr;
    try {
        BinaryReader reader(body->bytes, quiet);
        reader.ReadTypeTable();
        reader.ReadPool();
        return ReadUntyped(reader);
    } catch (const BinaryFormatError&) {
        // The result is the same as for an image whose root is null, so callers cannot tell the
        // two apart.
        return {};
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::optional<ByteArray> BinarySerializer::CompressZlib(std::span<const std::uint8_t> body) {
    if (auto best = Deflate(body, 9, 15)) return best;
    return Deflate(body, Z_DEFAULT_COMPRESSION, 15);
}

std::optional<ByteArray> BinarySerializer::CompressDeflate(std::span<const std::uint8_t> body) {
    return Deflate(body, Z_DEFAULT_COMPRESSION, -15);
}

// The output must already begin with HeaderSize spare bytes; Serialize provides them through the
// writer's prefix.
std::optional<ByteArray> BinarySerializer::FinishImage(ByteArray&& output, Compression compression) {
    std::span<const std::uint8_t> body = std::span<const std::uint8_t>(output).subspan(HeaderSize);
    std::uint8_t header[HeaderSize] = {Magic[0], Magic[1], Magic[2], Magic[3], CurrentVersion,
                                       static_cast<std::uint8_t>(compression)};
    // Stores the low byte first, matching ReadU32: 0x0102 at offset 6 becomes 02 01 00 00.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) header[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(6, static_cast<std::uint32_t>(body.size()));
    // Length and checksum describe the uncompressed body, and are taken before the switch because
    // None moves output away.
    put32(10, static_cast<std::uint32_t>(crc32_z(0L, body.data(), body.size())));
    std::optional<ByteArray> image;
    switch (compression) {
    case Compression::None: image = std::move(output); break;
    case Compression::Zlib:
        image = Deflate(body, 9, 15, HeaderSize);
        if (!image) image = Deflate(body, Z_DEFAULT_COMPRESSION, 15, HeaderSize);
        break;
    case Compression::Deflate: image = Deflate(body, Z_DEFAULT_COMPRESSION, -15, HeaderSize); break;
    }
    // Also catches a compression value that matched no case, as image is then still empty.
    if (!image) return std::nullopt;
    std::copy(std::begin(header), std::end(header), image->begin());
    return image;
}

// ---- neutral tree ----

const BinaryValue* BinaryValue::Find(const std::string& key) const {
    // Scans in stored order and gives the first match, passing over keys that are not texts. The
    // pointer refers into this tree and lasts only while the map is unchanged.
    const Map* map = AsMap();
    if (!map) return nullptr;
    for (const auto& [k, v] : *map) {
        if (const std::string* text = k.AsText(); text && *text == key) return &v;
    }
    return nullptr;
}

// Floats compare by value here but by bits in operator<: 0 and -0 are equal here yet ordered apart
// there, and a NaN is unequal to itself.
bool BinaryValue::operator==(const BinaryValue& other) const { return data == other.data; }

namespace {
// Three-way comparison that visits each node of the two trees at most once.
int CompareValues(const BinaryValue& a, const BinaryValue& b);

template <class T>
int CompareScalars(const T& x, const T& y) {
    return x < y ? -1 : y < x ? 1 : 0;
}

int CompareValues(const BinaryValue& a, const BinaryValue& b) {
    // Values of different kinds order by their place in the variant, so an Int and a Float never
    // compare by number. Past this line the std::get below cannot throw.
    if (a.data.index() != b.data.index()) return CompareScalars(a.data.index(), b.data.index());
    return std::visit(
        [&](const auto& x) -> int {
            using A = std::decay_t<decltype(x)>;
            const A& y = std::get<A>(b.data);
            if constexpr (std::is_same_v<A, std::monostate>) return 0;
            else if constexpr (std::is_same_v<A, float>) {
                // By bit pattern, so NaN keys still order strictly.
                std::uint32_t u, v;
                std::memcpy(&u, &x, 4);
                std::memcpy(&v, &y, 4);
                // This order is consistent but not numeric: -1.0 (0xBF800000) sorts after 1.0
                // (0x3F800000).
                return CompareScalars(u, v);
            } else if constexpr (std::is_same_v<A, std::string>) {
                int c = x.compare(y);
                return c < 0 ? -1 : c > 0 ? 1 : 0;
            } else if constexpr (std::is_same_v<A, BinaryValue::List>) {
                std::size_t n = std::min(x.size(), y.size());
                for (std::size_t i = 0; i < n; ++i) {
                    // One three-way call settles an element; asking less-than in both directions
                    // would double the work at each level of nesting.
                    if (int c = CompareValues(x[i], y[i])) return c;
                }
                // Reached when the shared part is equal, so [1, 2] comes before [1, 2, 0], while
                // [1, 3] comes after both.
                return CompareScalars(x.size(), y.size());
            } else if constexpr (std::is_same_v<A, BinaryValue::Map>) {
                std::size_t n = std::min(x.size(), y.size());
                for (std::size_t i = 0; i < n; ++i) {
                    // Pairs are compared by position, so two maps with the same pairs in a
                    // different order are not equal as keys.
                    if (int c = CompareValues(x[i].first, y[i].first)) return c;
                    if (int c = CompareValues(x[i].second, y[i].second)) return c;
                }
                return CompareScalars(x.size(), y.size());
            } else {
                return CompareScalars(x, y);
            }
        },
        a.data);
}
} // namespace

// Lists and maps order element by element, then by size.
bool BinaryValue::operator<(const BinaryValue& other) const { return CompareValues(*this, other) < 0; }

} // namespace Quillora::Player
