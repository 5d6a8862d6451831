#include "server/ApiFormatterRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

namespace Quillora::Server {

namespace {

struct RegistryTable {
    std::unordered_map<std::type_index, std::size_t> positions;
    std::vector<std::unique_ptr<ApiFormatterBase> (*)()> factories;
};

RegistryTable& Table() {
    static RegistryTable table;
    return table;
}

template <class T>
class ApiPrimitiveFormatter : public ApiFormatter<T> {
public:
    void Write(ApiWriter& w, const T& value, ApiResolver& r) const override { ApiValue<T>::Write(w, value, r); }
    T Read(ApiReader& in, ApiResolver& r) const override {
        T value{};
        ApiValue<T>::Read(in, value, r);
        return value;
    }
};

ApiResolver* defaultResolver = nullptr;

} // namespace

std::string ApiTypeName(std::type_index type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    std::free(readable);
    return name;
}

bool ApiFormatterRegistry::Add(std::type_index type, Factory factory) {
    RegistryTable& table = Table();
    auto [it, added] = table.positions.try_emplace(type, table.factories.size());
    if (added) table.factories.push_back(factory);
    return added;
}

std::unique_ptr<ApiFormatterBase> ApiFormatterRegistry::GetFormatter(std::type_index type) {
    const RegistryTable& table = Table();
    auto it = table.positions.find(type);
    if (it == table.positions.end()) return nullptr;
    return table.factories[it->second]();
}

bool ApiFormatterRegistry::Contains(std::type_index type) { return Table().positions.contains(type); }

std::size_t ApiFormatterRegistry::Count() { return Table().factories.size(); }

ApiRecordResolver& ApiRecordResolver::Instance() {
    static ApiRecordResolver instance;
    return instance;
}

const ApiFormatterBase* ApiRecordResolver::Find(std::type_index type) {
    auto it = kept.find(type);
    if (it == kept.end()) it = kept.emplace(type, ApiFormatterRegistry::GetFormatter(type)).first;
    return it->second.get();
}

ApiStandardResolver::ApiStandardResolver() {
    formatters.emplace(typeid(ApiText), std::make_unique<ApiPrimitiveFormatter<ApiText>>());
    formatters.emplace(typeid(std::int32_t), std::make_unique<ApiPrimitiveFormatter<std::int32_t>>());
    formatters.emplace(typeid(bool), std::make_unique<ApiPrimitiveFormatter<bool>>());
    formatters.emplace(typeid(ApiList<ApiText>), std::make_unique<ApiListFormatter<ApiText>>());
    formatters.emplace(typeid(ApiList<std::int32_t>), std::make_unique<ApiListFormatter<std::int32_t>>());
    formatters.emplace(typeid(ApiTextMap), std::make_unique<ApiDictionaryFormatter<ApiText>>());
    formatters.emplace(typeid(ApiIntMap), std::make_unique<ApiDictionaryFormatter<std::int32_t>>());
}

ApiStandardResolver& ApiStandardResolver::Instance() {
    static ApiStandardResolver instance;
    return instance;
}

const ApiFormatterBase* ApiStandardResolver::Find(std::type_index type) {
    auto it = formatters.find(type);
    return it == formatters.end() ? nullptr : it->second.get();
}

const ApiFormatterBase* ApiCompositeResolver::Find(std::type_index type) {
    if (auto it = kept.find(type); it != kept.end()) return it->second;
    for (ApiResolver* resolver : resolvers)
        if (const ApiFormatterBase* found = resolver->Find(type)) {
            kept.emplace(type, found);
            return found;
        }
    return nullptr; // not kept: a type registered later is still found
}

ApiResolver& ApiSerializer::DefaultResolver() {
    if (!defaultResolver) defaultResolver = &ApiStandardResolver::Instance();
    return *defaultResolver;
}

bool ApiSerializer::HasDefaultResolver() { return defaultResolver != nullptr; }

void ApiSerializer::SetDefaultResolver(ApiResolver* resolver) { defaultResolver = resolver; }

} // namespace Quillora::Server
