/*
 * Checks how the binary reader maps stored values onto C++ members, collections and an untyped
 * tree, and how it refuses damaged input. Most tests build an image by hand, read it with
 * Deserialize and compare both the result and the exact error messages. A value that does not fit
 * costs only its own member, element or pair, and reading goes on behind it. A broken structure
 * makes the whole result null or empty. The typed reader needs registered record types, while the
 * neutral tree keeps a record's type name and members without knowing the type.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "BinaryImage.h"
#include "BinaryRecords.h"
#include "resources/BinarySerializer.h"
#include "resources/TextEncoding.h"

namespace Quillora::Player::BinaryTest {

// Several defaults differ from zero or empty on purpose. That way a member that was left alone (5,
// "kept", 42, a non-null leaf) can be told from one that was overwritten with an empty value.
struct Target {
    bool flag = false;
    std::int32_t n = 0;
    std::int8_t small = 5;
    float f = 0;
    Orientation orientation = Orientation::Landscape;
    std::string name = "kept";
    std::vector<Orientation> list;
    std::shared_ptr<Leaf> leaf = std::make_shared<Leaf>();
    std::int32_t untouched = 42;
};
// Images refer to the type by this text and to its members by their names. The registration below
// runs during static initialisation, so the type is known before a test starts.
QUILLORA_RECORD(Target, "Quillora.Testing.Target", flag, n, small, f, orientation, name, list, leaf, untouched)
const bool TargetRegistered = (RegisterRecords<Target>(), true);

namespace {

using Bytes = std::vector<std::uint8_t>;
using Testing::BinaryImage;

// Collects the reader's messages in order. The callback captures `this`, so an instance must stay
// where it was made: a copy's options would still write into the original. Messages add up, so a
// test takes a new instance for each read it checks.
struct Read {
    std::vector<std::string> messages;
    BinarySerializer::ReadOptions options;
    Read() {
        options.onError = [this](const std::string& m) { messages.push_back(m); };
    }
};

constexpr const char* TargetName = "Quillora.Testing.Target";

TEST(BinaryMapping, StoredValuesAreConvertedIntoMembers) {
    BinaryImage image;
    // The values after Record(0) answer these names in order, so inserting a name here means
    // inserting a value at the same place below. "gone", "goneList" and "goneMap" have no
    // counterpart in Target and show that unknown members are read over.
    image.Row(TargetName, {"flag", "n", "small", "f", "orientation", "name", "list", "gone", "goneList", "goneMap", "leaf"})
        .Row("Quillora.Testing.OldLeaf", {"name"})
        .Record(0)
        .Int(5)
        .Float(2.9f)
        .Int(300)
        .Int(7)
        .Text("portrait")
        .Int(3)
        .Sequence(2)
        .Text("LANDSCAPE")
        .Int(0)
        .Int(1)
        .Sequence(0)
        .Map(0)
        .Record(1)
        .Text("old");
    Read read;
    auto target = BinarySerializer::Deserialize<Target>(image.Image(), read.options);
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->flag);
    // 2.9 loses its fraction and is not rounded to 3.
    EXPECT_EQ(target->n, 2);
    EXPECT_EQ(target->small, 5);  // out of range: kept
    EXPECT_EQ(target->f, 7.0f);
    // Names of enumeration members match without regard to case: "portrait" here and "LANDSCAPE"
    // in the list. The list's second element is the number 0, which gives Portrait.
    EXPECT_EQ(target->orientation, Orientation::Portrait);
    EXPECT_EQ(target->name, "kept");
    EXPECT_EQ(target->list, (std::vector<Orientation>{Orientation::Landscape, Orientation::Portrait}));
    EXPECT_EQ(target->leaf, nullptr);  // a record of an unknown type reads as null
    EXPECT_EQ(target->untouched, 42);  // not in the image: as constructed
    // Messages come in reading order. The unknown "gone" holds a plain number and is dropped
    // silently, while the unknown list and map each report a failure with an empty type name,
    // hence the two spaces.
    EXPECT_EQ(read.messages, (std::vector<std::string>{
                                 "Invalid cast: Int32 to SByte in small",
                                 "Invalid cast: Int32 to String in name",
                                 "Array deserialisation failed:  is not an array nor list",
                                 "Dictionary deserialisation failed:  is not a dictionary",
                                 "type not found: Quillora.Testing.OldLeaf",
                             }));
}

// Inline texts of many lengths (one- to three-byte length prefixes) with a multi-byte character, a
// broken sequence or a stray continuation byte at every position near the word boundaries the
// reader checks in: each reads back as itself when well-formed and repaired as DecodeUtf8 repairs it.
TEST(BinaryMapping, InlineTextsAreReadAsWellFormedUtf8) {
    // The first three are complete characters of two, three and four bytes; the others are not
    // well-formed.
    const std::vector<std::string> inserts{"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC3", "\xE2\x82",
                                           "\x80", "\xED\xA0\x80", "\xFF"};
    // The insert adds to these lengths: 127 with one extra byte is already 128 and needs a
    // two-byte prefix, and 16384 needs three bytes.
    for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 31u, 32u, 33u, 40u, 127u, 128u, 300u, 16384u}) {
        for (const std::string& insert : inserts) {
            // Start, middle, before the last letter, and end. For length 0 all four are 0.
            for (std::size_t at : {std::size_t(0), length / 2, length > 0 ? length - 1 : 0, length}) {
                std::string text(length, 'a');
                // The letters run through the alphabet, so a byte lost or moved by the reader
                // changes the text and fails the comparison.
                for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
                text.insert(std::min(at, text.size()), insert);
                const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
                // The expected text comes from the general decoder, so the test demands that the
                // reader's result agrees with it.
                const std::string expected = TextEncoding::DecodeUtf8(bytes, text.size());

                BinaryImage image;
                image.Row("Quillora.Testing.Leaf", {"name"}).Record(0).Text(text);
                auto leaf = BinarySerializer::Deserialize<Leaf>(image.Image());
                ASSERT_TRUE(leaf);
                EXPECT_EQ(leaf->name, expected) << length << " " << at;
                // The same text once more as a list element, so that both a record member and a
                // collection are covered.
                BinaryImage root;
                root.Sequence(1).Text(text);
                auto list = BinarySerializer::Deserialize<std::vector<std::string>>(root.Image());
                ASSERT_TRUE(list);
                EXPECT_EQ(*list, std::vector<std::string>{expected}) << length << " " << at;
            }
        }
    }
}

// Each case stores one value for one member, followed by a 9 for `untouched`. If the reader took
// too many or too few bytes for the first value, the 9 would not arrive.
TEST(BinaryMapping, NumberConversionTable) {
    struct Case {
        std::function<void(BinaryImage&)> value;
        std::string member;
        std::function<bool(const Target&)> check;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Floats lose their fraction, NaN becomes 0, and values beyond the range stop at the limits:
    // 1e10 gives INT32_MAX. Whole numbers that do not fit are refused instead, so -128 is stored
    // in `small` but -129 leaves the 5. Only numbers above 0 make a flag true, so -1 gives false.
    // Null is a value and not a failure: it sets `small` to 0 and empties `name`.
    const Case cases[] = {
        {[](BinaryImage& i) { i.Int(5); }, "flag", [](const Target& t) { return t.flag; }},
        {[](BinaryImage& i) { i.Int(-1); }, "flag", [](const Target& t) { return !t.flag; }},
        {[](BinaryImage& i) { i.Int(0); }, "flag", [](const Target& t) { return !t.flag; }},
        {[](BinaryImage& i) { i.Float(2.9f); }, "n", [](const Target& t) { return t.n == 2; }},
        {[](BinaryImage& i) { i.Float(-2.9f); }, "n", [](const Target& t) { return t.n == -2; }},
        {[=](BinaryImage& i) { i.Float(nan); }, "n", [](const Target& t) { return t.n == 0; }},
        {[](BinaryImage& i) { i.Float(1e10f); }, "n", [](const Target& t) { return t.n == INT32_MAX; }},
        {[](BinaryImage& i) { i.Float(-1e10f); }, "n", [](const Target& t) { return t.n == INT32_MIN; }},
        {[](BinaryImage& i) { i.Int(-128); }, "small", [](const Target& t) { return t.small == -128; }},
        {[](BinaryImage& i) { i.Int(-129); }, "small", [](const Target& t) { return t.small == 5; }},
        {[](BinaryImage& i) { i.Null(); }, "small", [](const Target& t) { return t.small == 0; }},
        {[](BinaryImage& i) { i.Null(); }, "name", [](const Target& t) { return t.name.empty(); }},
        {[](BinaryImage& i) { i.Raw({0xFE}); }, "name", [](const Target& t) { return t.name.empty(); }},
        {[](BinaryImage& i) { i.Raw({0x80}); }, "n", [](const Target& t) { return t.n == 0; }},
        {[](BinaryImage& i) { i.Int(1); }, "orientation", [](const Target& t) { return t.orientation == Orientation::Landscape; }},
    };
    for (const Case& c : cases) {
        BinaryImage image;
        // Only the tested member and `untouched` are named, so the other members keep their
        // constructed values.
        image.Row(TargetName, {c.member, "untouched"}).Record(0);
        c.value(image);
        image.Int(9);
        auto target = BinarySerializer::Deserialize<Target>(image.Image());
        ASSERT_TRUE(target) << c.member;
        EXPECT_TRUE(c.check(*target)) << c.member;
        EXPECT_EQ(target->untouched, 9) << c.member;
    }
}

// A pair that cannot be added is dropped; its message names the type of the pair's value (empty
// for null) and the key type. An element that does not fit stays at its default.
TEST(BinaryMapping, CollectionStoreFailures) {
    struct Case {
        std::function<void(BinaryImage&)> value;
        std::string message;
    };
    // The message gives the value's type even when the key is at fault. In the first case the
    // second "a" is a duplicate with the value 2, so it reads "Int32 to String". In the fifth the
    // value "x" does not fit an int, which reads "String to String".
    const Case mapCases[] = {
        {[](BinaryImage& i) { i.Map(2).Text("a").Int(1).Text("a").Int(2); }, "Invalid cast: Int32 to String in dictionary"},
        {[](BinaryImage& i) { i.Map(1).Null().Int(1); }, "Invalid cast: Int32 to String in dictionary"},
        {[](BinaryImage& i) { i.Map(1).Null().Null(); }, "Invalid cast:  to String in dictionary"},
        {[](BinaryImage& i) { i.Map(1).Int(3).Int(1); }, "Invalid cast: Int32 to String in dictionary"},
        {[](BinaryImage& i) { i.Map(1).Text("a").Text("x"); }, "Invalid cast: String to String in dictionary"},
        {[](BinaryImage& i) { i.Map(2).Text("a").Int(1).Text("a").Record(0).Text("c"); },
         "Invalid cast: Circle to String in dictionary"},
    };
    for (const Case& c : mapCases) {
        BinaryImage image;
        image.Row("Quillora.Testing.Circle", {"id"});
        c.value(image);
        Read read;
        auto map = BinarySerializer::Deserialize<std::map<std::string, std::int32_t>>(image.Image(), read.options);
        EXPECT_EQ(read.messages, std::vector<std::string>{c.message}) << c.message;
        ASSERT_TRUE(map) << c.message;
        // At most one pair survives in these cases.
        EXPECT_LE(map->size(), 1u) << c.message;
        if (!map->empty()) {
            // The first value for a repeated key stays: 1 is not replaced by 2. The neutral tree
            // does the opposite and lets the later pair win.
            EXPECT_EQ(map->at("a"), 1) << c.message;
        }
    }

    // A record value of a map whose values are records: named by its own type.
    BinaryImage shapes;
    // Both pairs have the key 1. The second circle, "b", is read in full and then dropped, and the
    // key type in its message is now Int32.
    shapes.Row("Quillora.Testing.Circle", {"id"}).Map(2).Int(1).Record(0).Text("a").Int(1).Record(0).Text("b");
    Read read;
    auto byNumber = BinarySerializer::Deserialize<std::map<std::int32_t, std::shared_ptr<Shape>>>(shapes.Image(), read.options);
    ASSERT_TRUE(byNumber);
    EXPECT_EQ(byNumber->at(1)->id, "a");
    EXPECT_EQ(read.messages, std::vector<std::string>{"Invalid cast: Circle to Int32 in dictionary"});

    BinaryImage list;
    // 1 fits, while "x" and 300 do not. The list still has three elements, because a refused one
    // keeps its place with the value 0.
    list.Sequence(3).Int(1).Text("x").Int(300);
    Read elements;
    auto small = BinarySerializer::Deserialize<std::vector<std::int8_t>>(list.Image(), elements.options);
    ASSERT_TRUE(small);
    EXPECT_EQ(*small, (std::vector<std::int8_t>{1, 0, 0}));
    EXPECT_EQ(elements.messages, (std::vector<std::string>{"Invalid cast: String to SByte in array",
                                                           "Invalid cast: Int32 to SByte in array"}));
}

TEST(BinaryMapping, AnEnumerationTextThatNamesNoMemberFailsOnlyThatMember) {
    BinaryImage image;
    // The 4 behind the bad text shows that reading goes on at the right byte.
    image.Row(TargetName, {"orientation", "n"}).Record(0).Text("Sideways").Int(4);
    Read read;
    auto target = BinarySerializer::Deserialize<Target>(image.Image(), read.options);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->orientation, Orientation::Landscape);
    EXPECT_EQ(target->n, 4);
    EXPECT_EQ(read.messages, std::vector<std::string>{"Invalid cast: String to Orientation in orientation"});
}

TEST(BinaryMapping, UnknownTypeNamesGoToTheResolverOnly) {
    // A renamed shape, read through the resolver as a Circle: matching members are filled.
    BinaryImage image;
    // Circle is not asked for a "colour", so "red" must be read over without disturbing the other
    // members.
    image.Row("Quillora.Testing.OldCircle", {"id", "radius", "colour"}).Record(0).Text("c").Float(2).Text("red");
    std::vector<std::string> asked;
    BinarySerializer::ReadOptions options;
    // The resolver gets the stored name and supplies the object to fill. It records the name, so
    // the test can see both which names arrive and how often.
    options.typeResolver = [&](const std::string& name) {
        asked.push_back(name);
        return RecordInstance::New<Circle>();
    };
    auto shape = BinarySerializer::Deserialize<Shape>(image.Image(), options);
    ASSERT_TRUE(shape);
    // The read was for the base type Shape, so the cast shows that the resolver's own type was
    // kept.
    auto* circle = dynamic_cast<Circle*>(shape.get());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->id, "c");
    EXPECT_EQ(circle->radius, 2.0f);
    EXPECT_EQ(asked, std::vector<std::string>{"Quillora.Testing.OldCircle"});

    // A resolver that answers nothing leaves the record absent without a message.
    Read read;
    // An empty instance means that the resolver has decided to drop the record. Without a resolver
    // the same unknown name gives a "type not found" message, as the last check in this test
    // shows.
    read.options.typeResolver = [](const std::string&) { return RecordInstance{}; };
    EXPECT_EQ(BinarySerializer::Deserialize<Shape>(image.Image(), read.options), nullptr);
    EXPECT_TRUE(read.messages.empty());

    // Registered names are never sent to the resolver, and other names never find any other type.
    asked.clear();
    BinaryImage known;
    known.Row("Quillora.Testing.Leaf", {"name"}).Record(0).Text("n");
    auto leaf = BinarySerializer::Deserialize<Leaf>(known.Image(), options);
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->name, "n");
    EXPECT_TRUE(asked.empty());
    // The name of a C++ type is no registered name, so it must not create anything.
    BinaryImage cpp;
    cpp.Row("std::string", {}).Record(0);
    Read none;
    EXPECT_EQ(BinarySerializer::Deserialize<Leaf>(cpp.Image(), none.options), nullptr);
    EXPECT_EQ(none.messages, std::vector<std::string>{"type not found: std::string"});
}

TEST(BinaryMapping, RootOfAnotherTypeAndTooManyRows) {
    Circle circle;
    Read read;
    // The image is valid and its type is registered, but a Circle is no Leaf, so the result is
    // null and not a partly filled object.
    EXPECT_EQ(BinarySerializer::Deserialize<Leaf>(*BinarySerializer::Serialize(circle), read.options), nullptr);
    EXPECT_EQ(read.messages, std::vector<std::string>{"Invalid cast: Circle to Leaf"});

    BinaryImage wide;
    // One row more than the typed reader accepts. The root is a plain number that uses none of
    // them, so the refusal comes from the count alone.
    for (int i = 0; i < 128; ++i) wide.Row("R" + std::to_string(i), {});
    wide.Int(1);
    Read rows;
    EXPECT_EQ(BinarySerializer::Deserialize<std::int32_t>(wide.Image(), rows.options), std::nullopt);
    EXPECT_EQ(rows.messages, std::vector<std::string>{"unimplemented extended types 128 > 127\n"});
    // The neutral tree applies no row limit.
    EXPECT_EQ(*BinarySerializer::Deserialize(wide.Image()).AsInt(), 1);
    // Rows past the last one a code byte can name are read over (every code is a record then).
    BinaryImage wider;
    // Rows with odd numbers have one member and the others none, so R255 has "m" and R254 has
    // nothing.
    for (int i = 0; i < 300; ++i) wider.Row("R" + std::to_string(i), i % 2 ? std::initializer_list<std::string>{"m"} : std::initializer_list<std::string>{});
    // Record(255) is followed by its only member value, Record(254), which needs no further bytes.
    // The pool stands behind all 300 rows, so it would be read from the wrong place if the rows
    // past 255 were not consumed in full.
    wider.Pool({"p", "q"}).Record(255).Record(254);
    BinaryValue tree = BinarySerializer::Deserialize(wider.Image());
    ASSERT_NE(tree.Find("m"), nullptr);
    EXPECT_EQ(*tree.Find("$type")->AsText(), "R255");
    EXPECT_EQ(*tree.Find("m")->Find("$type")->AsText(), "R254");
}

TEST(BinaryMapping, NeutralTree) {
    BinaryImage image;
    // The three pairs are: pool text 0 ("k") with a Leaf, the number 1 with 0.5, and "k" again
    // with a list that holds one null.
    image.Row("Quillora.Testing.Leaf", {"name", "value"})
        .Pool({"k"})
        .Map(3)
        .Raw({0xFB, 0x00})
        .Record(0)
        .Text("n")
        .Int(4)
        .Int(1)
        .Float(0.5f)
        .Raw({0xFB, 0x00})
        .Sequence(1)
        .Null();
    BinaryValue tree = BinarySerializer::Deserialize(image.Image());
    const BinaryValue::Map* map = tree.AsMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->size(), 2u);  // the second "k" replaced the first
    // The replaced pair keeps its place: "k" is still in front of 1 but now holds the list from
    // the third pair.
    EXPECT_EQ(*(*map)[0].first.AsText(), "k");
    ASSERT_NE((*map)[0].second.AsList(), nullptr);
    EXPECT_TRUE((*map)[0].second.AsList()->at(0).IsNull());
    EXPECT_EQ(*(*map)[1].first.AsInt(), 1);
    EXPECT_EQ(*(*map)[1].second.AsFloat(), 0.5f);

    // A type name that is not registered is no obstacle here. The name goes first, under "$type",
    // and the members follow under their stored names.
    BinaryImage record;
    record.Row("Quillora.Testing.Gone", {"b", "a"}).Record(0).Int(1).Text("x");
    BinaryValue r = BinarySerializer::Deserialize(record.Image());
    ASSERT_NE(r.AsMap(), nullptr);
    EXPECT_EQ(*r.AsMap()->at(0).first.AsText(), "$type");
    EXPECT_EQ(*r.Find("$type")->AsText(), "Quillora.Testing.Gone");
    EXPECT_EQ(*r.Find("b")->AsInt(), 1);
    EXPECT_EQ(*r.Find("a")->AsText(), "x");
}

// Two equal keys that are maps nested 48 deep: comparing them visits each level once (comparing
// pairs and elements both ways at every level would take 4^48 steps), and the second replaces the first.
TEST(BinaryMapping, NeutralTreeComparesDeepKeysInLinearTime) {
    constexpr int Depth = 48;
    BinaryImage image;
    image.Map(2);
    for (int key = 0; key < 2; ++key) {
        // Each map is the key of the one around it, so the heads come first, then the innermost
        // number, then 48 nulls as the values from the inside out. The number after them is the
        // value in the outer map.
        for (int d = 0; d < Depth; ++d) image.Map(1);
        image.Int(key);  // the innermost key; every value on the way is null
        for (int d = 0; d < Depth; ++d) image.Null();
        image.Int(key == 0 ? 10 : 20);
    }
    BinaryValue tree = BinarySerializer::Deserialize(image.Image());
    ASSERT_NE(tree.AsMap(), nullptr);
    EXPECT_EQ(tree.AsMap()->size(), 2u);  // innermost keys 0 and 1 differ
    // The keys differ only at the deepest level, and the order must hold in one direction only.
    EXPECT_TRUE(tree.AsMap()->at(0).first < tree.AsMap()->at(1).first);
    EXPECT_FALSE(tree.AsMap()->at(1).first < tree.AsMap()->at(0).first);

    BinaryImage same;
    same.Map(2);
    for (int key = 0; key < 2; ++key) {
        for (int d = 0; d < Depth; ++d) same.Map(1);
        // With 7 at the bottom of both keys they are equal, so one pair is left and it holds the
        // later value, 20.
        same.Int(7);
        for (int d = 0; d < Depth; ++d) same.Null();
        same.Int(key == 0 ? 10 : 20);
    }
    BinaryValue merged = BinarySerializer::Deserialize(same.Image());
    ASSERT_NE(merged.AsMap(), nullptr);
    ASSERT_EQ(merged.AsMap()->size(), 1u);
    EXPECT_EQ(*merged.AsMap()->at(0).second.AsInt(), 20);
}

// Every malformed image ends in the null result, never in a crash or an unbounded allocation.
TEST(BinaryMapping, MalformedImagesGiveNull) {
    // Gives a body a valid row table first, so that the fault lies in the values behind it.
    auto rows = [](BinaryImage& i) -> BinaryImage& { return i.Row(TargetName, {"n", "list"}); };
    std::vector<std::pair<std::string, Bytes>> cases;
    // The body gets a correct header, so the reader passes the header and meets the fault itself.
    auto add = [&](const std::string& what, Bytes body) { cases.emplace_back(what, BinaryImage::Wrap(body)); };
    {
        BinaryImage i;
        // The count promises over two thousand million elements and none follow. Reserving memory
        // by the stated count would fail before the missing data is noticed.
        add("huge sequence count", rows(i).Record(0).Int(1).Sequence(0x7FFFFFFF).BodyBytes());
    }
    {
        BinaryImage i;
        add("huge map count", i.Map(0x7FFFFFFF).Int(1).BodyBytes());
    }
    add("huge row count", Bytes{0xFF, 0xFF, 0xFF, 0x7F, 1, 'a', 0});
    // The four bytes read as -1 when signed; taken as unsigned they would be a huge count.
    add("negative row count", Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF});
    add("huge pool count", Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 'a'});
    add("negative pool count", Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    // The five length bytes give 0x7FFFFFFF, the largest 31-bit length, with one byte of text
    // behind them.
    add("huge text length", Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0xFA, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'a'});
    // The last byte is now 0x0F instead of 0x07, which lifts the length to 0xFFFFFFFF.
    add("text length over 31 bits", Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0xFA, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'});
    add("six-byte length", Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0xFA, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00});
    // The pool holds one text, so index 1 is just past its end.
    add("text ref outside the pool", Bytes{0, 0, 0, 0, 1, 0, 0, 0, 1, 'a', 0xFB, 0x01});
    add("text ref without pool", Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0xFB, 0x00});
    // The row states 255 members, but only the one name "b" follows.
    add("member count beyond data", Bytes{1, 0, 0, 0, 1, 'a', 0xFF, 1, 'b'});
    add("missing root", Bytes{0, 0, 0, 0, 0, 0, 0, 0});
    {
        BinaryImage i;
        // The counts are all correct here; the depth is the fault. A reader that calls itself for
        // each level without a limit would overflow the stack.
        for (int d = 0; d < 100000; ++d) i.Sequence(1);
        add("deep sequences", i.Null().BodyBytes());
    }
    {
        BinaryImage i;
        i.Row("Quillora.Testing.Tree", {"children"});
        // Each step adds two levels, a record and the list inside it, which makes 100000 in all.
        for (int d = 0; d < 50000; ++d) i.Record(0).Sequence(1);
        add("deep records", i.Null().BodyBytes());
    }
    {
        BinaryImage i;
        for (int d = 0; d < 100000; ++d) i.Map(1).Int(d);
        add("deep maps", i.Null().BodyBytes());
    }
    // The three reads cover a record root, the neutral tree and a collection root, which report
    // failure as a null pointer, a null value and an empty optional.
    for (const auto& [what, image] : cases) {
        Read read;
        EXPECT_EQ(BinarySerializer::Deserialize<Target>(image, read.options), nullptr) << what;
        EXPECT_FALSE(read.messages.empty()) << what;
        EXPECT_TRUE(BinarySerializer::Deserialize(image).IsNull()) << what;
        EXPECT_EQ(BinarySerializer::Deserialize<std::vector<std::int32_t>>(image), std::nullopt) << what;
    }
}

// Fills text, optional, list, map and nested members together, with two different shapes in one
// list, so that damage to the image can hit many kinds of value.
Everything Sample() {
    Everything e;
    e.s = "text";
    e.maybe = "text";
    e.numbers = {1, 2};
    auto label = std::make_shared<Label>();
    label->text = "text";
    e.shapes = {label, std::make_shared<Circle>()};
    e.counts = {{"text", 1}};
    e.leaves = {{1, std::make_shared<Leaf>(Leaf{"x", 1})}};
    e.grid = {{"a", "text"}};
    return e;
}

TEST(BinaryMapping, TruncatedAndMutatedImagesNeverCrash) {
    for (auto compression : {BinaryCompression::None, BinaryCompression::Deflate, BinaryCompression::Zlib}) {
        BinarySerializer::WriteOptions w;
        w.compression = compression;
        Bytes image = *BinarySerializer::Serialize(Sample(), w);
        // Cuts the image at each length from 0 up to one byte short, and no such prefix may pass
        // as complete.
        for (std::size_t n = 0; n < image.size(); ++n) {
            Bytes cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_EQ(BinarySerializer::Deserialize<Everything>(cut), nullptr) << n;
            EXPECT_TRUE(BinarySerializer::Deserialize(cut).IsNull()) << n;
        }
        // The fixed seed gives the same mutations on each run, so a failing round can be repeated.
        std::mt19937 random(7);
        for (int round = 0; round < 3000; ++round) {
            Bytes mutated = image;
            int flips = 1 + static_cast<int>(random() % 4);
            // One to four bytes are overwritten, but never the first 14, which are the header.
            // Otherwise many rounds would end there without reaching the body.
            for (int k = 0; k < flips; ++k) mutated[14 + random() % (mutated.size() - 14)] = static_cast<std::uint8_t>(random());
            // The result is not checked, because a changed byte can still give a readable image.
            // The test only requires that both readers return.
            BinarySerializer::Deserialize<Everything>(mutated);
            BinarySerializer::Deserialize(mutated);
        }
    }
}

} // namespace
} // namespace Quillora::Player::BinaryTest
