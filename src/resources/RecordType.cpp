/*
 * Keeps a process-wide table of record types and works out, for each type, the member lists and
 * base-class pointer adjustments that the binary format and casts rely on. Registration adds an
 * entry under an exclusive lock, and lookups by type or full name take a shared one. The inherited
 * view of a type is computed on its first query by walking the table through its bases, and then
 * cached. A type and its registered bases therefore have to be filled in before that first query;
 * later changes to them do not reach the cache.
 */
#include "resources/RecordType.h"

#include <algorithm>
#include <map>
#include <shared_mutex>
#include <unordered_map>

namespace Quillora::Player {
namespace {

struct Registry {
    // Guards the two maps, not the contents of the entries, which the caller of Register fills in
    // through the returned reference after the lock is released.
    std::shared_mutex mutex;
    // Owns the entries. Each is a separate heap object, so its address stays the same when the map
    // grows.
    std::unordered_map<std::type_index, std::unique_ptr<RecordType>> byType;
    std::unordered_map<std::string, RecordType*, TransparentStringHash, std::equal_to<>> byName;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

std::string ShortName(const std::string& fullName) {
    // "A.B+C" gives "C"; a name with neither separator is kept whole.
    std::size_t cut = fullName.find_last_of(".+");
    return cut == std::string::npos ? fullName : fullName.substr(cut + 1);
}

// Collation class of an ASCII character: punctuation and symbols, then digits, then letters.
int CharClass(unsigned char c) {
    if (c >= '0' && c <= '9') return 1;
    // Bytes from 0x80 up count as letters, so the parts of a multi-byte UTF-8 character sort after
    // digits and punctuation.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80) return 2;
    return 0;
}

unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c; }

} // namespace

// Compares in three passes: class and folded letter at each position, then length, then case. So
// "_x" comes before "2d", "2d" before "alpha", and "Ab" before "abc" because the common part is
// equal and the shorter name wins.
bool MemberNameLess(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        int cx = CharClass(x), cy = CharClass(y);
        if (cx != cy) return cx < cy;
        unsigned char lx = Lower(x), ly = Lower(y);
        if (lx != ly) return lx < ly;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Equal but for case: the first difference decides, lower case first.
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i] >= 'a' && a[i] <= 'z';
    }
    return false;
}

// fullName is declared before name and so is built first; name has to be cut from the member,
// because the parameter has already been moved from.
RecordType::RecordType(std::type_index t, std::string full) : type(t), fullName(std::move(full)), name(ShortName(fullName)) {}

void RecordType::ResolveOnce() const {
    // Threads that make the first query together wait here until one of them has filled the
    // vectors.
    std::call_once(resolved, [this] {
        // Walk up the base chain, collecting the pointer adjustments from this type to each base.
        std::vector<std::pair<const RecordType*, std::vector<void* (*)(void*)>>> chain;
        chain.push_back({this, {}});
        const RecordType* current = this;
        std::vector<void* (*)(void*)> steps;
        // The limit of 64 entries ends the walk even if the base links form a cycle.
        while (current->base && current->toBase && chain.size() < 64) {
            const RecordType* next = RecordRegistry::Find(*current->base);
            // Added before the test for an unregistered base, so that steps already leads to that
            // base when it is appended to ancestry below.
            steps.push_back(current->toBase);
            if (!next) break;
            chain.push_back({next, steps});
            current = next;
        }
        ancestry.clear();
        // The type itself comes first with no steps, which makes it its own ancestor.
        for (const auto& [t, s] : chain) ancestry.emplace_back(t->type, s);
        if (current->base && current->toBase && !RecordRegistry::Find(*current->base)) {
            // A base that is not itself a record still counts for casts, without members.
            ancestry.emplace_back(*current->base, steps);
        }

        std::vector<EffectiveMember> fields, properties;
        for (const auto& [t, s] : chain) {
            for (const auto& m : t->ownMembers) {
                EffectiveMember em{m.get(), t, s};
                (m->isProperty ? properties : fields).push_back(std::move(em));
            }
        }
        // Copied before sorting, because FindMember needs the derived-first declaration order.
        walkMembers = fields;
        walkMembers.insert(walkMembers.end(), properties.begin(), properties.end());
        auto byName = [](const EffectiveMember& a, const EffectiveMember& b) {
            return MemberNameLess(a.member->name, b.member->name);
        };
        // A stable sort keeps a derived member ahead of an inherited one with the same name.
        std::stable_sort(fields.begin(), fields.end(), byName);
        std::stable_sort(properties.begin(), properties.end(), byName);
        rowMembers = std::move(fields);
        rowMembers.insert(rowMembers.end(), properties.begin(), properties.end());
        // Must come last: a thread that sees true in Resolve skips call_once and reads the vectors
        // directly.
        ready.store(true, std::memory_order_release);
    });
}

