#pragma once

// How each C++ type maps onto the values of the binary object format: its kind when written,
// and the conversions when a stored value is read into it.
//
//   int32_t                      Int
//   float                        Float
//   std::string                  Text (a null value reads as the empty text)
//   enumerations                 Int, or Text with enumsAsNames (names from QUILLORA_ENUM)
//   bool, int8/uint8, int16/uint16, char16_t   Int
//   std::vector<T>               Sequence
//   std::map / std::unordered_map Map
//   std::optional<T>             as T, or Null
//   std::shared_ptr<R>           record R (written as its most derived registered type), or Null
//   R                            record R (a registered type, see Record.h)
//   other numbers (64-bit, uint32, double): unsupported on writing

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "resources/BinaryFormat.h"
#include "resources/RecordType.h"

namespace Quillora::Player {

enum class ReadStatus { Stored, Null, Failed };

// Member names of an enumeration, declared with QUILLORA_ENUM next to it.
class EnumTable {
public:
    EnumTable(std::string_view typeName, std::vector<std::pair<std::string, std::int64_t>> values);
    const std::string name;
    const std::string* NameOf(std::int64_t value) const;
    // The value of the member whose name equals text, case ignored.
    std::optional<std::int64_t> ValueOf(std::string_view text) const;

private:
    std::vector<std::pair<std::string, std::int64_t>> values;
};

// Found by argument-dependent lookup for enumerations that declare their names.
void QuilloraEnumTable(...) = delete;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    { QuilloraEnumTable(static_cast<E*>(nullptr)) } -> std::convertible_to<const EnumTable&>;
};

template <class T, class Enable = void>
struct BinaryCodec;

template <class T>
ReadStatus ReadValue(BinaryReader& reader, T& out, std::string_view& valueType);

std::string DemangledName(const std::type_info& type);

namespace Detail {
[[noreturn]] void ThrowUnsupported(const std::string& typeName);
void ReportNotAList(BinaryReader& reader, const std::string& targetName, std::size_t count);
void ReportNotAMap(BinaryReader& reader, const std::string& targetName, std::size_t count);
// "Invalid cast: <from> to <to><where>", the message of a value that does not fit its target.
std::string CastMessage(std::string_view from, std::string_view to, std::string_view where = {});
} // namespace Detail

// What a type does with the values it cannot take: the value is refused (its type named), a
// sequence or map is reported, skipped and gives null.
template <class T>
struct CodecDefaults {
    static constexpr bool isRecord = false;
    static ReadStatus FromInt(std::int32_t, T&, std::string_view& valueType) {
        valueType = "Int32";
        return ReadStatus::Failed;
    }
    static ReadStatus FromFloat(float, T&, std::string_view& valueType) {
        valueType = "Float";
        return ReadStatus::Failed;
    }
    static ReadStatus FromText(std::string_view, T&, std::string_view& valueType) {
        valueType = "String";
        return ReadStatus::Failed;
    }
    static ReadStatus FromRecord(RecordInstance&& instance, T&, std::string_view& valueType) {
        valueType = instance.type->name;
        return ReadStatus::Failed;
    }
    static ReadStatus FromSequence(BinaryReader& reader, std::size_t count, T& out, std::string_view&) {
        Detail::ReportNotAList(reader, BinaryCodec<T>::Name(), count);
        BinaryCodec<T>::SetNull(out);
        return ReadStatus::Null;
    }
    static ReadStatus FromMap(BinaryReader& reader, std::size_t count, T& out, std::string_view&) {
        Detail::ReportNotAMap(reader, BinaryCodec<T>::Name(), count);
        BinaryCodec<T>::SetNull(out);
        return ReadStatus::Null;
    }
};

// ---- numbers ----

