#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "host/core/ByteOrder.h"
#include "resources/ByteArray.h"

namespace Quillora::Player {

class RecordType;
class RecordArena;
struct EffectiveMember;
class RecordMember;

// How the body of an image is stored.
enum class BinaryCompression : std::uint8_t { None = 0, Zlib = 1, Deflate = 2 };

// The first byte of every value; codes below the type table's row count mark records.
enum class BinaryValueKind : std::uint8_t {
    Int = 248,
    Float = 249,
    Text = 250,
    TextRef = 251,
    Sequence = 252,
    Map = 253,
    Null = 255,
};

// An image that cannot be read: truncated, a count larger than the data, a bad index, nesting too
// deep. The public read operations turn it into their null result.
class BinaryFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value that cannot be written: a member of an unsupported type, an unregistered record type,
// a cycle in the object graph.
class BinarySerializerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A record object of a registered type, type-erased: what the reader makes and a typeResolver gives.
// The casts to a target type already found for the records of one type table row.
struct RecordCasts {
    struct Entry {
        const RecordType* type = nullptr;
        const std::type_info* target = nullptr;
        const std::vector<void* (*)(void*)>* steps = nullptr;  // null: the type is not a target
    };
    std::vector<Entry> entries;
};

struct RecordInstance {
    std::shared_ptr<void> object;
    const RecordType* type = nullptr;
    RecordCasts* casts = nullptr;  // the reader's cache for the row the record was read from

    explicit operator bool() const { return object && type; }
    // The object as its base `target` (itself when it is one); null when its type is neither.
    void* CastTo(const std::type_info& target) const;
    // A new default-constructed record of registered type T.
    template <class T>
    static RecordInstance New();
    // Wraps an existing record of registered type T.
    template <class T>
    static RecordInstance Of(std::shared_ptr<T> object);
};

struct BinaryWriteOptions {
    // Write enumeration values as their member names instead of their numbers.
    bool enumsAsNames = false;
    BinaryCompression compression = BinaryCompression::Zlib;
};

struct BinaryReadOptions {
    static constexpr std::size_t DefaultMaxBodySize = 256u * 1024 * 1024;
    static constexpr int DefaultMaxDepth = 512;
    static constexpr std::size_t DefaultMemoryPerBodyByte = 64;
    static constexpr std::size_t DefaultMaxMemory = 1024u * 1024 * 1024;
    // Every read may use this much whatever the size of its body.
    static constexpr std::size_t BaseMemory = 1024u * 1024;

    // Asked for an object to fill when a stored type name names no registered record type; may
    // answer with a record of any registered type, or with nothing.
    std::function<RecordInstance(const std::string& typeName)> typeResolver;
    // Receives every message of the read; without it messages are dropped.
    std::function<void(const std::string& message)> onError;
    // A compressed body that inflates to more than this is not read.
    std::size_t maxBodySize = DefaultMaxBodySize;
    // Records, sequences and maps nested deeper than this are not read.
    int maxDepth = DefaultMaxDepth;
    // The memory one read may fill with what it makes (texts, elements, records, pool entries):
    // BaseMemory plus memoryPerBodyByte for each byte of the body, at most maxMemory. A body
    // that needs more is malformed: a few bytes can otherwise ask for gigabytes (one long pooled
    // text referenced many times, millions of one-byte elements that cost dozens once read).
    std::size_t memoryPerBodyByte = DefaultMemoryPerBodyByte;
    std::size_t maxMemory = DefaultMaxMemory;
};

struct TransparentStringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The writer's state for one image: the census of texts, the type table and the output.
class BinaryWriter {
public:
    // prefix: bytes left free at the start of the output for the image header.
    explicit BinaryWriter(const BinaryWriteOptions& options, std::size_t prefix = 0);

    const BinaryWriteOptions& options;

    // Census pass. Texts are kept by reference: they must stay in place until the output pass
    // ends, except inside a Transient scope (values a getter made), where new texts are copied.
    void CountText(std::string_view text);
    // Registers the record's row on first sight and walks its members (cycles are an error).
    void CensusRecord(const RecordType& type, const void* object);
    class Transient {
    public:
        explicit Transient(BinaryWriter& w) : writer(w) { ++writer.transient; }
        ~Transient() { --writer.transient; }
        Transient(const Transient&) = delete;
        Transient& operator=(const Transient&) = delete;

    private:
        BinaryWriter& writer;
    };

    // Guards one level of nesting in the census: records, sequences and maps count alike, as
    // the reader counts them, so a tree deeper than the reader takes is not written.
    class Nest {
    public:
        explicit Nest(BinaryWriter& w);
        ~Nest() { --writer.depth; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;

    private:
        BinaryWriter& writer;
    };

    // The registered type of a record object's dynamic type, or null.
    const RecordType* TypeOf(const std::type_info& type);

    // Output pass. BeginBody writes the type table and the pool; then the root value follows.
    bool BeginBody();  // false when the table is over its limits
    void Byte(std::uint8_t b) { out.push_back(b); }
    void Int32(std::int32_t v) {
        Host::ByteOrder::AppendU32LE(out, static_cast<std::uint32_t>(v));
    }
    void Float(float v);
    void String(std::string_view text);
    void Text(std::string_view text);  // pooled or inline, with its kind byte
    void WriteRecord(const RecordType& type, const void* object);
    void WriteInt(std::int32_t v) {
        Byte(static_cast<std::uint8_t>(BinaryValueKind::Int));
        Int32(v);
    }
    void Count(std::size_t n);

