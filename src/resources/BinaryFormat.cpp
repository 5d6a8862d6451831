#include "resources/BinaryFormat.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstring>

#include "resources/BinaryCodec.h"
#include "resources/RecordType.h"
#include "resources/TextEncoding.h"

namespace Quillora::Player {
namespace {

constexpr std::size_t MaxRows = 127;
constexpr std::size_t MaxMembers = 255;
constexpr const char* UnsupportedTypeMessage = "BinarySerializer: unsupported type ";
constexpr const char* NotAListMessage = "Array deserialisation failed: ";
constexpr const char* NotAListSuffix = " is not an array nor list";
constexpr const char* NotAMapMessage = "Dictionary deserialisation failed: ";
constexpr const char* NotAMapSuffix = " is not a dictionary";
constexpr const char* TypeNotFoundMessage = "type not found: ";
constexpr const char* InvalidCastMessage = "Invalid cast: ";

// What a shared record costs beyond the record itself (the shared control block).
constexpr std::size_t SharedObjectOverhead = 16;

// Pooled lengths are marked one by one up to this; longer ones share the last mark.
constexpr std::size_t MaxPooledLengthMark = 4096;

int TextRefWidth(std::size_t poolSize) { return poolSize < 256 ? 1 : poolSize < 65536 ? 2 : 4; }

// Well-formed UTF-8: runs of ASCII are checked a word at a time, the rest from the first byte
// that is not ASCII (always the start of a sequence) by the full check.
bool IsWellFormedText(const std::uint8_t* data, std::size_t size) {
    constexpr std::uint64_t High = 0x8080808080808080u;
    std::size_t i = 0;
    for (; size - i >= 32; i += 32) {
        std::uint64_t w[4];
        std::memcpy(w, data + i, 32);
        if ((w[0] | w[1] | w[2] | w[3]) & High) break;
    }
    for (; size - i >= 8; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, data + i, 8);
        if (w & High) break;
    }
    if (size - i < 8 && size >= 8) {
        // The last eight bytes, overlapping some already checked.
        std::uint64_t w;
        std::memcpy(&w, data + size - 8, 8);
        if (!(w & High)) return true;
    }
    while (i < size && data[i] < 0x80) ++i;
    return i == size || TextEncoding::IsValidUtf8(data + i, size - i);
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : type.name();
    std::free(name);
    return result;
}

namespace Detail {
void ThrowUnsupported(const std::string& typeName) { throw BinarySerializerError(UnsupportedTypeMessage + typeName); }

void ReportNotAList(BinaryReader& reader, const std::string& targetName, std::size_t count) {
    reader.Report(NotAListMessage + targetName + NotAListSuffix);
    BinaryReader::Nest nest(reader);
    for (std::size_t i = 0; i < count; ++i) reader.SkipValue();
}

std::string CastMessage(std::string_view from, std::string_view to, std::string_view where) {
    std::string message(InvalidCastMessage);
    message.append(from).append(" to ").append(to).append(where);
    return message;
}

void ReportNotAMap(BinaryReader& reader, const std::string& targetName, std::size_t count) {
    reader.Report(NotAMapMessage + targetName + NotAMapSuffix);
    BinaryReader::Nest nest(reader);
    for (std::size_t i = 0; i < 2 * count; ++i) reader.SkipValue();
}
} // namespace Detail

EnumTable::EnumTable(std::string_view typeName, std::vector<std::pair<std::string, std::int64_t>> v)
    : name([&] {
          std::size_t cut = typeName.find_last_of(":");
          return std::string(cut == std::string_view::npos ? typeName : typeName.substr(cut + 1));
      }()),
      values(std::move(v)) {}

const std::string* EnumTable::NameOf(std::int64_t value) const {
    for (const auto& [n, v] : values) {
        if (v == value) return &n;
    }
    return nullptr;
}

std::optional<std::int64_t> EnumTable::ValueOf(std::string_view text) const {
    for (const auto& [n, v] : values) {
        if (n.size() == text.size() &&
            std::equal(n.begin(), n.end(), text.begin(), [](char a, char b) { return LowerAscii(a) == LowerAscii(b); })) {
            return v;
        }
    }
    return std::nullopt;
}

// ---- writer ----

BinaryWriter::BinaryWriter(const BinaryWriteOptions& o, std::size_t prefix) : options(o) { out.resize(prefix); }

std::uint32_t* BinaryWriter::Slot(std::string_view text, std::size_t hash) {
    std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        std::uint32_t& slot = slots[i];
        if (slot == 0) return &slot;
        const Entry& e = census[slot - 1];
        if (e.hash == hash && e.text == text) return &slot;
    }
}