template <>
struct BinaryCodec<std::int32_t> : CodecDefaults<std::int32_t> {
    static std::string Name() { return "Int32"; }
    static void Census(const std::int32_t&, BinaryWriter&) {}
    static void Write(const std::int32_t& v, BinaryWriter& w) { w.WriteInt(v); }
    static void SetNull(std::int32_t& v) { v = 0; }
    static ReadStatus FromInt(std::int32_t v, std::int32_t& out, std::string_view&) {
        out = v;
        return ReadStatus::Stored;
    }
    // Truncated toward zero; NaN gives 0 and values beyond the range saturate.
    static ReadStatus FromFloat(float v, std::int32_t& out, std::string_view&) {
        if (std::isnan(v)) out = 0;
        else if (v >= 2147483648.0f) out = std::numeric_limits<std::int32_t>::max();
        else if (v <= -2147483648.0f) out = std::numeric_limits<std::int32_t>::min();
        else out = static_cast<std::int32_t>(v);
        return ReadStatus::Stored;
    }
};

template <>
struct BinaryCodec<float> : CodecDefaults<float> {
    static std::string Name() { return "Float"; }
    static void Census(const float&, BinaryWriter&) {}
    static void Write(const float& v, BinaryWriter& w) {
        w.Byte(static_cast<std::uint8_t>(BinaryValueKind::Float));
        w.Float(v);
    }
    static void SetNull(float& v) { v = 0; }
    static ReadStatus FromFloat(float v, float& out, std::string_view&) {
        out = v;
        return ReadStatus::Stored;
    }
    static ReadStatus FromInt(std::int32_t v, float& out, std::string_view&) {
        out = static_cast<float>(v);
        return ReadStatus::Stored;
    }
};

template <>
struct BinaryCodec<bool> : CodecDefaults<bool> {
    static std::string Name() { return "Boolean"; }
    static void Census(const bool&, BinaryWriter&) {}
    static void Write(const bool& v, BinaryWriter& w) { w.WriteInt(v ? 1 : 0); }
    static void SetNull(bool& v) { v = false; }
    static ReadStatus FromInt(std::int32_t v, bool& out, std::string_view&) {
        out = v > 0;
        return ReadStatus::Stored;
    }
};

// 8- and 16-bit integers and UTF-16 code units: written widened, read back with a range check.
template <class T>
struct NarrowIntCodec : CodecDefaults<T> {
    static void Census(const T&, BinaryWriter&) {}
    static void Write(const T& v, BinaryWriter& w) { w.WriteInt(static_cast<std::int32_t>(v)); }
    static void SetNull(T& v) { v = 0; }
    static ReadStatus FromInt(std::int32_t v, T& out, std::string_view& valueType) {
        if (v < static_cast<std::int32_t>(std::numeric_limits<T>::min()) ||
            v > static_cast<std::int32_t>(std::numeric_limits<T>::max())) {
            valueType = "Int32";
            return ReadStatus::Failed;
        }
        out = static_cast<T>(v);
        return ReadStatus::Stored;
    }
};
template <>
struct BinaryCodec<std::int8_t> : NarrowIntCodec<std::int8_t> {
    static std::string Name() { return "SByte"; }
};
template <>
struct BinaryCodec<std::uint8_t> : NarrowIntCodec<std::uint8_t> {
    static std::string Name() { return "Byte"; }
};
template <>
struct BinaryCodec<std::int16_t> : NarrowIntCodec<std::int16_t> {
    static std::string Name() { return "Int16"; }
};
template <>
struct BinaryCodec<std::uint16_t> : NarrowIntCodec<std::uint16_t> {
    static std::string Name() { return "UInt16"; }
};
template <>
struct BinaryCodec<char16_t> : NarrowIntCodec<char16_t> {
    static std::string Name() { return "Char"; }
};