    ByteArray Take() { return std::move(out); }
    std::size_t RowCount() const { return rows.size(); }

private:
    // One distinct text of the census, in order of first sight; found through an open-addressing
    // table of indices keyed by content.
    struct Entry {
        std::string_view text;
        std::size_t hash = 0;
        std::uint32_t count = 0;
        std::uint32_t poolIndex = UINT32_MAX;
    };
    std::uint32_t* Slot(std::string_view text, std::size_t hash);  // holds index + 1, or 0 when free
    void Grow();

    std::vector<Entry> census;
    std::vector<std::uint32_t> slots;
    std::size_t censusBytes = 0;  // an estimate of the body size, to reserve the output
    std::vector<std::unique_ptr<std::string>> owned;  // texts counted inside a Transient scope
    int transient = 0;
    int depth = 0;
    std::vector<bool> pooledLength;  // lengths some pooled text has (up to a bound)
    std::vector<const RecordType*> rows;
    std::unordered_map<const RecordType*, std::uint8_t> rowIndex;
    std::vector<std::pair<const std::type_info*, const RecordType*>> typeCache;
    std::vector<const void*> path;  // records being walked, to find cycles
    std::uint32_t poolCount = 0;
    int textRefWidth = 1;
    bool tooWide = false;
    ByteArray out;
};

// The reader's state for one body: its bytes, type table, pool, options and nesting depth.
class BinaryReader {
public:
    BinaryReader(std::span<const std::uint8_t> body, const BinaryReadOptions& options);

    const BinaryReadOptions& options;

    std::uint8_t Byte() {
        Need(1);
        return body[pos++];
    }
    std::int32_t Int32() {
        Need(4);
        const std::uint8_t* p = body.data() + pos;
        pos += 4;
        return static_cast<std::int32_t>(Host::ByteOrder::ReadU32LE(p));
    }
    float Float() {
        auto u = static_cast<std::uint32_t>(Int32());
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    }
    std::string_view StringView();
    // Reads a text (its kind byte already read) straight into out.
    void TextInto(std::string& out);
    std::string_view PoolEntry();  // reads a TextRef index and gives the entry
    // Reads a signed count; negative gives 0; more items than bytes left is malformed.
    std::size_t Count(std::size_t bytesPerItem);
    std::size_t Remaining() const { return body.size() - pos; }
    // Accounts bytes the read is about to make against its memory budget; past it the image is
    // malformed.
    void Charge(std::size_t bytes) {
        if (bytes > budget) [[unlikely]] ThrowOverBudget();
        budget -= bytes;
    }
    // Accounts count items of itemSize bytes each.
    void Charge(std::size_t count, std::size_t itemSize) {
        if (itemSize && count > budget / itemSize) [[unlikely]] ThrowOverBudget();
        Charge(count * itemSize);
    }

    // Reads the type table and gives its row count. A table of more than maxRows rows is left
    // unread; rows past those a one-byte code can name are read over and not kept.
    std::size_t ReadTypeTable(std::size_t maxRows = SIZE_MAX);
    static constexpr std::size_t MaxCodedRows = 256;
    void ReadPool();
    std::size_t RowCount() const { return rows.size(); }

    // Reads the record of the row `code` (already consumed): makes the instance (registry, then
    // typeResolver) and fills its members; nothing when no instance could be made.
    RecordInstance ReadRecord(std::uint8_t code);
    // Reads one value with no target and drops it.
    void SkipValue();
    void Report(const std::string& message) const {
        if (options.onError) options.onError(message);
    }

    // Guards one level of nesting.
    class Nest {
    public:
        explicit Nest(BinaryReader& r) : reader(r) {
            if (++reader.depth > reader.options.maxDepth) throw BinaryFormatError("nesting too deep");
        }
        ~Nest() { --reader.depth; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;

    private:
        BinaryReader& reader;
    };

    // One row of the type table, with the member mapping of the last record type it was read into.
    struct Row {
        std::string typeName;
        std::vector<std::string> memberNames;
        bool resolved = false;
        const RecordType* type = nullptr;
        // How each stored member is read, per record type the row was read into; the last one
        // used first, as a row is nearly always read into one type.
        struct Step {
            const RecordMember* member = nullptr;  // null: the value is skipped
            const EffectiveMember* inherited = nullptr;  // set when the member is reached through bases
        };
        std::vector<std::pair<const RecordType*, std::unique_ptr<std::vector<Step>>>> mappings;
        const RecordType* lastType = nullptr;
        const std::vector<Step>* lastMapping = nullptr;
        RecordCasts casts;
    };
    const std::vector<Row>& Rows() const { return rows; }

private:
    void Need(std::size_t n) const {
        if (n > body.size() - pos) [[unlikely]] ThrowTruncated();
    }
    [[noreturn]] static void ThrowTruncated();
    [[noreturn]] static void ThrowOverBudget();
    std::uint32_t VarLength();
    void SkipString();

    std::span<const std::uint8_t> body;
    std::size_t pos = 0;
    int depth = 0;
    int textRefWidth = 1;
    std::size_t budget = 0;  // bytes the read may still make
    std::vector<Row> rows;
    std::vector<std::string> poolEntries;
    std::vector<std::unique_ptr<std::string>> repaired;  // invalid UTF-8 texts, made valid
    std::shared_ptr<RecordArena> arena;  // where this read's records are made
};

} // namespace Quillora::Player