const std::vector<EffectiveMember>& RecordType::RowMembers() const {
    Resolve();
    return rowMembers;
}

const std::vector<EffectiveMember>& RecordType::WalkMembers() const {
    Resolve();
    return walkMembers;
}

// The result points into the cached walkMembers, so it stays valid as long as the type does.
const EffectiveMember* RecordType::FindMember(std::string_view memberName) const {
    // Fields before properties, and a derived type's members before its bases'.
    const std::vector<EffectiveMember>& walk = WalkMembers();
    for (const EffectiveMember& m : walk) {
        if (!m.member->isProperty && m.member->name == memberName) return &m;
    }
    for (const EffectiveMember& m : walk) {
        if (m.member->isProperty && m.member->name == memberName) return &m;
    }
    return nullptr;
}

bool RecordType::IsA(std::type_index target) const { return FindAncestor(target) != nullptr; }

const std::vector<void* (*)(void*)>* RecordType::FindAncestor(std::type_index target) const {
    Resolve();
    // The same type_info object is the common case; equal types behind other objects (another
    // shared object's copy) still compare equal by name.
    for (const auto& a : ancestry) {
        if (a.first.name() == target.name()) return &a.second;
    }
    for (const auto& a : ancestry) {
        if (a.first == target) return &a.second;
    }
    return nullptr;
}

RecordInstance RecordType::Make() const {
    if (!make) return {};
    std::shared_ptr<void> object = make();
    if (!object) return {};
    return {std::move(object), this};
}

RecordInstance RecordType::Make(const std::shared_ptr<RecordArena>& arena) const {
    if (!makeIn) return Make();
    std::shared_ptr<void> object = makeIn(arena);
    if (!object) return {};
    return {std::move(object), this};
}

RecordType& RecordRegistry::Register(std::type_index type, const std::string& fullName, bool* created) {
    Registry& r = TheRegistry();
    // Held over both the search and the insertion, so two threads registering one type cannot both
    // create an entry.
    std::unique_lock lock(r.mutex);
    auto found = r.byType.find(type);
    if (created) *created = found == r.byType.end();
    if (found != r.byType.end()) return *found->second;
    auto entry = std::make_unique<RecordType>(type, fullName);
    RecordType& ref = *entry;
    r.byType.emplace(type, std::move(entry));
    // Of two types stored under one name the first registered keeps it.
    r.byName.emplace(fullName, &ref);
    return ref;
}

const RecordType* RecordRegistry::Find(std::type_index type) {
    Registry& r = TheRegistry();
    std::shared_lock lock(r.mutex);
    auto found = r.byType.find(type);
    // The pointer may be used after the lock is released, since entries are not erased or moved.
    return found == r.byType.end() ? nullptr : found->second.get();
}

const RecordType* RecordRegistry::Find(std::string_view fullName) {
    Registry& r = TheRegistry();
    std::shared_lock lock(r.mutex);
    auto found = r.byName.find(fullName);
    return found == r.byName.end() ? nullptr : found->second;
}

} // namespace Quillora::Player