// Numbers the format has no kind for: writing them is an error; reading converts as it can.
template <class T>
struct UnsupportedNumberCodec : CodecDefaults<T> {
    static void Census(const T&, BinaryWriter&) { Detail::ThrowUnsupported(BinaryCodec<T>::Name()); }
    static void Write(const T&, BinaryWriter&) { Detail::ThrowUnsupported(BinaryCodec<T>::Name()); }
    static void SetNull(T& v) { v = 0; }
    static ReadStatus FromInt(std::int32_t v, T& out, std::string_view& valueType) {
        if (std::is_unsigned_v<T> && v < 0) {
            valueType = "Int32";
            return ReadStatus::Failed;
        }
        out = static_cast<T>(v);
        return ReadStatus::Stored;
    }
    static ReadStatus FromFloat(float v, T& out, std::string_view& valueType) {
        if constexpr (std::is_floating_point_v<T>) {
            out = v;
            return ReadStatus::Stored;
        } else {
            valueType = "Float";
            return ReadStatus::Failed;
        }
    }
};
template <>
struct BinaryCodec<std::int64_t> : UnsupportedNumberCodec<std::int64_t> {
    static std::string Name() { return "Int64"; }
};
template <>
struct BinaryCodec<std::uint64_t> : UnsupportedNumberCodec<std::uint64_t> {
    static std::string Name() { return "UInt64"; }
};
template <>
struct BinaryCodec<std::uint32_t> : UnsupportedNumberCodec<std::uint32_t> {
    static std::string Name() { return "UInt32"; }
};
template <>
struct BinaryCodec<double> : UnsupportedNumberCodec<double> {
    static std::string Name() { return "Double"; }
};

// ---- text and enumerations ----

template <>
struct BinaryCodec<std::string> : CodecDefaults<std::string> {
    static std::string Name() { return "String"; }
    static void Census(const std::string& v, BinaryWriter& w) { w.CountText(v); }
    static void Write(const std::string& v, BinaryWriter& w) { w.Text(v); }
    static void SetNull(std::string& v) { v.clear(); }
    static ReadStatus FromText(std::string_view v, std::string& out, std::string_view&) {
        out.assign(v);
        return ReadStatus::Stored;
    }
};

template <class E>
struct BinaryCodec<E, std::enable_if_t<std::is_enum_v<E>>> : CodecDefaults<E> {
    static const EnumTable* Table() {
        if constexpr (NamedEnum<E>) return &QuilloraEnumTable(static_cast<E*>(nullptr));
        else return nullptr;
    }
    static std::string Name() { return Table() ? Table()->name : "Enum"; }
    static const std::string* StoredName(const E& v, const BinaryWriter& w) {
        if (!w.options.enumsAsNames || !Table()) return nullptr;
        return Table()->NameOf(static_cast<std::int64_t>(v));
    }
    static void Census(const E& v, BinaryWriter& w) {
        if (const std::string* name = StoredName(v, w)) w.CountText(*name);
    }
    static void Write(const E& v, BinaryWriter& w) {
        if (const std::string* name = StoredName(v, w)) w.Text(*name);
        else w.WriteInt(static_cast<std::int32_t>(v));
    }
    static void SetNull(E& v) { v = E{}; }
    static ReadStatus FromInt(std::int32_t v, E& out, std::string_view&) {
        out = static_cast<E>(v);
        return ReadStatus::Stored;
    }
    // A text that names no member is refused like any other value that does not fit.
    static ReadStatus FromText(std::string_view text, E& out, std::string_view& valueType) {
        if (const EnumTable* table = Table()) {
            if (std::optional<std::int64_t> v = table->ValueOf(text)) {
                out = static_cast<E>(*v);
                return ReadStatus::Stored;
            }
        }
        valueType = "String";
        return ReadStatus::Failed;
    }
};

// ---- containers ----

namespace Detail {
// The type name of a value that was read and stored: a record by its most derived registered type.
template <class T>
std::string StoredTypeName(const T&) {
    return BinaryCodec<T>::Name();
}
template <class R>
std::string StoredTypeName(const std::shared_ptr<R>& value) {
    if constexpr (std::is_polymorphic_v<R>) {
        if (value) {
            const R& record = *value;
            if (const RecordType* type = RecordRegistry::Find(typeid(record))) return type->name;
        }
    }
    return BinaryCodec<R>::Name();
}
template <class T>
std::string StoredTypeName(const std::optional<T>& value) {
    return value ? StoredTypeName(*value) : BinaryCodec<T>::Name();
}
} // namespace Detail


