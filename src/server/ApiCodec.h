#pragma once

// The one generic codec of the API records. A record is declared once, next to its struct, in the
// struct's namespace, with its members in wire order:
//
//   struct UserStatus { std::int32_t point = 0; ApiText email; };
//   QUILLORA_API_MAP(UserStatus, ApiKey("point", &UserStatus::point), ApiKey("email", &UserStatus::email))
//
//   QUILLORA_API_MAP(Cmd, ApiFixedId(&Cmd::id), ApiKey("drama_id", &Cmd::dramaId))  // "id" read and dropped
//   QUILLORA_API_ARRAY(Entry, &Entry::url, &Entry::hash)                              // positions 0, 1, ...
//   QUILLORA_API_EMPTY_MAP(Nothing)   QUILLORA_API_EMPTY_ARRAY(Ref)   QUILLORA_API_ENUM(AssetGroup)
//
// A derived record lists its own members first and its base's after them. Member types: ApiText,
// std::int32_t, bool, an enum declared with QUILLORA_API_ENUM, std::shared_ptr of a record,
// ApiList<X> of any of these, ApiTextMap and ApiIntMap. The declaration makes nothing happen by
// itself: a library registers its records with ApiFormatterRegistry::Register (which also takes
// the list, map, enum and nested record types the members use).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "server/ApiReader.h"
#include "server/ApiWriter.h"

