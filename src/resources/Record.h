#pragma once

// Declaring a record type for the binary object format: one line next to the record, in the
// record's own namespace, after its definition.
//
//   struct SaveData {
//       std::optional<std::string> nickName;
//       std::map<std::string, std::string> variables;
//   };
//   QUILLORA_RECORD(SaveData, "Quillora.Player.Tellcore.SaveData", nickName, variables)
//
//   struct Text : Command { std::string text; };          // derives from a registered record
//   QUILLORA_DERIVED_RECORD(Text, Command, "Quillora.Player.Commands.UI.Text", text)
//
//   enum class Orientation { Portrait, Landscape };
//   QUILLORA_ENUM(Orientation, Portrait, Landscape)        // member names, for text values
//
// Fields are listed in declaration order. A record needs a default constructor to be read
// (abstract bases are written and matched, never made). Properties with a getter and a setter are
// declared with QUILLORA_RECORD_DESCRIBE and the RecordBuilder. Only listed members are stored;
// static members never are. Nested classes take "+" in their full name
// ("Quillora.Player.Chapter+CommandState").
//
// Registration is explicit. A declaration only describes the record; nothing is registered by
// including its header, so a program knows exactly the records its libraries register, whichever
// headers it happens to include. Each library that owns records has one registration function
// that lists them, is idempotent and cheap to call again, and is called by every reader and
// writer of the library's stored data (its loader, its save code, its tools):
//
//   // StoryRecords.cpp
//   void RegisterStoryRecords() {
//       static const bool registered = [] {
//           RegisterRecords<Command, MetaCommand, MissingCommand>();  // Command.h
//           ...
//           return true;
//       }();
//       (void)registered;
//   }
//
// A new record is therefore two lines: its declaration next to the struct and its name in the
// owning library's registration list. A record missing from the list is read as unknown (a
// command becomes a MissingCommand) and cannot be written.
#include <string>
#include <type_traits>
#include <utility>

#include "resources/BinaryCodec.h"
#include "resources/RecordType.h"

namespace Quillora::Player {

namespace Detail {
// Out of the read path: a member whose stored value does not fit.
template <class F>
[[gnu::noinline, gnu::cold]] void ReportMemberCast(BinaryReader& reader, std::string_view from, const std::string& member) {
    reader.Report(CastMessage(from, BinaryCodec<F>::Name(), " in " + member));
}
} // namespace Detail

template <class Owner, class F>
class RecordField : public RecordMember {
public:
    RecordField(std::string name, F Owner::*field) : RecordMember(std::move(name), false), field(field) {}

    void Census(const void* object, BinaryWriter& writer) const override {
        BinaryCodec<F>::Census(static_cast<const Owner*>(object)->*field, writer);
    }
    void Write(const void* object, BinaryWriter& writer) const override {
        BinaryCodec<F>::Write(static_cast<const Owner*>(object)->*field, writer);
    }
    void Read(void* object, BinaryReader& reader) const override {
        std::string_view valueType;
        if (ReadValue<F>(reader, static_cast<Owner*>(object)->*field, valueType) == ReadStatus::Failed) {
            Detail::ReportMemberCast<F>(reader, valueType, name);
        }
    }

private:
    F Owner::*field;
};

template <class Owner, class F, class Get, class Set>
class RecordProperty : public RecordMember {
public:
    RecordProperty(std::string name, Get get, Set set)
        : RecordMember(std::move(name), true), get(std::move(get)), set(std::move(set)) {}

    void Census(const void* object, BinaryWriter& writer) const override {
        F value = get(*static_cast<const Owner*>(object));
        BinaryWriter::Transient transient(writer);  // the value is gone before the output pass
        BinaryCodec<F>::Census(value, writer);
    }
    void Write(const void* object, BinaryWriter& writer) const override {
        F value = get(*static_cast<const Owner*>(object));
        BinaryCodec<F>::Write(value, writer);
    }
    void Read(void* object, BinaryReader& reader) const override {
        F value{};
        std::string_view valueType;
        if (ReadValue<F>(reader, value, valueType) == ReadStatus::Failed) {
            Detail::ReportMemberCast<F>(reader, valueType, name);
            return;
        }
        set(*static_cast<Owner*>(object), std::move(value));
    }

private:
    Get get;
    Set set;
};

// Fills a new registry entry for record type T.
template <class T>
class RecordBuilder {
public:
    explicit RecordBuilder(RecordType& type) : type(type) {}

    template <class F>
    RecordBuilder& Field(std::string name, F T::*field) {
        type.ownMembers.push_back(std::make_unique<RecordField<T, F>>(std::move(name), field));
        return *this;
    }
    // get: F(const T&), set: void(T&, F).
    template <class F, class Get, class Set>
    RecordBuilder& Property(std::string name, Get get, Set set) {
        type.ownMembers.push_back(
            std::make_unique<RecordProperty<T, F, Get, Set>>(std::move(name), std::move(get), std::move(set)));
        return *this;
    }
    // T derives from B; B's members are T's too and T values are read where a B is expected.
    template <class B>
    RecordBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        type.base = std::type_index(typeid(B));
        type.toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        return *this;
    }

private:
    RecordType& type;
};