template <class T>
struct BinaryCodec<std::optional<T>> : CodecDefaults<std::optional<T>> {
    using Inner = BinaryCodec<T>;
    static std::string Name() { return Inner::Name(); }
    static void Census(const std::optional<T>& v, BinaryWriter& w) {
        if (v) Inner::Census(*v, w);
    }
    static void Write(const std::optional<T>& v, BinaryWriter& w) {
        if (v) Inner::Write(*v, w);
        else w.Byte(static_cast<std::uint8_t>(BinaryValueKind::Null));
    }
    static void SetNull(std::optional<T>& v) { v.reset(); }

    template <class F>
    static ReadStatus Through(std::optional<T>& out, F&& read) {
        T value{};
        ReadStatus status = read(value);
        if (status == ReadStatus::Stored) out = std::move(value);
        else if (status == ReadStatus::Null) out.reset();
        return status;
    }
    static ReadStatus FromInt(std::int32_t v, std::optional<T>& out, std::string_view& vt) {
        return Through(out, [&](T& x) { return Inner::FromInt(v, x, vt); });
    }
    static ReadStatus FromFloat(float v, std::optional<T>& out, std::string_view& vt) {
        return Through(out, [&](T& x) { return Inner::FromFloat(v, x, vt); });
    }
    static ReadStatus FromText(std::string_view v, std::optional<T>& out, std::string_view& vt) {
        return Through(out, [&](T& x) { return Inner::FromText(v, x, vt); });
    }
    static ReadStatus FromRecord(RecordInstance&& v, std::optional<T>& out, std::string_view& vt) {
        return Through(out, [&](T& x) { return Inner::FromRecord(std::move(v), x, vt); });
    }
    static ReadStatus FromSequence(BinaryReader& r, std::size_t n, std::optional<T>& out, std::string_view& vt) {
        return Through(out, [&](T& x) { return Inner::FromSequence(r, n, x, vt); });
    }
    static ReadStatus FromMap(BinaryReader& r, std::size_t n, std::optional<T>& out, std::string_view& vt) {
        return Through(out, [&](T& x) { return Inner::FromMap(r, n, x, vt); });
    }
};

template <class T, class A>
struct BinaryCodec<std::vector<T, A>> : CodecDefaults<std::vector<T, A>> {
    using Vector = std::vector<T, A>;
    static std::string Name() { return BinaryCodec<T>::Name() + "[]"; }
    static void Census(const Vector& v, BinaryWriter& w) {
        BinaryWriter::Nest nest(w);
        for (const T& e : v) BinaryCodec<T>::Census(e, w);
    }
    static void Write(const Vector& v, BinaryWriter& w) {
        w.Byte(static_cast<std::uint8_t>(BinaryValueKind::Sequence));
        w.Count(v.size());
        for (const T& e : v) BinaryCodec<T>::Write(e, w);
    }
    static void SetNull(Vector& v) { v.clear(); }
    static ReadStatus FromSequence(BinaryReader& r, std::size_t count, Vector& out, std::string_view&) {
        BinaryReader::Nest nest(r);
        Vector items;
        // The count is checked against the bytes left and the elements against the read's
        // memory budget before anything is reserved.
        r.Charge(count, sizeof(T));
        items.reserve(count);
        std::string_view elementType;
        for (std::size_t i = 0; i < count; ++i) {
            items.emplace_back();
            if (ReadValue<T>(r, items.back(), elementType) == ReadStatus::Failed) {
                r.Report(Detail::CastMessage(elementType, BinaryCodec<T>::Name(), " in array"));
            }
        }
        out = std::move(items);
        return ReadStatus::Stored;
    }
};