namespace Quillora::Server {

using ApiText = std::optional<std::string>;
template <class T>
using ApiList = std::optional<std::vector<T>>;
using ApiTextMap = std::optional<std::map<std::string, ApiText>>;
using ApiIntMap = std::optional<std::map<std::string, std::int32_t>>;

class ApiResolver;

// ---- Declarations ----

enum class ApiShape { Map, Array, EmptyMap, EmptyArray, Enum };

template <class Owner, class F>
struct ApiKeyMember {
    std::string_view key;
    F Owner::*field;
    bool fixed; // read and dropped: the record keeps what its constructor set
    using Type = F;
};

template <class Owner, class F>
constexpr ApiKeyMember<Owner, F> ApiKey(std::string_view key, F Owner::*field) {
    return {key, field, false};
}
template <class Owner>
constexpr ApiKeyMember<Owner, ApiText> ApiFixedId(ApiText Owner::*field) {
    return {"id", field, true};
}

template <class T, ApiShape S, class... Members>
struct ApiDescription {
    using Record = T;
    static constexpr ApiShape Shape = S;
    const char* name;
    std::tuple<Members...> members;
};

template <class T, class... M>
constexpr auto ApiMapOf(const char* name, M... members) {
    return ApiDescription<T, ApiShape::Map, M...>{name, {members...}};
}
template <class T, class... F>
constexpr auto ApiArrayOf(const char* name, F... fields) {
    return ApiDescription<T, ApiShape::Array, F...>{name, {fields...}};
}
template <class T, ApiShape S>
constexpr auto ApiPlainOf(const char* name) {
    return ApiDescription<T, S>{name, {}};
}

#define QUILLORA_API_MAP(Type, ...) \
    inline auto QuilloraApiDescription(Type*) { return ::Quillora::Server::ApiMapOf<Type>(#Type, __VA_ARGS__); }
#define QUILLORA_API_ARRAY(Type, ...) \
    inline auto QuilloraApiDescription(Type*) { return ::Quillora::Server::ApiArrayOf<Type>(#Type, __VA_ARGS__); }
#define QUILLORA_API_EMPTY_MAP(Type)                                                              \
    inline auto QuilloraApiDescription(Type*) {                                                   \
        return ::Quillora::Server::ApiPlainOf<Type, ::Quillora::Server::ApiShape::EmptyMap>(#Type); \
    }
#define QUILLORA_API_EMPTY_ARRAY(Type)                                                              \
    inline auto QuilloraApiDescription(Type*) {                                                     \
        return ::Quillora::Server::ApiPlainOf<Type, ::Quillora::Server::ApiShape::EmptyArray>(#Type); \
    }
#define QUILLORA_API_ENUM(Type)                                                                 \
    inline auto QuilloraApiDescription(Type*) {                                                 \
        return ::Quillora::Server::ApiPlainOf<Type, ::Quillora::Server::ApiShape::Enum>(#Type); \
    }

template <class T>
concept ApiDeclared = requires { QuilloraApiDescription(static_cast<T*>(nullptr)); };
template <class T>
concept ApiRecordType = ApiDeclared<T> && std::is_class_v<T>;
template <class T>
concept ApiEnumType = ApiDeclared<T> && std::is_enum_v<T>;

template <class T>
const auto& ApiDescriptionOf() {
    static const auto description = QuilloraApiDescription(static_cast<T*>(nullptr));
    return description;
}

// A record travels as a shared pointer (none = null); every other type as itself.
template <class T>
struct ApiHeldOf {
    using Type = T;
};
template <ApiRecordType T>
struct ApiHeldOf<T> {
    using Type = std::shared_ptr<T>;
};
template <class T>
using ApiHeld = typename ApiHeldOf<T>::Type;

// The type a held member names: the record of a shared pointer, else the member's own type.
template <class F>
struct ApiSubjectOf {
    using Type = F;
};
template <class R>
struct ApiSubjectOf<std::shared_ptr<R>> {
    using Type = R;
};

std::string ApiTypeName(std::type_index type);
template <class T>
std::string ApiTypeNameOf() {
    if constexpr (ApiDeclared<T>) return ApiDescriptionOf<T>().name;
    else return ApiTypeName(typeid(T));
}

// ---- Formatters ----

class ApiFormatterBase {
public:
    virtual ~ApiFormatterBase() = default;
};

// Writes one complete MessagePack value for a T (nil for none) and reads one back.
template <class T>
class ApiFormatter : public ApiFormatterBase {
public:
    using Value = ApiHeld<T>;
    virtual void Write(ApiWriter& writer, const Value& value, ApiResolver& resolver) const = 0;
    virtual Value Read(ApiReader& reader, ApiResolver& resolver) const = 0;
};

// Finds the formatter of a type; a type it does not know gives null.
class ApiResolver {
public:
    virtual ~ApiResolver() = default;
    virtual const ApiFormatterBase* Find(std::type_index type) = 0;

    // The formatter of T; fails when this resolver has none.
    template <class T>
    const ApiFormatter<T>& Get() {
        const ApiFormatterBase* found = Find(typeid(T));
        if (!found) throw ApiCodecError(ApiTypeNameOf<T>() + " is not registered in this resolver");
        return static_cast<const ApiFormatter<T>&>(*found);
    }
};

// ---- Member values ----

template <class F>
struct ApiValue {
    // Lists, maps, enums and records: through the resolver.
    static constexpr bool Resolved = true;
    static void Write(ApiWriter& w, const F& v, ApiResolver& r) { r.Get<typename ApiSubjectOf<F>::Type>().Write(w, v, r); }
    static void Read(ApiReader& in, F& v, ApiResolver& r) { v = r.Get<typename ApiSubjectOf<F>::Type>().Read(in, r); }
};
template <>
struct ApiValue<std::int32_t> {
    static constexpr bool Resolved = false;
    static void Write(ApiWriter& w, std::int32_t v, ApiResolver&) { w.Int(v); }
    static void Read(ApiReader& in, std::int32_t& v, ApiResolver&) { v = in.ReadInt32(); }
};
template <>
struct ApiValue<bool> {
    static constexpr bool Resolved = false;
    static void Write(ApiWriter& w, bool v, ApiResolver&) { w.Bool(v); }
    static void Read(ApiReader& in, bool& v, ApiResolver&) { v = in.ReadBool(); }
};
template <>
struct ApiValue<ApiText> {
    static constexpr bool Resolved = false;
    static void Write(ApiWriter& w, const ApiText& v, ApiResolver&) { w.Text(v); }
    static void Read(ApiReader& in, ApiText& v, ApiResolver&) {
        if (in.TryReadNil()) v.reset();
        else v.emplace(in.ReadStringBytes());
    }
};

// ---- Record formatters ----

namespace Detail {

template <class Tuple, class F, std::size_t... I>
void ForEachIndexed(Tuple& t, F&& f, std::index_sequence<I...>) {
    (f(std::integral_constant<std::size_t, I>{}, std::get<I>(t)), ...);
}
template <class Tuple, class F>
void ForEachIndexed(Tuple& t, F&& f) {
    ForEachIndexed(t, std::forward<F>(f), std::make_index_sequence<std::tuple_size_v<std::remove_const_t<Tuple>>>{});
}

template <class M>
struct MemberType;
template <class O, class F>
struct MemberType<ApiKeyMember<O, F>> {
    using Type = F;
    static F O::*Field(const ApiKeyMember<O, F>& m) { return m.field; }
};
template <class O, class F>
struct MemberType<F O::*> {
    using Type = F;
    static F O::*Field(F O::*m) { return m; }
};

template <class... M>
using Pending = std::tuple<typename MemberType<M>::Type...>;

} // namespace Detail

template <class T, class... M>
class ApiMapFormatter : public ApiFormatter<T> {
public:
    using Value = ApiHeld<T>;
    explicit ApiMapFormatter(const ApiDescription<T, ApiShape::Map, M...>& d) : description(d) {
        // The key table and each key's complete encoding, in declaration order, made once.
        Detail::ForEachIndexed(description.members, [&](auto, const auto& m) {
            keys.emplace_back(m.key);
            std::vector<std::uint8_t> encoded;
            ApiWriter(encoded).String(m.key);
            encodedKeys.push_back(std::move(encoded));
        });
    }
    void Write(ApiWriter& w, const Value& value, ApiResolver& r) const override {
        if (!value) return w.Nil();
        w.MapHeader(sizeof...(M));
        Detail::ForEachIndexed(description.members, [&](auto i, const auto& m) {
            const auto& key = encodedKeys[i];
            w.Raw(key.data(), key.size());
            using F = typename Detail::MemberType<std::decay_t<decltype(m)>>::Type;
            ApiValue<F>::Write(w, (*value).*(m.field), r);
        });
    }
    Value Read(ApiReader& in, ApiResolver& r) const override {
        if (in.TryReadNil()) return nullptr;
        std::uint32_t count = in.ReadMapHeader();
        Detail::Pending<M...> pending{};
        for (std::uint32_t e = 0; e < count; ++e) {
            std::string_view key = in.ReadStringBytes();
            std::size_t index = Find(key);
            if (index == keys.size()) {
                in.Skip();
                continue;
            }
            Detail::ForEachIndexed(description.members, [&](auto i, const auto& m) {
                if (i != index) return;
                using F = typename Detail::MemberType<std::decay_t<decltype(m)>>::Type;
                if (m.fixed) {
                    ApiText dropped;
                    ApiValue<ApiText>::Read(in, dropped, r);
                } else {
                    ApiValue<F>::Read(in, std::get<i>(pending), r);
                }
            });
        }
        auto record = std::make_shared<T>();
        Detail::ForEachIndexed(description.members, [&](auto i, const auto& m) {
            if (!m.fixed) (*record).*(m.field) = std::move(std::get<i>(pending));
        });
        return record;
    }

private:
    std::size_t Find(std::string_view key) const {
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key) return i;
        return keys.size();
    }
    ApiDescription<T, ApiShape::Map, M...> description;
    std::vector<std::string_view> keys;
    std::vector<std::vector<std::uint8_t>> encodedKeys;
};

template <class T, class... M>
class ApiArrayFormatter : public ApiFormatter<T> {
public:
    using Value = ApiHeld<T>;
    explicit ApiArrayFormatter(const ApiDescription<T, ApiShape::Array, M...>& d) : description(d) {}
    void Write(ApiWriter& w, const Value& value, ApiResolver& r) const override {
        if (!value) return w.Nil();
        w.ArrayHeader(sizeof...(M));
        Detail::ForEachIndexed(description.members, [&](auto, const auto& field) {
            using F = typename Detail::MemberType<std::decay_t<decltype(field)>>::Type;
            ApiValue<F>::Write(w, (*value).*field, r);
        });
    }
    Value Read(ApiReader& in, ApiResolver& r) const override {
        if (in.TryReadNil()) return nullptr;
        std::uint32_t count = in.ReadArrayHeader();
        Detail::Pending<M...> pending{};
        Detail::ForEachIndexed(description.members, [&](auto i, const auto&) {
            if (i < count) {
                using F = std::tuple_element_t<i, Detail::Pending<M...>>;
                ApiValue<F>::Read(in, std::get<i>(pending), r);
            }
        });
        for (std::uint32_t e = sizeof...(M); e < count; ++e) in.Skip();
        auto record = std::make_shared<T>();
        Detail::ForEachIndexed(description.members, [&](auto i, const auto& field) {
            (*record).*field = std::move(std::get<i>(pending));
        });
        return record;
    }

private:
    ApiDescription<T, ApiShape::Array, M...> description;
};

// Records without members: an empty map or array; on reading every entry is passed over.
template <class T, ApiShape S>
class ApiEmptyFormatter : public ApiFormatter<T> {
public:
    using Value = ApiHeld<T>;
    void Write(ApiWriter& w, const Value& value, ApiResolver&) const override {
        if (!value) return w.Nil();
        S == ApiShape::EmptyMap ? w.MapHeader(0) : w.ArrayHeader(0);
    }
    Value Read(ApiReader& in, ApiResolver&) const override {
        if (in.TryReadNil()) return nullptr;
        std::uint64_t values = S == ApiShape::EmptyMap ? 2ull * in.ReadMapHeader() : in.ReadArrayHeader();
        for (std::uint64_t i = 0; i < values; ++i) in.Skip();
        return std::make_shared<T>();
    }
};

// Enumerations travel as their integer; every value is taken, also one without a name.
template <class E>
class ApiEnumFormatter : public ApiFormatter<E> {
public:
    void Write(ApiWriter& w, const E& value, ApiResolver&) const override { w.Int(static_cast<std::int32_t>(value)); }
    E Read(ApiReader& in, ApiResolver&) const override { return static_cast<E>(in.ReadInt32()); }
};

// Lists: nil for none, else every element with its own type's form; a nil element reads as none.
template <class E>
class ApiListFormatter : public ApiFormatter<ApiList<E>> {
public:
    void Write(ApiWriter& w, const ApiList<E>& list, ApiResolver& r) const override {
        if (!list) return w.Nil();
        w.ArrayHeader(static_cast<std::uint32_t>(list->size()));
        if constexpr (ApiValue<E>::Resolved) {
            const auto& element = r.Get<typename ApiSubjectOf<E>::Type>(); // once for the whole list
            for (const E& e : *list) element.Write(w, e, r);
        } else {
            for (const E& e : *list) ApiValue<E>::Write(w, e, r);
        }
    }
    ApiList<E> Read(ApiReader& in, ApiResolver& r) const override {
        if (in.TryReadNil()) return std::nullopt;
        std::uint32_t count = in.ReadArrayHeader(); // never more than the bytes left
        std::vector<E> out;
        out.reserve(count);
        if constexpr (ApiValue<E>::Resolved) {
            const auto& element = r.Get<typename ApiSubjectOf<E>::Type>();
            for (std::uint32_t i = 0; i < count; ++i) out.push_back(element.Read(in, r));
        } else {
            for (std::uint32_t i = 0; i < count; ++i) ApiValue<E>::Read(in, out.emplace_back(), r);
        }
        return out;
    }
};

// Text-keyed maps: nil for none; a nil or repeated key fails the read.
template <class V>
class ApiDictionaryFormatter : public ApiFormatter<std::optional<std::map<std::string, V>>> {
public:
    using Map = std::optional<std::map<std::string, V>>;
    void Write(ApiWriter& w, const Map& map, ApiResolver& r) const override {
        if (!map) return w.Nil();
        w.MapHeader(static_cast<std::uint32_t>(map->size()));
        for (const auto& [key, value] : *map) {
            w.String(key);
            ApiValue<V>::Write(w, value, r);
        }
    }
    Map Read(ApiReader& in, ApiResolver& r) const override {
        if (in.TryReadNil()) return std::nullopt;
        std::uint32_t count = in.ReadMapHeader();
        std::map<std::string, V> out;
        for (std::uint32_t i = 0; i < count; ++i) {
            auto [it, added] = out.try_emplace(std::string(in.ReadStringBytes()));
            if (!added) in.Fail("the key \"" + it->first + "\" occurs twice");
            ApiValue<V>::Read(in, it->second, r);
        }
        return out;
    }
};

template <class E>
std::unique_ptr<ApiFormatterBase> MakeApiCollectionFormatter(ApiList<E>*) {
    return std::make_unique<ApiListFormatter<E>>();
}
template <class V>
std::unique_ptr<ApiFormatterBase> MakeApiCollectionFormatter(std::optional<std::map<std::string, V>>*) {
    return std::make_unique<ApiDictionaryFormatter<V>>();
}

// The formatter the declaration of T makes, or the list or map formatter of T.
template <class T>
std::unique_ptr<ApiFormatterBase> MakeApiFormatter() {
    if constexpr (ApiEnumType<T>) {
        return std::make_unique<ApiEnumFormatter<T>>();
    } else if constexpr (ApiRecordType<T>) {
        const auto& d = ApiDescriptionOf<T>();
        using D = std::decay_t<decltype(d)>;
        if constexpr (D::Shape == ApiShape::Map) {
            return [&]<class... M>(const ApiDescription<T, ApiShape::Map, M...>& m) -> std::unique_ptr<ApiFormatterBase> {
                return std::make_unique<ApiMapFormatter<T, M...>>(m);
            }(d);
        } else if constexpr (D::Shape == ApiShape::Array) {
            return [&]<class... M>(const ApiDescription<T, ApiShape::Array, M...>& m) -> std::unique_ptr<ApiFormatterBase> {
                return std::make_unique<ApiArrayFormatter<T, M...>>(m);
            }(d);
        } else {
            return std::make_unique<ApiEmptyFormatter<T, D::Shape>>();
        }
    } else {
        return MakeApiCollectionFormatter(static_cast<T*>(nullptr));
    }
}

} // namespace Quillora::Server
