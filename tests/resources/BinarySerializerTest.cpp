/*
 * Checks the binary serializer from both sides: exact bytes and round trips for what it writes,
 * and errors for what it must refuse to write or read. Extra records at the top reach limits that
 * the shared shapes do not, such as rows of 255 and 256 members, a getter that returns temporary
 * strings and a type that can contain itself. Most tests go through Image, which writes a value
 * and expects success, and Body, which strips the header. Many then compare a second image of the
 * value read back, so equal bytes stand in for a comparison of each field.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <limits>

#include "BinaryImage.h"
#include "BinaryRecords.h"
#include "resources/BinarySerializer.h"

namespace Quillora::Player {

// Records whose full names the checksum and layout vectors of the format fix.
struct ChapterVector {
    // Nested so that its registered name takes the "Chapter+CommandState" form. That name is 36
    // characters long, the length byte expected in the byte vector test.
    struct CommandState {
        std::string id;
        std::vector<std::shared_ptr<BinaryTest::Shape>> commands;
    };
};
QUILLORA_RECORD(ChapterVector::CommandState, "Quillora.Player.Chapter+CommandState", id, commands)
const bool ChapterVectorRegistered = (RegisterRecords<ChapterVector::CommandState>(), true);

namespace BinaryTest {

// An empty type for each N. Instances differ in type alone, which lets a test use up the number of
// record types one image can hold.
template <std::size_t N>
struct Many : Shape {};

template <int N>
struct Wide {};
// Describes N properties, p0 to p(N-1), without any storage: each getter returns 1 and each setter
// drops its value. Wide<255> thus ends at p254, and Wide<256> has one member more.
template <int N>
void DescribeWide(RecordBuilder<Wide<N>>& b) {
    for (int i = 0; i < N; ++i) {
        b.template Property<std::int32_t>(
            "p" + std::to_string(i), [](const Wide<N>&) { return 1; }, [](Wide<N>&, std::int32_t) {});
    }
}
QUILLORA_RECORD_DESCRIBE(Wide<255>, "Quillora.Testing.Wide255", DescribeWide<255>)
QUILLORA_RECORD_DESCRIBE(Wide<256>, "Quillora.Testing.Wide256", DescribeWide<256>)

struct WithInt64 {
    // Registration accepts this member. The error comes when a value is serialized.
    std::int64_t big = 0;
};
QUILLORA_RECORD(WithInt64, "Quillora.Testing.WithInt64", big)

// A text property whose getter makes a new string on every call.
struct Titled {
    std::string stem;
};
QUILLORA_RECORD_DESCRIBE(Titled, "Quillora.Testing.Titled", [](RecordBuilder<Titled>& b) {
    // The getter extends the stem but the setter stores the whole title, so a round trip is not
    // neutral: stem "x" comes back as "x, a title long enough to live on the heap".
    b.Property<std::string>(
        "Title", [](const Titled& t) { return t.stem + ", a title long enough to live on the heap"; },
        [](Titled& t, std::string v) { t.stem = std::move(v); });
})

struct Unregistered {
    // A number kind that registered records use too, so the refusal stems from the missing
    // registration and not from the member.
    std::int32_t x = 0;
};

// Children are shared pointers to the same type, so a test can build cycles, deep chains and one
// child reached twice.
struct Tree {
    std::vector<std::shared_ptr<Tree>> children;
};
QUILLORA_RECORD(Tree, "Quillora.Testing.Tree", children)
const bool SerializerRecordsRegistered = (RegisterRecords<Wide<255>, Wide<256>, WithInt64, Titled, Tree>(), true);

namespace {

using Bytes = std::vector<std::uint8_t>;
using Testing::BinaryImage;
using Compression = BinarySerializer::Compression;

struct Messages {
    std::vector<std::string> lines;
    BinarySerializer::ReadOptions Options() {
        BinarySerializer::ReadOptions o;
        // The callback keeps a pointer to this object, so the Messages must stay in place and
        // outlive any read that uses the options.
        o.onError = [this](const std::string& m) { lines.push_back(m); };
        return o;
    }
    // Compares whole messages, not parts of them.
    bool Has(const std::string& m) const { return std::find(lines.begin(), lines.end(), m) != lines.end(); }
};

// A refused write is recorded as a test failure and yields an empty vector. Tests that expect a
// refusal call Serialize directly for that reason.
Bytes Image(const auto& value, Compression compression = Compression::None, bool enumsAsNames = false) {
    BinarySerializer::WriteOptions o;
    o.compression = compression;
    o.enumsAsNames = enumsAsNames;
    std::optional<Bytes> image = BinarySerializer::Serialize(value, o);
    EXPECT_TRUE(image.has_value());
    return image.value_or(Bytes{});
}

// The header takes 14 bytes: magic (4), version (1), compression (1), body length (4) and checksum
// (4). What follows is the plain body only if the image was written without compression.
Bytes Body(const Bytes& image) { return Bytes(image.begin() + 14, image.end()); }

// Picks values that a wrong conversion would change. 200 and 60000 do not fit the signed types of
// their width, the texts hold characters outside ASCII, and "héllo" occurs twice so that the pool
// is used.
Everything Rich() {
    Everything e;
    e.i = -123456;
    e.f = 2.5f;
    e.s = "héllo";
    e.b = true;
    e.i8 = -100;
    e.u8 = 200;
    e.i16 = -30000;
    e.u16 = 60000;
    e.c = u'\u00e9';
    e.orientation = Orientation::Landscape;
    e.maybe = "maybe";
    e.numbers = {1, -2, 3};
    auto circle = std::make_shared<Circle>();
    circle->id = "c1";
    circle->startTime = 40;
    circle->radius = 1.5f;
    auto label = std::make_shared<Label>();
    label->id = "l1";
    label->text = "héllo";
    label->orientation = Orientation::Portrait;
    // Two derived types, a null and a plain Shape, so the type has to be kept for each element and
    // a null must not shift its neighbours.
    e.shapes = {circle, nullptr, label, std::make_shared<Shape>()};
    e.counts = {{"a", 1}, {"b", 2}};
    e.leaves = {{7, std::make_shared<Leaf>(Leaf{"seven", 7})}, {8, nullptr}};
    e.inlineLeaf = {"inline", 3};
    e.leaf = std::make_shared<Leaf>(Leaf{"a", 9});
    e.grid = {{"x", "y"}, {}, {"a"}};
    e.orientations = {Orientation::Landscape, Orientation::Portrait};
    e.hidden = 77;
    return e;
}

TEST(BinarySerializer, RoundTripsEveryValueKindWithEachContainer) {
    const Everything original = Rich();
    // Uncompressed, with enumerations as numbers. Each of the six variants below is read and
    // written again in this form, so the variants can be compared byte for byte.
    const Bytes reference = Image(original);
    for (Compression compression : {Compression::None, Compression::Zlib, Compression::Deflate}) {
        for (bool names : {false, true}) {
            Bytes image = Image(original, compression, names);
            // Byte 5 of the header names the compression.
            EXPECT_EQ(image[5], static_cast<std::uint8_t>(compression));
            auto back = BinarySerializer::Deserialize<Everything>(image);
            ASSERT_TRUE(back) << int(compression) << names;
            // Written again, the copy gives the same bytes as the original.
            EXPECT_EQ(Image(*back), reference) << int(compression) << names;
            EXPECT_EQ(back->hidden, 77);
            ASSERT_EQ(back->shapes.size(), 4u);
            auto* circle = dynamic_cast<Circle*>(back->shapes[0].get());
            ASSERT_NE(circle, nullptr);
            EXPECT_EQ(circle->id, "c1");
            EXPECT_EQ(circle->radius, 1.5f);
            EXPECT_EQ(back->shapes[1], nullptr);
            EXPECT_EQ(dynamic_cast<Label*>(back->shapes[2].get())->orientation, Orientation::Portrait);
            // typeid compares the exact type. A dynamic_cast to Shape would also accept a Circle.
            EXPECT_EQ(typeid(*back->shapes[3]), typeid(Shape));
            EXPECT_EQ(back->c, u'\u00e9');
            EXPECT_EQ(back->u16, 60000);
            EXPECT_EQ(back->leaves.at(8), nullptr);
            EXPECT_EQ(back->maybe, "maybe");
        }
    }
    // Enumeration names are texts in the image (and pooled like texts).
    Bytes named = Image(original, Compression::None, true);
    EXPECT_NE(std::search(named.begin(), named.end(), std::begin("Landscape"), std::end("Landscape") - 1), named.end());
}

TEST(BinarySerializer, ByteVectorsOfTheFormat) {
    // "v" occurs twice, so it is stored once in the pool and both values refer to it, while each
    // key occurs once and stays inline. The length field 0x1A is 26, the number of bytes after the
    // header.
    std::map<std::string, std::string> map{{"k", "v"}, {"k2", "v"}};
    EXPECT_EQ(Image(map), (Bytes{0x54, 0x42, 0x53, 0x44, 0x02, 0x00, 0x1A, 0x00, 0x00, 0x00, 0x6B, 0xEB, 0x91, 0xBC,
                                 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x76, 0xFD, 0x02, 0x00, 0x00,
                                 0x00, 0xFA, 0x01, 0x6B, 0xFB, 0x00, 0xFA, 0x02, 0x6B, 0x32, 0xFB, 0x00}));

    Bytes nullBody = Body(Image(std::shared_ptr<Leaf>()));
    // Four bytes for no rows, four for an empty pool, then 0xFF for null. Reading this gives a
    // null pointer, the same result as a failed read.
    EXPECT_EQ(nullBody, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0xFF}));
    EXPECT_EQ(BinarySerializer::Deserialize<Leaf>(BinaryImage::Wrap(nullBody)), nullptr);

    ChapterVector::CommandState state;
    state.id = "s1";
    Bytes expected{1, 0, 0, 0, 36};
    std::string name = "Quillora.Player.Chapter+CommandState";
    expected.insert(expected.end(), name.begin(), name.end());
    // commands comes before id although the record lists them the other way round, so the order in
    // the macro does not set the order in the image. The field values at the end follow the same
    // order: the empty list first, then "s1".
    for (int b : std::initializer_list<int>{2, 8, 'c', 'o', 'm', 'm', 'a', 'n', 'd', 's', 2, 'i', 'd', 0, 0, 0, 0, 0, 0xFC, 0, 0, 0, 0, 0xFA, 2, 's', '1'})
        expected.push_back(static_cast<std::uint8_t>(b));
    EXPECT_EQ(Body(Image(state)), expected);

    // 200 characters of two UTF-8 bytes each: a two-byte length prefix.
    std::string wide;
    for (int i = 0; i < 200; ++i) wide += "\u0400";
    Bytes body = Body(Image(wide));
    // The text starts at offset 8, behind the row and pool counts. Its 400 bytes are stored seven
    // bits at a time, lowest first: 400 is 3 * 128 + 16, so the first byte is 16 with the high bit
    // set, 0x90, and the second is 3.
    EXPECT_EQ(Bytes(body.begin() + 8, body.begin() + 11), (Bytes{0xFA, 0x90, 0x03}));
}

TEST(BinarySerializer, TextsOccurringTwiceArePooledWithTheWidthThePoolNeeds) {
    std::vector<std::string> once{"a", "b"};
    Bytes body = Body(Image(once));
    EXPECT_EQ(Bytes(body.begin() + 4, body.begin() + 8), (Bytes{0, 0, 0, 0}));  // empty pool
    // Offset 13 is the first element: 4 bytes of row count, 4 of pool count and 5 for the list tag
    // and its count come before it. 0xFA marks a text written inline.
    EXPECT_EQ(body[13], 0xFA);

    // Sizes on both sides of each change of width. The width follows the number of pool entries,
    // not the largest index, so 256 entries already take two bytes although their last index is
    // 255.
    for (std::size_t entries : {std::size_t(255), std::size_t(256), std::size_t(65535), std::size_t(65536)}) {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < entries; ++i) texts.push_back(std::to_string(i));
        std::vector<std::string> twice = texts;
        // Each text now occurs exactly twice, so all of them go to the pool and the list holds
        // nothing but references.
        twice.insert(twice.end(), texts.begin(), texts.end());
        Bytes image = Image(twice);
        std::size_t width = entries < 256 ? 1 : entries < 65536 ? 2 : 4;
        // header, no rows, pool count and entries (length byte + digits), then FC and the count
        std::size_t poolBytes = 0;
        for (const auto& t : texts) poolBytes += 1 + t.size();
        // Offset of the first element. For 255 entries the pool takes 255 length bytes and 655
        // digits, 910 in all, so first is 14 + 4 + 4 + 910 + 5 = 937. The 510 references of two
        // bytes each then end the image at 1957.
        std::size_t first = 14 + 4 + 4 + poolBytes + 5;
        // Stops the test before the next line could index past the end of a short image.
        ASSERT_LT(first + 1 + width, image.size());
        EXPECT_EQ(image[first], 0xFB) << entries;
        EXPECT_EQ(image.size(), first + 2 * entries * (1 + width)) << entries;
        auto back = BinarySerializer::Deserialize<std::vector<std::string>>(image);
        ASSERT_TRUE(back) << entries;
        EXPECT_EQ(*back, twice);
    }

    // Texts a getter made are pooled too, though each is gone before the pool is written.
    std::vector<Titled> titled{{"x"}, {"y"}, {"x"}};
    Bytes image = Image(titled);
    const std::string title = "x, a title long enough to live on the heap";
    std::string text(image.begin(), image.end());
    EXPECT_NE(text.find(title), std::string::npos);
    // The second search starts one byte after the first hit, so finding nothing means that the
    // title is stored once.
    EXPECT_EQ(text.find(title, text.find(title) + 1), std::string::npos);  // stored once, in the pool
    auto back = BinarySerializer::Deserialize<std::vector<Titled>>(image);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 3u);
    EXPECT_EQ((*back)[0].stem, title);
    EXPECT_EQ((*back)[1].stem, "y, a title long enough to live on the heap");
    EXPECT_EQ((*back)[2].stem, title);
}

TEST(BinarySerializer, ContainerFieldsAndVersions) {
    Bytes image = Image(Rich());
    // Length and checksum are not checked on reading.
    Bytes altered = image;
    // XOR with a non-zero value is certain to change a byte, so all eight bytes of the length and
    // the checksum are wrong here.
    for (int i = 6; i < 14; ++i) altered[static_cast<std::size_t>(i)] ^= 0x5A;
    EXPECT_EQ(Image(*BinarySerializer::Deserialize<Everything>(altered)), image);
    // Version 1: the magic, 01 and the uncompressed body.
    Bytes v1 = BinaryImage::Wrap(Body(image), 1);
    EXPECT_EQ(Image(*BinarySerializer::Deserialize<Everything>(v1)), image);
    // A compressed image followed by unrelated bytes (a longer buffer) reads the same.
    for (Compression c : {Compression::Zlib, Compression::Deflate}) {
        Bytes longer = Image(Rich(), c);
        // The reader has to stop where the compressed stream ends rather than at the end of the
        // buffer.
        longer.insert(longer.end(), 300, 0xCD);
        auto back = BinarySerializer::Deserialize<Everything>(longer);
        ASSERT_TRUE(back);
        EXPECT_EQ(Image(*back), image);
    }
    // The checksum is the CRC-32 of the body.
    Bytes body = Body(image);
    // Stored lowest byte first. The top byte is made unsigned before the shift because a value of
    // 128 or more, moved up by 24 bits, does not fit a signed int.
    std::uint32_t crc = image[10] | (image[11] << 8) | (image[12] << 16) | (std::uint32_t(image[13]) << 24);
    EXPECT_EQ(crc, crc32_z(0, body.data(), body.size()));
}

TEST(BinarySerializer, ContainerFailuresAreReported) {
    Bytes good = Image(std::string("x"));
    struct Case {
        Bytes data;
        std::string message;
    };
    Bytes v3 = good, v0 = good, c3 = good, badZlib = Image(std::string("x"), Compression::Zlib);
    v3[4] = 3;
    v0[4] = 0;
    c3[5] = 3;
    // Offset 16 is the first byte of compressed data, behind the 14-byte header and the two-byte
    // zlib header. The container fields stay valid, so the failure comes from inflating.
    badZlib[16] ^= 0xFF;
    std::vector<Case> cases = {
        {Bytes(good.begin(), good.begin() + 7), "unsupported format"},
        {{}, "unsupported format"},
        {Bytes{'X', 'B', 'S', 'D', 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "unsupported format"},
        {v3, "unsupported version 3"},
        {v0, "unsupported version 0"},
        {c3, "unsupported compression 3"},
        {badZlib, "unable to decompress data"},
        {Bytes(badZlib.begin(), badZlib.end() - 6), "unable to decompress data"},
    };
    for (const Case& c : cases) {
        Messages m;
        EXPECT_EQ(BinarySerializer::Deserialize<std::string>(c.data, m.Options()), std::nullopt) << c.message;
        // One failure gives exactly one message, with no follow-up errors from later stages.
        EXPECT_EQ(m.lines, std::vector<std::string>{c.message});
        // Without an error callback the untyped read still fails quietly and returns a null value.
        EXPECT_TRUE(BinarySerializer::Deserialize(c.data).IsNull());
    }
    // The cast selects the overload that takes a pointer, where a null image reads as a null
    // record.
    EXPECT_EQ(BinarySerializer::Deserialize<Leaf>(static_cast<const Bytes*>(nullptr)), nullptr);
}

TEST(BinarySerializer, DecompressionIsCapped) {
    // One repeated letter shrinks to less than 64 KiB, so the size of the image says nothing about
    // the 4 MiB it inflates to. The limit of 1 MiB has to act while inflating, and the default
    // limit must let the same image through.
    std::string big(4 * 1024 * 1024, 'z');
    for (Compression c : {Compression::Zlib, Compression::Deflate}) {
        Bytes image = Image(big, c);
        ASSERT_LT(image.size(), 64 * 1024u);
        Messages m;
        auto options = m.Options();
        options.maxBodySize = 1024 * 1024;
        EXPECT_EQ(BinarySerializer::Deserialize<std::string>(image, options), std::nullopt);
        EXPECT_TRUE(m.Has("unable to decompress data"));
        EXPECT_EQ(BinarySerializer::Deserialize<std::string>(image)->size(), big.size());
        // A body length field claiming far more does not make the reader reserve it.
        image[6] = image[7] = image[8] = 0xFF;
        // Completes FF FF FF 7F, a claim of almost 2 GiB for a body of about 4 MiB.
        image[9] = 0x7F;
        EXPECT_EQ(BinarySerializer::Deserialize<std::string>(image)->size(), big.size());
    }
}

// The inflate trusts the stored body length for a one-pass read only as far as the stream bears it
// out: a length too small, too large or beyond the cap, with or without bytes after the stream,
// reads a sound stream in full and a damaged or oversized one as nothing.
TEST(BinarySerializer, LyingBodyLengthsReadTheStreamOrNothing) {
    const std::string text(200 * 1024, 'q');
    // Must stay below the size of the text, or the capped reads at the end of the loop would
    // succeed.
    constexpr std::size_t Cap = 150 * 1024;
    auto setLength = [](Bytes& image, std::uint32_t length) {
        for (int i = 0; i < 4; ++i) image[6 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    };
    for (Compression c : {Compression::Zlib, Compression::Deflate}) {
        const Bytes sound = Image(text, c);
        // The true body size, taken from an uncompressed image of the same text: 8 bytes of
        // counts, a tag, a three-byte length and 204800 characters make 204812.
        const auto length = static_cast<std::uint32_t>(Body(Image(text)).size());
        // The first block of the stream claims the reserved block type.
        Bytes damaged = sound;
        // Bits 1 and 2 of the first deflate byte give the block type, and setting both selects
        // type 3, which deflate reserves. A zlib stream has two header bytes in front, hence 16
        // instead of 14.
        damaged[c == Compression::Zlib ? 16 : 14] |= 0x06;
        // For zlib this removes the four-byte trailing checksum and the last four bytes of
        // compressed data. Raw deflate has no checksum, so it loses eight bytes of data.
        const Bytes truncated(sound.begin(), sound.end() - 8);
        struct Length {
            const char* name;
            std::uint32_t value;
        };
        for (Length l : {Length{"exact", length}, Length{"zero", 0}, Length{"one short", length - 1},
                         Length{"one long", length + 1}, Length{"twice", length * 2},
                         Length{"beyond the cap", static_cast<std::uint32_t>(Cap + 1)}, Length{"huge", 0x7FFFFFFF}}) {
            // Extra bytes make the buffer longer than the stream. For the truncated image they
            // stand where the missing data were, so the reader cannot rely on running out of input
            // to notice the damage.
            for (std::size_t trailing : {std::size_t{0}, std::size_t{37}}) {
                SCOPED_TRACE(std::string(l.name) + (trailing ? " with trailing bytes" : "") +
                             (c == Compression::Zlib ? " zlib" : " deflate"));
                // Takes the image by value, so sound, damaged and truncated stay unchanged for the
                // next of the 14 combinations of length and trailing bytes.
                auto variant = [&](Bytes image) {
                    setLength(image, l.value);
                    image.insert(image.end(), trailing, 0x9C);
                    return image;
                };
                // The full text must come back whatever the header claims, including a length of
                // zero and one of almost 2 GiB.
                EXPECT_EQ(BinarySerializer::Deserialize<std::string>(variant(sound)), text);
                for (const Bytes* bad : std::array<const Bytes*, 2>{&damaged, &truncated}) {
                    Messages m;
                    EXPECT_EQ(BinarySerializer::Deserialize<std::string>(variant(*bad), m.Options()), std::nullopt);
                    EXPECT_EQ(m.lines, std::vector<std::string>{"unable to decompress data"});
                    EXPECT_TRUE(BinarySerializer::Deserialize(variant(*bad)).IsNull());
                }
                // The body inflates beyond the cap whatever its header says.
                Messages m;
                // The lengths at or below the cap, such as zero, matter most here: the header
                // promises a small body, and the limit has to apply to the bytes that really come
                // out.
                auto capped = m.Options();
                capped.maxBodySize = Cap;
                EXPECT_EQ(BinarySerializer::Deserialize<std::string>(variant(sound), capped), std::nullopt);
                EXPECT_EQ(m.lines, std::vector<std::string>{"unable to decompress data"});
            }
        }
    }
}

TEST(BinarySerializer, WriterRefusesWhatItCannotWrite) {
    // 128 record types.
    std::vector<std::shared_ptr<Shape>> shapes;
    // Registers Many<0> and onwards at run time, each with Shape as its base, and then adds one
    // object of each type. Registration must come first because serializing an unregistered record
    // throws.
    auto add = [&]<std::size_t... I>(std::index_sequence<I...>) {
        (RecordRegistrar(std::type_identity<Many<I>>{}, ("Quillora.Testing.Many" + std::to_string(I)).c_str(),
                         [](RecordBuilder<Many<I>>& b) { b.template Base<Shape>(); }),
         ...);
        (shapes.push_back(std::make_shared<Many<I>>()), ...);
    };
    add(std::make_index_sequence<127>{});
    EXPECT_TRUE(BinarySerializer::Serialize(shapes).has_value());  // 127 derived types, the base unused
    // A plain Shape is the 128th type in use. Types count when an object of theirs is written, so
    // the base alone did not fill a place in the write before.
    shapes.push_back(std::make_shared<Shape>());
    EXPECT_FALSE(BinarySerializer::Serialize(shapes).has_value());

    // A row of 256 members.
    EXPECT_TRUE(BinarySerializer::Serialize(Wide<255>{}).has_value());
    EXPECT_FALSE(BinarySerializer::Serialize(Wide<256>{}).has_value());

    // An unknown compression value.
    BinarySerializer::WriteOptions o;
    // Limits and bad options make Serialize return no value. Types it does not know and cycles,
    // further down, throw instead, so callers have two kinds of failure to handle.
    o.compression = static_cast<Compression>(3);
    EXPECT_FALSE(BinarySerializer::Serialize(Leaf{}, o).has_value());

    // Numbers without a kind, unregistered records and cycles are errors.
    try {
        BinarySerializer::Serialize(WithInt64{});
        // Reached if nothing was thrown. The try block is there because the message is compared as
        // well as the type.
        ADD_FAILURE();
    } catch (const BinarySerializerError& e) {
        EXPECT_STREQ(e.what(), "BinarySerializer: unsupported type Int64");
    }
    EXPECT_THROW(BinarySerializer::Serialize(std::vector<double>{1.0}), BinarySerializerError);
    EXPECT_THROW(BinarySerializer::Serialize(Unregistered{}), BinarySerializerError);
    auto loop = std::make_shared<Tree>();
    loop->children.push_back(std::make_shared<Tree>());
    // The root now holds a child that holds the root, so a writer without a check would never
    // finish.
    loop->children[0]->children.push_back(loop);
    EXPECT_THROW(BinarySerializer::Serialize(loop), BinarySerializerError);
    // While the two records own each other their reference counts cannot reach zero.
    loop->children[0]->children.clear();  // break the cycle so the test frees it

    // Records nested through lists count two levels each, as the reader counts them: what is
    // written reads back, and a tree the reader would refuse is not written.
    auto chain = [](int records) {
        auto root = std::make_shared<Tree>();
        Tree* at = root.get();
        // emplace_back returns the new element, so at moves one level down each time while the
        // root owns the whole chain. chain(3) runs the loop twice and gives a root, a child and a
        // grandchild.
        for (int i = 1; i < records; ++i) at = at->children.emplace_back(std::make_shared<Tree>()).get();
        return root;
    };
    // A record and its list of children take one level each, so half the limit is the deepest
    // chain that fits. One record more has to be refused by the writer.
    auto deepest = chain(BinarySerializer::ReadOptions::DefaultMaxDepth / 2);
    EXPECT_TRUE(BinarySerializer::Deserialize<Tree>(Image(deepest)));
    EXPECT_THROW(BinarySerializer::Serialize(chain(BinarySerializer::ReadOptions::DefaultMaxDepth / 2 + 1)),
                 BinarySerializerError);

    // A record reachable twice is written twice and read back as two objects.
    auto shared = std::make_shared<Tree>();
    auto root = std::make_shared<Tree>();
    // Sharing is no cycle, so the write succeeds, but the image does not keep object identity.
    // Code that relies on two pointers being equal loses that in a round trip.
    root->children = {shared, shared};
    auto back = BinarySerializer::Deserialize<Tree>(Image(root));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->children.size(), 2u);
    EXPECT_NE(back->children[0], back->children[1]);
}

} // namespace
} // namespace BinaryTest
} // namespace Quillora::Player

namespace Quillora::Player::BinaryTest {
// The records of one read share their memory: a record kept by a caller must outlive the rest.
TEST(BinarySerializerRecords, RecordsKeptAfterTheirBookIsFreedStayWhole) {
    Book book;
    book.id = "kept";
    // 40 blocks of 30 labels, with texts that own heap memory of their own, so a record freed too
    // early would show in its strings too.
    for (int b = 0; b < 40; ++b) {
        auto block = std::make_shared<Block>();
        block->id = "block-" + std::to_string(b);
        for (int c = 0; c < 30; ++c) {
            auto label = std::make_shared<Label>();
            label->id = block->id + "-" + std::to_string(c);
            label->text = "a line long enough to live on the heap, number " + std::to_string(c);
            block->commands.push_back(label);
        }
        book.blocks.push_back(block);
    }
    const Bytes image = Image(book, Compression::Deflate);
    auto first = BinarySerializer::Deserialize<Book>(image);
    auto second = BinarySerializer::Deserialize<Book>(image);
    ASSERT_TRUE(first && second);
    // The last label of the last block, kept from the first read. From the second read a whole
    // block is kept, whose labels must survive with it.
    std::shared_ptr<Shape> kept = first->blocks[39]->commands[29];
    std::weak_ptr<Block> watched = first->blocks[0];
    std::shared_ptr<Block> keptBlock = second->blocks[3];
    first.reset();
    // The kept label may hold on to the shared memory, but it must not keep other records alive:
    // block 0 ends with its book.
    EXPECT_TRUE(watched.expired());
    second.reset();
    // Read after the books are gone (the sanitizers catch a dangling record), and written again.
    EXPECT_EQ(kept->id, "block-39-29");
    // Needs both the dynamic type and the text to be intact. The reference form of dynamic_cast
    // throws if the object is no longer a Label.
    EXPECT_EQ(dynamic_cast<Label&>(*kept).text, "a line long enough to live on the heap, number 29");
    Book again;
    again.id = "kept";
    again.blocks.push_back(keptBlock);
    // Writes the kept block inside a new book and reads that back, which visits each of its 30
    // labels after the book they came from is gone.
    auto back = BinarySerializer::Deserialize<Book>(Image(again, Compression::Deflate));
    ASSERT_TRUE(back);
    EXPECT_EQ(Image(*back, Compression::Deflate), Image(again, Compression::Deflate));
    EXPECT_EQ(back->blocks[0]->commands.size(), 30u);
}
} // namespace Quillora::Player::BinaryTest