template <class M>
struct MapCodec : CodecDefaults<M> {
    // What a map node costs beyond its pair (links, colour or hash), for the memory budget.
    static constexpr std::size_t MapNodeOverhead = 32;
    using K = typename M::key_type;
    using V = typename M::mapped_type;
    static std::string Name() { return "Map<" + BinaryCodec<K>::Name() + "," + BinaryCodec<V>::Name() + ">"; }
    static void Census(const M& m, BinaryWriter& w) {
        BinaryWriter::Nest nest(w);
        for (const auto& [k, v] : m) {
            BinaryCodec<K>::Census(k, w);
            BinaryCodec<V>::Census(v, w);
        }
    }
    static void Write(const M& m, BinaryWriter& w) {
        w.Byte(static_cast<std::uint8_t>(BinaryValueKind::Map));
        w.Count(m.size());
        for (const auto& [k, v] : m) {
            BinaryCodec<K>::Write(k, w);
            BinaryCodec<V>::Write(v, w);
        }
    }
    static void SetNull(M& m) { m.clear(); }
    static ReadStatus FromMap(BinaryReader& r, std::size_t count, M& out, std::string_view&) {
        BinaryReader::Nest nest(r);
        r.Charge(count, sizeof(typename M::value_type) + MapNodeOverhead);
        M items;
        std::string_view keyType, valueType;
        for (std::size_t i = 0; i < count; ++i) {
            K key{};
            V value{};
            keyType = {};
            valueType = {};
            ReadStatus k = ReadValue<K>(r, key, keyType);
            ReadStatus v = ReadValue<V>(r, value, valueType);
            // A key that does not fit, a null key, a value that does not fit or a repeated key
            // drops the pair. The message names the type of the pair's value (empty for null)
            // and the key type, whichever of the two was at fault.
            bool added = k == ReadStatus::Stored && v != ReadStatus::Failed &&
                         items.try_emplace(std::move(key), std::move(value)).second;
            if (!added) {
                std::string named = v == ReadStatus::Failed   ? std::string(valueType)
                                    : v == ReadStatus::Stored ? Detail::StoredTypeName(value)
                                                              : std::string();
                r.Report(Detail::CastMessage(named, BinaryCodec<K>::Name(), " in dictionary"));
            }
        }
        out = std::move(items);
        return ReadStatus::Stored;
    }
};
template <class K, class V, class C, class A>
struct BinaryCodec<std::map<K, V, C, A>> : MapCodec<std::map<K, V, C, A>> {};
template <class K, class V, class H, class E, class A>
struct BinaryCodec<std::unordered_map<K, V, H, E, A>> : MapCodec<std::unordered_map<K, V, H, E, A>> {};

// ---- records ----

namespace Detail {
// The registered type and address of a record object, by its most derived type.
template <class R>
std::pair<const RecordType*, const void*> Dynamic(const R& record, BinaryWriter& w) {
    const RecordType* type;
    const void* object;
    if constexpr (std::is_polymorphic_v<R>) {
        type = w.TypeOf(typeid(record));
        object = dynamic_cast<const void*>(&record);
        if (!type) ThrowUnsupported(DemangledName(typeid(record)));
    } else {
        type = w.TypeOf(typeid(R));
        object = &record;
        if (!type) ThrowUnsupported(DemangledName(typeid(R)));
    }
    return {type, object};
}
} // namespace Detail

template <class R, class Enable>
struct BinaryCodec : CodecDefaults<R> {
    static_assert(std::is_class_v<R>, "this type has no representation in the binary object format");
    static constexpr bool isRecord = true;
    static std::string Name() {
        const RecordType* type = RecordRegistry::Find(typeid(R));
        return type ? type->name : DemangledName(typeid(R));
    }
    static void Census(const R& v, BinaryWriter& w) {
        auto [type, object] = Detail::Dynamic(v, w);
        w.CensusRecord(*type, object);
    }
    static void Write(const R& v, BinaryWriter& w) {
        auto [type, object] = Detail::Dynamic(v, w);
        w.WriteRecord(*type, object);
    }
    static void SetNull(R& v) {
        if constexpr (std::is_copy_assignable_v<R> && std::is_default_constructible_v<R>) v = R{};
    }
    static ReadStatus FromRecord(RecordInstance&& instance, R& out, std::string_view& valueType) {
        if constexpr (std::is_copy_assignable_v<R>) {
            if (void* typed = instance.CastTo(typeid(R))) {
                out = *static_cast<R*>(typed);
                return ReadStatus::Stored;
            }
        }
        valueType = instance.type->name;
        return ReadStatus::Failed;
    }
};

