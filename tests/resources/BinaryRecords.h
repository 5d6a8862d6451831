/*
 * Defines plain structs and describes each to the record system under a fixed name, so that tests
 * can write them to binary images and read them back. Shape and its derived types exercise
 * polymorphic pointers, Everything gathers the value kinds and containers, and Book holds blocks
 * of shapes as a story would. An inline constant registers the records during static
 * initialisation, before a test body can serialize one. The names are part of the written bytes,
 * so changing one changes the images.
 */
#pragma once

// Record shapes for the binary object format tests and benchmarks.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "resources/Record.h"

namespace Quillora::Player::BinaryTest {

enum class Orientation { Portrait, Landscape };
// Lists the enumerators by name, which lets the writer store "Landscape" as a text when
// enumsAsNames is set.
QUILLORA_ENUM(Orientation, Portrait, Landscape)

struct Leaf {
    // Tests build leaves as Leaf{"seven", 7}, so name must stay ahead of value.
    std::string name;
    std::int32_t value = 0;
};
QUILLORA_RECORD(Leaf, "Quillora.Testing.Leaf", name, value)

struct Shape {
    // Makes the type polymorphic, which the dynamic_cast and typeid checks on shapes read back
    // depend on.
    virtual ~Shape() = default;
    std::string id;
    std::int32_t startTime = 0;
};
QUILLORA_RECORD(Shape, "Quillora.Testing.Shape", id, startTime)

struct Circle : Shape {
    float radius = 0;
};
QUILLORA_DERIVED_RECORD(Circle, Shape, "Quillora.Testing.Circle", radius)

struct Label : Shape {
    std::string text;
    // The round trip stores Portrait here, so a reader that skipped the field would leave
    // Landscape and be noticed.
    Orientation orientation = Orientation::Landscape;
};
QUILLORA_DERIVED_RECORD(Label, Shape, "Quillora.Testing.Label", text, orientation)

struct Everything {
    std::int32_t i = 0;
    float f = 0;
    std::string s;
    bool b = false;
    std::int8_t i8 = 0;
    std::uint8_t u8 = 0;
    std::int16_t i16 = 0;
    std::uint16_t u16 = 0;
    char16_t c = 0;
    Orientation orientation = Orientation::Portrait;
    std::optional<std::string> maybe;
    std::vector<std::int32_t> numbers;
    std::vector<std::shared_ptr<Shape>> shapes;
    std::map<std::string, std::int32_t> counts;
    std::map<std::int32_t, std::shared_ptr<Leaf>> leaves;
    // Held by value and so never null, unlike leaf below, which covers the pointer form of the
    // same record.
    Leaf inlineLeaf;
    std::shared_ptr<Leaf> leaf;
    std::vector<std::vector<std::string>> grid;
    std::vector<Orientation> orientations;
    std::int32_t hidden = 0;  // reached through the Hidden property only
};
QUILLORA_RECORD_DESCRIBE(Everything, "Quillora.Testing.Everything", [](RecordBuilder<Everything>& b) {
    // A new member takes part in the round trip once it is added to this list as well as to the
    // struct.
    b.Field("i", &Everything::i)
        .Field("f", &Everything::f)
        .Field("s", &Everything::s)
        .Field("b", &Everything::b)
        .Field("i8", &Everything::i8)
        .Field("u8", &Everything::u8)
        .Field("i16", &Everything::i16)
        .Field("u16", &Everything::u16)
        .Field("c", &Everything::c)
        .Field("orientation", &Everything::orientation)
        .Field("maybe", &Everything::maybe)
        .Field("numbers", &Everything::numbers)
        .Field("shapes", &Everything::shapes)
        .Field("counts", &Everything::counts)
        .Field("leaves", &Everything::leaves)
        .Field("inlineLeaf", &Everything::inlineLeaf)
        .Field("leaf", &Everything::leaf)
        .Field("grid", &Everything::grid)
        .Field("orientations", &Everything::orientations)
        .Property<std::int32_t>(
            "Hidden", [](const Everything& e) { return e.hidden; }, [](Everything& e, std::int32_t v) { e.hidden = v; });
})

// A story-like chapter for benchmarks: blocks of commands.
struct Block {
    std::string id;
    // Pointers to the base type: an element may be a Circle or a Label, and the image has to
    // record which.
    std::vector<std::shared_ptr<Shape>> commands;
};
QUILLORA_RECORD(Block, "Quillora.Testing.Block", id, commands)

struct Book {
    std::string id;
    std::vector<std::shared_ptr<Block>> blocks;
};
QUILLORA_RECORD(Book, "Quillora.Testing.Book", id, blocks)

// The test programs know these records from their start.
inline const bool TestRecordsRegistered = (RegisterRecords<Leaf, Shape, Circle, Label, Everything, Block, Book>(), true);

} // namespace Quillora::Player::BinaryTest