void BinaryWriter::Grow() {
    slots.assign(slots.empty() ? 1024 : slots.size() * 2, 0);
    std::size_t mask = slots.size() - 1;
    for (std::size_t index = 0; index < census.size(); ++index) {
        std::size_t i = census[index].hash & mask;
        while (slots[i]) i = (i + 1) & mask;
        slots[i] = static_cast<std::uint32_t>(index + 1);
    }
}

void BinaryWriter::CountText(std::string_view text) {
    censusBytes += text.size() + 2;
    // Kept at most half full, so probing always ends at a free slot.
    if (2 * (census.size() + 1) > slots.size()) Grow();
    std::size_t hash = std::hash<std::string_view>{}(text);
    std::uint32_t* slot = Slot(text, hash);
    if (*slot) {
        ++census[*slot - 1].count;
        return;
    }
    if (census.size() >= UINT32_MAX - 1) throw BinarySerializerError("BinarySerializer: too many texts");
    if (transient) {
        owned.push_back(std::make_unique<std::string>(text));
        text = *owned.back();
    }
    census.push_back(Entry{text, hash, 1, UINT32_MAX});
    *slot = static_cast<std::uint32_t>(census.size());
}

BinaryWriter::Nest::Nest(BinaryWriter& w) : writer(w) {
    if (++writer.depth > BinaryReadOptions::DefaultMaxDepth) {
        --writer.depth;
        throw BinarySerializerError("BinarySerializer: values nested too deep");
    }
}

const RecordType* BinaryWriter::TypeOf(const std::type_info& type) {
    if (!typeCache.empty() && typeCache.back().first == &type) return typeCache.back().second;
    for (const auto& [info, record] : typeCache) {
        if (info == &type) return record;
    }
    const RecordType* record = RecordRegistry::Find(std::type_index(type));
    if (record) typeCache.emplace_back(&type, record);
    return record;
}

void BinaryWriter::CensusRecord(const RecordType& type, const void* object) {
    for (std::size_t i = 0; i < path.size(); i += 2) {
        if (path[i] == object && path[i + 1] == &type) {
            throw BinarySerializerError("BinarySerializer: cycle in the object graph at " + type.fullName);
        }
    }
    if (depth >= BinaryReadOptions::DefaultMaxDepth) {
        throw BinarySerializerError("BinarySerializer: records nested too deep at " + type.fullName);
    }
    Nest nest(*this);
    if (!rowIndex.count(&type)) {
        rowIndex.emplace(&type, static_cast<std::uint8_t>(std::min<std::size_t>(rows.size(), 255)));
        rows.push_back(&type);
        if (type.RowMembers().size() > MaxMembers) tooWide = true;
    }
    path.push_back(object);
    path.push_back(&type);
    const auto& members = type.WalkMembers();
    censusBytes += 1 + 5 * members.size();
    for (const EffectiveMember& m : members) m.member->Census(m.Adjust(object), *this);
    path.pop_back();
    path.pop_back();
}

bool BinaryWriter::BeginBody() {
    if (rows.size() > MaxRows || tooWide) return false;
    std::vector<Entry*> pooled;  // in order of first sight
    for (Entry& e : census) {
        if (e.count > 1) pooled.push_back(&e);
    }
    poolCount = static_cast<std::uint32_t>(pooled.size());
    textRefWidth = TextRefWidth(pooled.size());
    for (std::size_t i = 0; i < pooled.size(); ++i) {
        pooled[i]->poolIndex = static_cast<std::uint32_t>(i);
        std::size_t length = std::min(pooled[i]->text.size(), MaxPooledLengthMark);
        if (length >= pooledLength.size()) pooledLength.resize(length + 1);
        pooledLength[length] = true;
    }
    out.reserve(out.size() + censusBytes + 64);

    Int32(static_cast<std::int32_t>(rows.size()));
    for (const RecordType* row : rows) {
        String(row->fullName);
        const auto& members = row->RowMembers();
        Byte(static_cast<std::uint8_t>(members.size()));
        for (const EffectiveMember& m : members) String(m.member->name);
    }
    Int32(static_cast<std::int32_t>(pooled.size()));
    for (const Entry* p : pooled) String(p->text);
    return true;
}

void BinaryWriter::Float(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    Int32(static_cast<std::int32_t>(u));
}

void BinaryWriter::String(std::string_view text) {
    std::size_t length = text.size();
    if (length > static_cast<std::size_t>(INT32_MAX)) throw BinarySerializerError("BinarySerializer: text too long");
    do {
        std::uint8_t b = length & 0x7F;
        length >>= 7;
        out.push_back(length ? static_cast<std::uint8_t>(b | 0x80) : b);
    } while (length);
    out.insert(out.end(), text.begin(), text.end());
}