// Registers a record type once, however often it is asked to.
class RecordRegistrar {
public:
    template <class T, class Describe>
    RecordRegistrar(std::type_identity<T>, const char* fullName, Describe describe) {
        bool created = false;
        RecordType& type = RecordRegistry::Register(typeid(T), fullName, &created);
        if (!created) return;
        type.objectSize = sizeof(T);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            type.make = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
            type.makeIn = [](const std::shared_ptr<RecordArena>& arena) {
                return std::static_pointer_cast<void>(std::allocate_shared<T>(RecordArenaAllocator<T>(arena)));
            };
        }
        RecordBuilder<T> builder(type);
        describe(builder);
    }
};

// Registers the declared record types (see the header comment); registering again does nothing.
// The declaration macros give each type a QuilloraRegisterRecord overload found by argument-
// dependent lookup.
template <class... T>
void RegisterRecords() {
    (QuilloraRegisterRecord(static_cast<T*>(nullptr)), ...);
}

} // namespace Quillora::Player

#define QUILLORA_RECORD_PARENS ()
#define QUILLORA_RECORD_EXPAND(...) QUILLORA_RECORD_EXPAND4(QUILLORA_RECORD_EXPAND4(QUILLORA_RECORD_EXPAND4(QUILLORA_RECORD_EXPAND4(__VA_ARGS__))))
#define QUILLORA_RECORD_EXPAND4(...) QUILLORA_RECORD_EXPAND3(QUILLORA_RECORD_EXPAND3(QUILLORA_RECORD_EXPAND3(QUILLORA_RECORD_EXPAND3(__VA_ARGS__))))
#define QUILLORA_RECORD_EXPAND3(...) QUILLORA_RECORD_EXPAND2(QUILLORA_RECORD_EXPAND2(QUILLORA_RECORD_EXPAND2(QUILLORA_RECORD_EXPAND2(__VA_ARGS__))))
#define QUILLORA_RECORD_EXPAND2(...) QUILLORA_RECORD_EXPAND1(QUILLORA_RECORD_EXPAND1(QUILLORA_RECORD_EXPAND1(QUILLORA_RECORD_EXPAND1(__VA_ARGS__))))
#define QUILLORA_RECORD_EXPAND1(...) __VA_ARGS__
#define QUILLORA_RECORD_FOR_EACH(macro, T, ...) \
    __VA_OPT__(QUILLORA_RECORD_EXPAND(QUILLORA_RECORD_FOR_EACH_HELPER(macro, T, __VA_ARGS__)))
#define QUILLORA_RECORD_FOR_EACH_HELPER(macro, T, a1, ...) \
    macro(T, a1) __VA_OPT__(QUILLORA_RECORD_FOR_EACH_AGAIN QUILLORA_RECORD_PARENS(macro, T, __VA_ARGS__))
#define QUILLORA_RECORD_FOR_EACH_AGAIN() QUILLORA_RECORD_FOR_EACH_HELPER
#define QUILLORA_RECORD_FIELD(T, f) .Field(#f, &T::f)
#define QUILLORA_ENUM_VALUE(E, v) {#v, static_cast<std::int64_t>(E::v)},

// Declares a record type with a describe function taking a RecordBuilder<Type>&. Registration
// happens when RegisterRecords<Type>() is called, never by inclusion.
#define QUILLORA_RECORD_DESCRIBE(Type, FullName, ...)                                  \
    [[maybe_unused]] inline void QuilloraRegisterRecord(Type*) {                       \
        ::Quillora::Player::RecordRegistrar{std::type_identity<Type>{}, FullName, __VA_ARGS__}; \
    }

#define QUILLORA_RECORD(Type, FullName, ...)                                                        \
    QUILLORA_RECORD_DESCRIBE(Type, FullName, [](::Quillora::Player::RecordBuilder<Type>& builder) { \
        (void)builder QUILLORA_RECORD_FOR_EACH(QUILLORA_RECORD_FIELD, Type, __VA_ARGS__);           \
    })

#define QUILLORA_DERIVED_RECORD(Type, BaseType, FullName, ...)                                      \
    QUILLORA_RECORD_DESCRIBE(Type, FullName, [](::Quillora::Player::RecordBuilder<Type>& builder) { \
        (void)builder.Base<BaseType>() QUILLORA_RECORD_FOR_EACH(QUILLORA_RECORD_FIELD, Type, __VA_ARGS__); \
    })

#define QUILLORA_ENUM(E, ...)                                                                        \
    [[maybe_unused]] inline const ::Quillora::Player::EnumTable& QuilloraEnumTable(E*) {             \
        static const ::Quillora::Player::EnumTable table(                                            \
            #E, {QUILLORA_RECORD_FOR_EACH(QUILLORA_ENUM_VALUE, E, __VA_ARGS__)});                    \
        return table;                                                                                \
    }
