#pragma once

#include <cstddef>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "server/ApiCodec.h"

namespace Quillora::Server {

// Every type that travels in an API record, mapped to the making of its formatter. Types match
// exactly: a record derived from a registered one, or a list of another element type, is not found.
class ApiFormatterRegistry {
public:
    // Registers T from its declaration, with the list, map, enum and nested record types of its
    // members; a type registered already is left as it is.
    template <class T>
    static void Register();

    // A new formatter for the type on every call; null when the type is not registered.
    static std::unique_ptr<ApiFormatterBase> GetFormatter(std::type_index type);
    static bool Contains(std::type_index type);
    static std::size_t Count();

private:
    using Factory = std::unique_ptr<ApiFormatterBase> (*)();
    static bool Add(std::type_index type, Factory factory);

    template <class F>
    static void RegisterMember() {
        if constexpr (!ApiValue<F>::Resolved) {
            // Written and read in place (ints, bools, texts and the like): nothing to register.
        } else {
            Register<typename ApiSubjectOf<F>::Type>();
        }
    }
    template <class E>
    static void RegisterElements(ApiList<E>*) {
        RegisterMember<E>();
    }
    template <class V>
    static void RegisterElements(std::optional<std::map<std::string, V>>*) {
        RegisterMember<V>();
    }
};

template <class T>
void ApiFormatterRegistry::Register() {
    if (!Add(typeid(T), &MakeApiFormatter<T>)) return;
    if constexpr (ApiRecordType<T>) {
        auto members = ApiDescriptionOf<T>().members;
        Detail::ForEachIndexed(members, [](auto, const auto& m) {
            RegisterMember<typename Detail::MemberType<std::decay_t<decltype(m)>>::Type>();
        });
    } else if constexpr (!ApiEnumType<T>) {
        RegisterElements(static_cast<T*>(nullptr));
    }
}

// One formatter kept per type, made by the registry on the first request for that type; the
// answer (a formatter or none) is fixed by that first request.
class ApiRecordResolver : public ApiResolver {
public:
    static ApiRecordResolver& Instance();
    const ApiFormatterBase* Find(std::type_index type) override;

private:
    std::unordered_map<std::type_index, std::unique_ptr<ApiFormatterBase>> kept;
};

// Formatters of the built-in value types: text, int, bool and lists and maps of them.
class ApiStandardResolver : public ApiResolver {
public:
    static ApiStandardResolver& Instance();
    const ApiFormatterBase* Find(std::type_index type) override;

private:
    ApiStandardResolver();
    std::unordered_map<std::type_index, std::unique_ptr<ApiFormatterBase>> formatters;
};

// Asks its resolvers in order and keeps, per type, the first formatter one of them gave.
class ApiCompositeResolver : public ApiResolver {
public:
    explicit ApiCompositeResolver(std::vector<ApiResolver*> resolvers) : resolvers(std::move(resolvers)) {}
    const ApiFormatterBase* Find(std::type_index type) override;

private:
    std::vector<ApiResolver*> resolvers;
    std::unordered_map<std::type_index, const ApiFormatterBase*> kept;
};

// Top-level encode and decode with the process's default resolver.
class ApiSerializer {
public:
    // The default resolver; the standard one is installed when none was set before.
    static ApiResolver& DefaultResolver();
    static bool HasDefaultResolver();
    static void SetDefaultResolver(ApiResolver* resolver);

    // Appends the value to out and gives the bytes written.
    template <class T>
    static std::size_t Serialize(std::vector<std::uint8_t>& out, const ApiHeld<T>& value) {
        ApiResolver& resolver = DefaultResolver();
        std::size_t before = out.size();
        ApiWriter writer(out);
        resolver.Get<T>().Write(writer, value, resolver);
        return out.size() - before;
    }
    // Reads one T from bytes at offset; *consumed gets the bytes it took.
    template <class T>
    static ApiHeld<T> Deserialize(const std::uint8_t* bytes, std::size_t size, std::size_t offset = 0,
                                  std::size_t* consumed = nullptr) {
        ApiResolver& resolver = DefaultResolver();
        ApiReader reader(bytes, size, offset);
        ApiHeld<T> value = resolver.Get<T>().Read(reader, resolver);
        if (consumed) *consumed = reader.Position() - offset;
        return value;
    }
};

} // namespace Quillora::Server