void BinaryWriter::Text(std::string_view text) {
    // Only a text of a length some pooled text has needs the lookup.
    std::size_t length = std::min(text.size(), MaxPooledLengthMark);
    const Entry* e = nullptr;
    if (length < pooledLength.size() && pooledLength[length]) {
        std::uint32_t slot = *Slot(text, std::hash<std::string_view>{}(text));
        if (slot && census[slot - 1].poolIndex != UINT32_MAX) e = &census[slot - 1];
    }
    if (!e) {
        Byte(static_cast<std::uint8_t>(BinaryValueKind::Text));
        String(text);
        return;
    }
    Byte(static_cast<std::uint8_t>(BinaryValueKind::TextRef));
    for (int i = 0; i < textRefWidth; ++i) out.push_back(static_cast<std::uint8_t>(e->poolIndex >> (8 * i)));
}

void BinaryWriter::WriteRecord(const RecordType& type, const void* object) {
    Byte(rowIndex.at(&type));
    for (const EffectiveMember& m : type.RowMembers()) m.member->Write(m.Adjust(object), *this);
}

void BinaryWriter::Count(std::size_t n) {
    if (n > static_cast<std::size_t>(INT32_MAX)) throw BinarySerializerError("BinarySerializer: collection too large");
    Int32(static_cast<std::int32_t>(n));
}

// ---- reader ----

BinaryReader::BinaryReader(std::span<const std::uint8_t> b, const BinaryReadOptions& o) : options(o), body(b) {
    std::size_t perByte = o.memoryPerBodyByte;
    std::size_t proportional = perByte && b.size() > (SIZE_MAX - BinaryReadOptions::BaseMemory) / perByte
                                   ? SIZE_MAX
                                   : BinaryReadOptions::BaseMemory + perByte * b.size();
    budget = std::min(proportional, o.maxMemory);
}

void BinaryReader::ThrowTruncated() { throw BinaryFormatError("data ends before the value it announces"); }

void BinaryReader::ThrowOverBudget() { throw BinaryFormatError("the values need more memory than the image allows"); }

std::uint32_t BinaryReader::VarLength() {
    // One and two bytes (texts shorter than 16 KB) without the general loop.
    if (body.size() - pos >= 2) {
        std::uint8_t b0 = body[pos], b1 = body[pos + 1];
        if (b0 < 0x80) {
            pos += 1;
            return b0;
        }
        if (b1 < 0x80) {
            pos += 2;
            return std::uint32_t(b0 & 0x7F) | (std::uint32_t(b1) << 7);
        }
    }
    std::uint32_t result = 0;
    for (int i = 0; i < 5; ++i) {
        std::uint8_t b = Byte();
        if (i == 4 && (b & 0xF8)) throw BinaryFormatError("text length beyond 31 bits");
        result |= std::uint32_t(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) return result;
    }
    throw BinaryFormatError("text length beyond 31 bits");
}

std::string_view BinaryReader::StringView() {
    std::uint32_t length = VarLength();
    Need(length);
    const std::uint8_t* start = body.data() + pos;
    pos += length;
    if (IsWellFormedText(start, length)) return {reinterpret_cast<const char*>(start), length};
    // A repaired text lives as long as the reader; each invalid byte may become three.
    Charge(3 * static_cast<std::size_t>(length) + sizeof(std::string));
    repaired.push_back(std::make_unique<std::string>(TextEncoding::DecodeUtf8(start, length)));
    return *repaired.back();
}

void BinaryReader::TextInto(std::string& out) {
    std::uint32_t length = VarLength();
    Need(length);
    const std::uint8_t* start = body.data() + pos;
    pos += length;
    Charge(length);
    if (!IsWellFormedText(start, length)) {
        Charge(2 * static_cast<std::size_t>(length));
        out = TextEncoding::DecodeUtf8(start, length);
        return;
    }
    const char* chars = reinterpret_cast<const char*>(start);
    // A fresh string is built in one step where assigning would grow the old one.
    if (length > out.capacity()) out = std::string(chars, length);
    else out.assign(chars, length);
}

std::string_view BinaryReader::PoolEntry() {
    std::uint32_t index = 0;
    Need(static_cast<std::size_t>(textRefWidth));
    for (int i = 0; i < textRefWidth; ++i) index |= std::uint32_t(body[pos + static_cast<std::size_t>(i)]) << (8 * i);
    pos += static_cast<std::size_t>(textRefWidth);
    if (index >= poolEntries.size()) throw BinaryFormatError("text reference outside the pool");
    return poolEntries[index];
}

std::size_t BinaryReader::Count(std::size_t bytesPerItem) {
    std::int32_t n = Int32();
    if (n <= 0) return 0;
    auto count = static_cast<std::size_t>(n);
    if (count > Remaining() / bytesPerItem) throw BinaryFormatError("count larger than the data left");
    return count;
}