template <class R>
struct BinaryCodec<std::shared_ptr<R>> : CodecDefaults<std::shared_ptr<R>> {
    static std::string Name() { return BinaryCodec<R>::Name(); }
    static void Census(const std::shared_ptr<R>& v, BinaryWriter& w) {
        if (v) BinaryCodec<R>::Census(*v, w);
    }
    static void Write(const std::shared_ptr<R>& v, BinaryWriter& w) {
        if (v) BinaryCodec<R>::Write(*v, w);
        else w.Byte(static_cast<std::uint8_t>(BinaryValueKind::Null));
    }
    static void SetNull(std::shared_ptr<R>& v) { v.reset(); }
    // A record of R or of a type derived from it.
    static ReadStatus FromRecord(RecordInstance&& instance, std::shared_ptr<R>& out, std::string_view& valueType) {
        void* typed = instance.CastTo(typeid(R));
        if (!typed) {
            valueType = instance.type->name;
            return ReadStatus::Failed;
        }
        out = std::shared_ptr<R>(std::move(instance.object), static_cast<R*>(typed));
        return ReadStatus::Stored;
    }
};

// ---- reading ----

// Reads one value into out. Stored: out holds it. Null: out was set to its null value. Failed: the
// value does not fit (valueType names it) and out is unchanged.
template <class T>
ReadStatus ReadValue(BinaryReader& reader, T& out, std::string_view& valueType) {
    using C = BinaryCodec<T>;
    std::uint8_t code = reader.Byte();
    // The kind a member of this type nearly always holds, before the general dispatch.
    if constexpr (std::is_same_v<T, std::string>) {
        if (code == static_cast<std::uint8_t>(BinaryValueKind::Text)) {
            reader.TextInto(out);
            return ReadStatus::Stored;
        }
    } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_enum_v<T>) {
        if (code == static_cast<std::uint8_t>(BinaryValueKind::Int)) return C::FromInt(reader.Int32(), out, valueType);
    } else if constexpr (std::is_same_v<T, float>) {
        if (code == static_cast<std::uint8_t>(BinaryValueKind::Float)) return C::FromFloat(reader.Float(), out, valueType);
    }
    if (code < reader.RowCount()) {
        RecordInstance instance = reader.ReadRecord(code);
        if (!instance) {
            C::SetNull(out);
            return ReadStatus::Null;
        }
        return C::FromRecord(std::move(instance), out, valueType);
    }
    switch (static_cast<BinaryValueKind>(code)) {
    case BinaryValueKind::Int: return C::FromInt(reader.Int32(), out, valueType);
    case BinaryValueKind::Float: return C::FromFloat(reader.Float(), out, valueType);
    case BinaryValueKind::Text:
        if constexpr (std::is_same_v<T, std::string>) {
            reader.TextInto(out);
            return ReadStatus::Stored;
        } else {
            std::string_view text = reader.StringView();
            reader.Charge(text.size());
            return C::FromText(text, out, valueType);
        }
    case BinaryValueKind::TextRef: {
        // Every use of a pooled text is a copy of its own.
        std::string_view text = reader.PoolEntry();
        reader.Charge(text.size());
        return C::FromText(text, out, valueType);
    }
    case BinaryValueKind::Sequence: {
        std::size_t count = reader.Count(1);
        return C::FromSequence(reader, count, out, valueType);
    }
    case BinaryValueKind::Map: {
        std::size_t count = reader.Count(2);
        return C::FromMap(reader, count, out, valueType);
    }
    default: C::SetNull(out); return ReadStatus::Null;
    }
}

} // namespace Quillora::Player
