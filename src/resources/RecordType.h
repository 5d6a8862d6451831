#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "resources/BinaryFormat.h"
#include "resources/RecordArena.h"

namespace Quillora::Player {

// One member of a record type as the binary object format sees it: a public field, or a property
// with a getter and a setter. Implemented by the templates of Record.h.
class RecordMember {
public:
    RecordMember(std::string name, bool isProperty) : name(std::move(name)), isProperty(isProperty) {}
    virtual ~RecordMember() = default;

    const std::string name;
    const bool isProperty;

    virtual void Census(const void* object, BinaryWriter& writer) const = 0;
    virtual void Write(const void* object, BinaryWriter& writer) const = 0;
    // Reads one value into the member; a value that does not fit is reported and leaves the
    // member as it was.
    virtual void Read(void* object, BinaryReader& reader) const = 0;
};

// A member as seen from a derived type: the member and how to reach the base it is declared in.
struct EffectiveMember {
    const RecordMember* member = nullptr;
    const RecordType* owner = nullptr;  // the type that declares it
    std::vector<void* (*)(void*)> toOwner;  // pointer adjustments from the derived type, in order

    void* Adjust(void* object) const {
        for (auto step : toOwner) object = step(object);
        return object;
    }
    const void* Adjust(const void* object) const { return Adjust(const_cast<void*>(object)); }
};

// A registered record type: the full name stored in images, a constructor, its base and members.
class RecordType {
public:
    RecordType(std::type_index type, std::string fullName);

    const std::type_index type;
    // The namespace, a point and the class name, nested classes joined with "+"
    // ("Quillora.Player.Chapter+CommandState"). Stored in images and looked up exactly.
    const std::string fullName;
    // The class name alone ("CommandState"), used in messages.
    const std::string name;

    std::shared_ptr<void> (*make)() = nullptr;  // null when there is no default constructor
    // The same, made in a reader's arena (set with make).
    std::shared_ptr<void> (*makeIn)(const std::shared_ptr<RecordArena>& arena) = nullptr;
    std::size_t objectSize = 0;  // the size of one object, for the reader's memory budget
    std::optional<std::type_index> base;
    void* (*toBase)(void*) = nullptr;
    std::vector<std::unique_ptr<RecordMember>> ownMembers;  // in declaration order

    // The members in stored order: all fields (own and inherited) sorted by name, then all
    // properties sorted by name.
    const std::vector<EffectiveMember>& RowMembers() const;
    // The members in walking order: fields (own before inherited, declaration order), then
    // properties in the same order.
    const std::vector<EffectiveMember>& WalkMembers() const;
    const EffectiveMember* FindMember(std::string_view memberName) const;

    // True when this type is `target` or derives from it; CastTo gives the pointer to that base
    // (null when it is not one).
    bool IsA(std::type_index target) const;
    void* CastTo(void* object, std::type_index target) const {
        Resolve();
        // The same type_info object is the common case.
        for (const auto& a : ancestry) {
            if (a.first.name() == target.name()) return Apply(object, a.second);
        }
        const auto* steps = FindAncestor(target);
        return steps ? Apply(object, *steps) : nullptr;
    }

    RecordInstance Make() const;
    RecordInstance Make(const std::shared_ptr<RecordArena>& arena) const;

    // The pointer adjustments from this type to `target`, null when it is not one; they stay valid
    // as long as the type does.
    const std::vector<void* (*)(void*)>* FindAncestor(std::type_index target) const;
    static void* Apply(void* object, const std::vector<void* (*)(void*)>& steps) {
        for (auto step : steps) object = step(object);
        return object;
    }

private:
    void Resolve() const {
        if (!ready.load(std::memory_order_acquire)) ResolveOnce();
    }
    void ResolveOnce() const;
    mutable std::once_flag resolved;
    mutable std::atomic<bool> ready{false};
    mutable std::vector<EffectiveMember> rowMembers, walkMembers;
    mutable std::vector<std::pair<std::type_index, std::vector<void* (*)(void*)>>> ancestry;
};

// The one place record types are known by. Stored type names resolve only against it.
class RecordRegistry {
public:
    // Registers a type; `created` tells whether this call made the entry (a second registration
    // of the same type returns the first). A new entry is filled by the caller before the first
    // read or write that needs it.
    static RecordType& Register(std::type_index type, const std::string& fullName, bool* created = nullptr);
    static const RecordType* Find(std::type_index type);
    static const RecordType* Find(std::string_view fullName);
};

// Orders member names the way the writer stores them: letters compared without regard to case
// first (punctuation before digits before letters), then lower case before upper case.
bool MemberNameLess(std::string_view a, std::string_view b);

template <class T>
RecordInstance RecordInstance::New() {
    const RecordType* type = RecordRegistry::Find(typeid(T));
    if (!type) return {};
    return {std::make_shared<T>(), type};
}

template <class T>
RecordInstance RecordInstance::Of(std::shared_ptr<T> object) {
    if (!object) return {};
    if constexpr (std::is_polymorphic_v<T>) {
        // Records are known by their most derived type.
        const T& record = *object;
        const RecordType* type = RecordRegistry::Find(typeid(record));
        if (!type) return {};
        void* most = dynamic_cast<void*>(object.get());
        return {std::shared_ptr<void>(std::move(object), most), type};
    } else {
        const RecordType* type = RecordRegistry::Find(typeid(T));
        if (!type) return {};
        return {std::static_pointer_cast<void>(std::move(object)), type};
    }
}

} // namespace Quillora::Player