std::size_t BinaryReader::ReadTypeTable(std::size_t maxRows) {
    std::int32_t n = Int32();
    if (n < 0) throw BinaryFormatError("negative row count");
    auto count = static_cast<std::size_t>(n);
    if (count > Remaining() / 2) throw BinaryFormatError("row count larger than the data left");
    if (count > maxRows) return count;
    rows.resize(std::min(count, MaxCodedRows));
    for (std::size_t r = 0; r < count; ++r) {
        if (r >= rows.size()) {
            // No one-byte code names this row: read over it.
            SkipString();
            std::uint8_t members = Byte();
            for (int i = 0; i < members; ++i) SkipString();
            continue;
        }
        Row& row = rows[r];
        row.typeName.assign(StringView());
        std::uint8_t members = Byte();
        if (members > Remaining()) throw BinaryFormatError("member count larger than the data left");
        row.memberNames.reserve(members);
        for (int i = 0; i < members; ++i) row.memberNames.emplace_back(StringView());
    }
    return count;
}

void BinaryReader::SkipString() {
    std::uint32_t length = VarLength();
    Need(length);
    pos += length;
}

void BinaryReader::ReadPool() {
    std::int32_t n = Int32();
    if (n < 0) throw BinaryFormatError("negative pool count");
    if (static_cast<std::size_t>(n) > Remaining()) throw BinaryFormatError("pool count larger than the data left");
    Charge(static_cast<std::size_t>(n), sizeof(std::string));
    poolEntries.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        std::string_view text = StringView();
        Charge(text.size());
        poolEntries.emplace_back(text);
    }
    textRefWidth = TextRefWidth(poolEntries.size());
}

RecordInstance BinaryReader::ReadRecord(std::uint8_t code) {
    Nest nest(*this);
    Row& row = rows[code];
    if (!row.resolved) {
        row.type = RecordRegistry::Find(std::string_view(row.typeName));
        row.resolved = true;
    }
    RecordInstance instance;
    if (row.type) {
        try {
            if (!arena) arena = std::make_shared<RecordArena>();
            instance = row.type->Make(arena);
        } catch (const std::exception&) {
            instance = {};
        }
        if (!instance) Report(TypeNotFoundMessage + row.typeName);
    } else if (options.typeResolver) {
        instance = options.typeResolver(row.typeName);
    } else {
        Report(TypeNotFoundMessage + row.typeName);
    }
    if (!instance) {
        for (std::size_t i = 0; i < row.memberNames.size(); ++i) SkipValue();
        return {};
    }
    Charge(instance.type->objectSize + SharedObjectOverhead);
    const std::vector<Row::Step>* mapping = row.lastMapping;
    if (row.lastType != instance.type) {
        mapping = nullptr;
        for (const auto& [type, steps] : row.mappings) {
            if (type == instance.type) mapping = steps.get();
        }
        if (!mapping) {
            auto steps = std::make_unique<std::vector<Row::Step>>();
            steps->reserve(row.memberNames.size());
            for (const std::string& name : row.memberNames) {
                const EffectiveMember* m = instance.type->FindMember(name);
                if (!m) steps->push_back({});
                else steps->push_back({m->member, m->toOwner.empty() ? nullptr : m});
            }
            mapping = steps.get();
            row.mappings.emplace_back(instance.type, std::move(steps));
        }
        row.lastType = instance.type;
        row.lastMapping = mapping;
    }
    void* object = instance.object.get();
    for (const Row::Step& step : *mapping) {
        if (!step.member) SkipValue();
        else step.member->Read(step.inherited ? step.inherited->Adjust(object) : object, *this);
    }
    instance.casts = &row.casts;
    return instance;
}

void* RecordInstance::CastTo(const std::type_info& target) const {
    if (!casts) return type->CastTo(object.get(), target);
    for (const RecordCasts::Entry& e : casts->entries) {
        if (e.type == type && e.target == &target) return e.steps ? RecordType::Apply(object.get(), *e.steps) : nullptr;
    }
    const auto* steps = type->FindAncestor(target);
    casts->entries.push_back({type, &target, steps});
    return steps ? RecordType::Apply(object.get(), *steps) : nullptr;
}

void BinaryReader::SkipValue() {
    std::uint8_t code = Byte();
    if (code < rows.size()) {
        ReadRecord(code);
        return;
    }
    switch (static_cast<BinaryValueKind>(code)) {
    case BinaryValueKind::Int:
    case BinaryValueKind::Float:
        Need(4);
        pos += 4;
        break;
    case BinaryValueKind::Text: StringView(); break;
    case BinaryValueKind::TextRef: PoolEntry(); break;
    case BinaryValueKind::Sequence: Detail::ReportNotAList(*this, "", Count(1)); break;
    case BinaryValueKind::Map: Detail::ReportNotAMap(*this, "", Count(2)); break;
    default: break;
    }
}

} // namespace Quillora::Player
