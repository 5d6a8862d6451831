/*
 * Pins down the MessagePack form of the server API records, byte for byte when writing and by
 * tolerance when reading. Test input is written as hex with quoted texts, turned into bytes by a
 * helper, and run through the serializer with the fixture's Encode and Decode. Some records travel
 * as maps with text keys and others as arrays with fixed positions, and the two differ in how
 * missing or extra members are treated. The last tests look beneath the serializer at the
 * formatter registry and the resolvers, which have to be set up before anything is encoded.
 */
#include <gtest/gtest.h>

#include "server/ApiEnums.h"
#include "server/ApiFormatterRegistry.h"
#include "server/ErrorReportApi.h"
#include "server/ServerRecords.h"
#include "server/UserStatusApi.h"
#include "server/ApiTestBytes.h"

namespace Quillora::Server {

// Records that only the tests declare: an ordinary "id", a text map and a list of records. They
// register themselves without touching the registry's own code.
struct TestItem {
    // An integer under the key "id", in contrast to the command records, whose "id" is a fixed
    // text.
    std::int32_t id = 0;
    ApiTextMap names;
    ApiList<std::shared_ptr<UserStatus>> statuses;
};
QUILLORA_API_MAP(TestItem, ApiKey("id", &TestItem::id), ApiKey("names", &TestItem::names),
                 ApiKey("statuses", &TestItem::statuses))
struct DerivedStatus : UserStatus {};
// Has a key map like the other record but is not passed to Register, so a resolver lookup for it
// must fail. The last test compares the error text with this type name.
struct Unregistered {
    std::int32_t a = 0;
};
QUILLORA_API_MAP(Unregistered, ApiKey("a", &Unregistered::a))

} // namespace Quillora::Server

namespace {

using namespace Quillora::Server;
using Quillora::Testing::Bytes;
using Quillora::Testing::Hex;

struct ApiCodecTest : testing::Test {
    // The test framework builds a new fixture for each test, so both calls are repeated within one
    // process and have to tolerate that.
    ApiCodecTest() {
        InstallApiResolver();
        ApiFormatterRegistry::Register<TestItem>();
    }
    template <class T>
    std::vector<std::uint8_t> Encode(const ApiHeld<T>& value) {
        std::vector<std::uint8_t> out;
        ApiSerializer::Serialize<T>(out, value);
        return out;
    }
    // Reads from offset 0. When consumed is given, it receives the number of bytes read, which
    // lets a test prove that skipped values were passed over completely.
    template <class T>
    ApiHeld<T> Decode(const std::vector<std::uint8_t>& bytes, std::size_t* consumed = nullptr) {
        return ApiSerializer::Deserialize<T>(bytes.data(), bytes.size(), 0, consumed);
    }
    // Returns the message of a codec error, or an empty text when decoding succeeds. An exception
    // of another type is not caught and fails the test.
    template <class T>
    std::string DecodeError(const std::vector<std::uint8_t>& bytes) {
        try {
            Decode<T>(bytes);
        } catch (const ApiCodecError& e) {
            return e.what();
        }
        return {};
    }
};

TEST_F(ApiCodecTest, IntegersTakeTheShortestFormAndReadFromAnyFitting) {
    // The values sit on both sides of each change of form. Non-negative numbers use the unsigned
    // forms, so 128 is cc 80 and not a signed 16-bit value; negative ones go from a single byte
    // down to -32 to the signed forms of 8, 16 and 32 bits.
    const std::pair<std::int32_t, const char*> forms[] = {
        {0, "00"},          {127, "7f"},          {128, "cc 80"},       {200, "cc c8"},
        {255, "cc ff"},     {256, "cd 01 00"},    {65535, "cd ff ff"},  {65536, "ce 00 01 00 00"},
        {INT32_MAX, "ce 7f ff ff ff"},            {-1, "ff"},           {-32, "e0"},
        {-33, "d0 df"},     {-128, "d0 80"},      {-129, "d1 ff 7f"},   {-32768, "d1 80 00"},
        {-32769, "d2 ff ff 7f ff"},               {INT32_MIN, "d2 80 00 00 00"},
    };
    for (auto [value, hex] : forms) {
        auto status = std::make_shared<UserStatus>();
        status->point = value;
        // The value starts at offset 7: one byte for the map header 88, one for the text header a5
        // and five for the letters of "point".
        auto bytes = Encode<UserStatus>(status);
        // 88, then "point" and the value first.
        std::vector<std::uint8_t> head(bytes.begin() + 7, bytes.begin() + 7 + static_cast<long>(Bytes(hex).size()));
        EXPECT_EQ(Hex(head), hex) << value;
        EXPECT_EQ(Decode<UserStatus>(bytes)->point, value);
    }
    // Other integer forms are read when the value fits; one that does not fails instead of wrapping.
    const std::pair<const char*, std::int64_t> reads[] = {
        {"cf 00 00 00 00 00 00 00 05", 5}, {"d3 ff ff ff ff ff ff ff fb", -5}, {"d0 05", 5},
        {"cd 00 01", 1}, {"d2 7f ff ff ff", INT32_MAX},
    };
    // A map with a single key is enough here, because members that are absent from the input keep
    // their defaults. The forms include ones longer than needed, such as cd 00 01 for 1.
    for (auto [hex, value] : reads) {
        auto bytes = Bytes(std::string("81 a5 'point' ") + hex);
        EXPECT_EQ(Decode<UserStatus>(bytes)->point, value) << hex;
    }
    // The first three are just out of range: 2147483648, 4294967296, which would wrap to 0, and
    // -2147483649, which would wrap to the largest positive value. The others are the
    // floating-point number 1.0, a text, nil and true, none of which is converted to an integer.
    for (const char* hex : {"ce 80 00 00 00", "cf 00 00 00 01 00 00 00 00", "d3 ff ff ff ff 7f ff ff ff",
                            "cb 3f f0 00 00 00 00 00 00", "a1 '3'", "c0", "c3"}) {
        EXPECT_NE(DecodeError<UserStatus>(Bytes(std::string("81 a5 'point' ") + hex)), "") << hex;
    }
}

TEST_F(ApiCodecTest, TextsTakeTheShortestHeader) {
    // Header sizes change at 32, 256 and 65536 bytes, so each pair checks the last length of one
    // form and the first of the next.
    const std::pair<std::size_t, const char*> forms[] = {
        {0, "a0"}, {31, "bf"}, {32, "d9 20"}, {255, "d9 ff"}, {256, "da 01 00"}, {65535, "da ff ff"}, {65536, "db 00 01 00 00"}};
    for (auto [size, hex] : forms) {
        auto status = std::make_shared<UserStatus>();
        status->identifier = std::string(size, 'q');
        auto bytes = Encode<UserStatus>(status);
        // The identifier is the last member: its header sits after "identifier".
        auto key = Bytes("aa 'identifier'");
        // The position is searched for instead of computed, since the members before it are
        // written too. They hold defaults here, so the first match is the key itself.
        auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end()) + static_cast<long>(key.size());
        EXPECT_EQ(Hex(std::vector<std::uint8_t>(at, at + static_cast<long>(Bytes(hex).size()))), hex) << size;
        EXPECT_EQ(Decode<UserStatus>(bytes)->identifier, status->identifier);
    }
}

TEST_F(ApiCodecTest, UserStatusRequestBytesWithAndWithoutAnalytics) {
    auto request = std::make_shared<UserStatusApi::Request>();
    // The request is an array of two. Without analytics its second slot is written as nil, so the
    // array keeps its length and the positions keep their meaning. The nil before it is the
    // acknowledgement list of the first command, which is unset.
    EXPECT_EQ(Hex(Encode<UserStatusApi::Request>(request)),
              Hex(Bytes("92 82 a2 'id' a6 '050001' a6 '011002' c0 c0")));
    request->SetAnalytics("[1]");
    EXPECT_EQ(Hex(Encode<UserStatusApi::Request>(request)),
              Hex(Bytes("92 82 a2 'id' a6 '050001' a6 '011002' c0 82 a2 'id' a6 '011002' a4 'json' a3 '[1]'")));

    // Members the record leaves out travel as their defaults; nothing is skipped for holding one.
    auto status = std::make_shared<UserStatus>();
    // 300 needs the 16-bit form cd 01 2c, while -5 fits in the single byte fb. Numbers left alone
    // are written as 00 and unset texts as c0, which is why the map header still counts eight
    // members.
    status->ruby = 300;
    status->point = -5;
    EXPECT_EQ(Hex(Encode<UserStatus>(status)),
              Hex(Bytes("88 a5 'point' fb a6 'ticket' 00 a4 'ruby' cd 01 2c a4 'lang' 00 b6 'free_ticket_time_stamp' 00 "
                        "b6 'video_bonus_time_stamp' 00 a5 'email' c0 aa 'identifier' c0")));
    // A record without members is an empty map, 80, which is different from a null record, written
    // as nil.
    EXPECT_EQ(Hex(Encode<ErrorReportApi::Response>(std::make_shared<ErrorReportApi::Response>())), "80");
    EXPECT_EQ(Hex(Encode<UserStatus>(nullptr)), "c0");
}

TEST_F(ApiCodecTest, MapRecordsReadKeysInAnyOrderAndPassOverOthers) {
    // Reversed order, an unknown key holding nested maps and arrays, and "Point" (case differs).
    auto bytes = Bytes("84 a4 'ruby' 05 a5 'extra' 82 a1 'a' 92 91 90 80 a1 'b' de 00 01 a1 'c' dc 00 02 c3 c2 "
                       "a5 'Point' 09 a5 'email' a3 'e@x'");
    // The unknown value mixes short headers with 16-bit ones: under "a" an array holding a nested
    // array and an empty map, under "b" a map with the array of true and false. If skipping lost
    // count anywhere, the keys after it would be misread and consumed would not match the input
    // length.
    std::size_t consumed = 0;
    auto status = Decode<UserStatus>(bytes, &consumed);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->ruby, 5);
    // Keys are compared with regard to case, so the 9 under "Point" is skipped as unknown and the
    // member keeps its default.
    EXPECT_EQ(status->point, 0);
    EXPECT_EQ(status->email, "e@x");
    EXPECT_FALSE(status->identifier.has_value());
    EXPECT_EQ(consumed, bytes.size());

    // A repeated key keeps the later value; a missing one the type's default.
    EXPECT_EQ(Decode<UserStatus>(Bytes("82 a4 'ruby' 01 a4 'ruby' 02"))->ruby, 2);

    // The response of the status call passes over an acknowledgement list it does not have.
    auto response = Decode<UserStatusApi::Response>(Bytes("82 a6 '050001' 81 a4 'ruby' 07 a6 '011002' 91 a1 'x'"));
    ASSERT_TRUE(response && response->userStatus);
    EXPECT_EQ(response->userStatus->ruby, 7);
    // Nil in place of the record decodes to a null pointer and is not an error.
    EXPECT_FALSE(Decode<UserStatusApi::Response>(Bytes("c0")));
}

TEST_F(ApiCodecTest, FixedAndOrdinaryIds) {
    // The input claims the id 999999, which is read and dropped: the command keeps its own fixed
    // id. The key 011002 carries an array of two, a text and a nil.
    auto command = Decode<UserStatusCommand>(Bytes("82 a2 'id' a6 '999999' a6 '011002' 92 a1 'a' c0"));
    ASSERT_TRUE(command);
    EXPECT_EQ(command->id, "050001");
    ASSERT_TRUE(command->acknowledged);
    ASSERT_EQ(command->acknowledged->size(), 2u);
    EXPECT_EQ((*command->acknowledged)[0], "a");
    EXPECT_FALSE((*command->acknowledged)[1].has_value()); // a nil element reads as none
    // A fixed id is still read as a text: another type there fails.
    EXPECT_NE(DecodeError<UserStatusCommand>(Bytes("81 a2 'id' 05")), "");

    // The same key "id" in a record without a fixed id takes the value from the input: 2a is 42.
    auto item = Decode<TestItem>(Bytes("81 a2 'id' 2a"));
    EXPECT_EQ(item->id, 42);
}

TEST_F(ApiCodecTest, ArraysShorterOrLongerThanTheRecord) {
    // One element: the analytics slot is none although the constructor would not set it anyway,
    // and the status slot is none when the array is empty, though the constructor makes one.
    auto one = Decode<UserStatusApi::Request>(Bytes("91 81 a2 'id' a6 '050001'"));
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->userStatus);
    EXPECT_FALSE(one->analytics);
    // An empty array leaves both slots none, which also undoes what the constructor had put in the
    // first one.
    auto none = Decode<UserStatusApi::Request>(Bytes("90"));
    EXPECT_FALSE(none->userStatus);

    std::size_t consumed = 0;
    // Four elements for a record of two: nil for the status, the analytics map, and then an array
    // and a text that have no member. The extra ones must still be consumed, or a record that
    // follows in the same buffer would start at the wrong place.
    auto longer = Bytes("94 c0 81 a4 'json' a2 '{}' 92 01 02 a3 'end'");
    auto read = Decode<UserStatusApi::Request>(longer, &consumed);
    EXPECT_FALSE(read->userStatus);
    ASSERT_TRUE(read->analytics);
    EXPECT_EQ(read->analytics->json, "{}");
    EXPECT_EQ(consumed, longer.size());
}

TEST_F(ApiCodecTest, NilAndEmptyListsStayApart) {
    auto command = std::make_shared<UserStatusCommand>();
    auto nilBytes = Encode<UserStatusCommand>(command);
    // The list is the last member of the command, so the final byte alone tells the two states
    // apart: c0 for no list and 90 for a list with no elements.
    EXPECT_EQ(nilBytes.back(), 0xc0);
    EXPECT_FALSE(Decode<UserStatusCommand>(nilBytes)->acknowledged.has_value());
    command->acknowledged.emplace();
    auto emptyBytes = Encode<UserStatusCommand>(command);
    EXPECT_EQ(emptyBytes.back(), 0x90);
    auto back = Decode<UserStatusCommand>(emptyBytes);
    ASSERT_TRUE(back->acknowledged.has_value());
    EXPECT_TRUE(back->acknowledged->empty());
}

TEST_F(ApiCodecTest, TextMapsAndNestedLists) {
    auto item = std::make_shared<TestItem>();
    // The map holds one text and one none, and the list one record and one null, so the round trip
    // shows that missing values inside containers survive and are neither dropped nor turned into
    // empty ones.
    item->names.emplace();
    (*item->names)["b"] = "2";
    (*item->names)["a"] = std::nullopt;
    item->statuses.emplace();
    item->statuses->push_back(std::make_shared<UserStatus>());
    item->statuses->back()->ticket = 3;
    item->statuses->push_back(nullptr);
    auto back = Decode<TestItem>(Encode<TestItem>(item));
    ASSERT_TRUE(back->names && back->statuses);
    EXPECT_EQ(*back->names, *item->names);
    ASSERT_EQ(back->statuses->size(), 2u);
    EXPECT_EQ((*back->statuses)[0]->ticket, 3);
    EXPECT_FALSE((*back->statuses)[1]);

    // A map key given twice fails the read (a record key given twice does not).
    EXPECT_NE(DecodeError<TestItem>(Bytes("81 a5 'names' 82 a1 'k' a1 '1' a1 'k' a1 '2'")).find("twice"), std::string::npos);
    // A nil value is allowed in a text map, but a nil key is refused.
    EXPECT_NE(DecodeError<TestItem>(Bytes("81 a5 'names' 81 c0 a1 '1'")), "");
}

TEST_F(ApiCodecTest, MalformedInputFailsWithoutBuildingAnything) {
    // The counts in dd ff ff ff ff and df ff ff ff ff promise over four billion elements with at
    // most one byte left. An element takes at least one byte, so such a count can be rejected by
    // comparing it with the remaining length. The other cases end too early or have the wrong type
    // at a known place.
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"array for a map record", Bytes("91 00")},
        {"map for an array record", Bytes("80")},
        {"key that is not a string", Bytes("81 01 02")},
        {"text where an int is read", Bytes("81 a4 'ruby' a1 '5'")},
        {"truncated string", Bytes("81 a4 'ru'")},
        {"truncated value", Bytes("81 a4 'ruby' cd 01")},
        {"end inside a skipped value", Bytes("81 a1 'x' 92 01")},
        {"a count larger than the bytes left", Bytes("81 a1 'x' dd ff ff ff ff 00")},
        {"a map count larger than the bytes left", Bytes("df ff ff ff ff")},
        {"never-used byte", Bytes("81 a1 'x' c1")},
        {"nothing at all", {}},
    };
    for (const auto& [name, bytes] : cases) {
        // The byte 80 is a valid empty map for UserStatus, so this case has to be read as a record
        // that travels as an array.
        if (std::string(name) == "map for an array record") {
            EXPECT_NE(DecodeError<UserStatusApi::Request>(bytes), "") << name;
        } else {
            EXPECT_NE(DecodeError<UserStatus>(bytes), "") << name;
        }
    }
    // A list whose count the bytes cannot hold is refused from its header, before any reserve.
    EXPECT_NE(DecodeError<UserStatusCommand>(Bytes("81 a6 '011002' dd 7f ff ff ff c0")), "");
    // Deep nesting in a skipped value is walked without recursion.
    std::vector<std::uint8_t> deep = Bytes("81 a1 'x'");
    // 0x91 opens an array of one element, so this is 100000 arrays inside one another with a nil
    // at the core. A walk that used one stack frame per level could exhaust the stack.
    deep.insert(deep.end(), 100000, 0x91);
    deep.push_back(0xc0);
    std::size_t consumed = 0;
    EXPECT_TRUE(Decode<UserStatus>(deep, &consumed));
    EXPECT_EQ(consumed, deep.size());
}

TEST_F(ApiCodecTest, WritesAfterAndReadsFromAnOffset) {
    // Serialize appends: the three bytes already in the buffer stay as they are, and the returned
    // count covers the new bytes alone.
    std::vector<std::uint8_t> out = {1, 2, 3};
    auto request = std::make_shared<ErrorReportApi::Request>();
    request->SetRequest("r");
    std::size_t written = ApiSerializer::Serialize<ErrorReportApi::Request>(out, request);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(written, out.size() - 3);
    std::size_t consumed = 0;
    auto back = ApiSerializer::Deserialize<ErrorReportApi::Request>(out.data(), out.size(), 3, &consumed);
    // The consumed count is relative to the start offset. For a reader moving through a buffer,
    // the next record begins at offset plus consumed, here 3 plus the written size.
    EXPECT_EQ(consumed, written);
    EXPECT_EQ(back->command->request, "r");
    EXPECT_FALSE(back->command->response.has_value());

    // Records without members read from any map and from nil, not from an array.
    EXPECT_TRUE(Decode<ErrorReportApi::Response>(Bytes("82 a1 'a' 01 a1 'b' 92 01 02")));
    EXPECT_FALSE(Decode<ErrorReportApi::Response>(Bytes("c0")));
    EXPECT_NE(DecodeError<ErrorReportApi::Response>(Bytes("90")), "");
}

TEST_F(ApiCodecTest, EnumsTravelAsIntegersWithoutARangeCheck) {
    std::vector<std::uint8_t> out;
    // The number 7 is written from one enum type and read back as another, since the bytes hold a
    // plain integer and no trace of the type.
    ApiSerializer::Serialize<DramaAudience>(out, static_cast<DramaAudience>(7));
    EXPECT_EQ(Hex(out), "07");
    EXPECT_EQ(static_cast<int>(ApiSerializer::Deserialize<AssetGroup>(out.data(), out.size())), 7);
}

TEST_F(ApiCodecTest, RegistryMakesANewFormatterPerCallAndTheResolverKeepsOne) {
    // The registry acts as a factory, so two calls give two objects. The resolver lookups further
    // down return the same pointer both times, because it caches the formatter it obtained.
    auto first = ApiFormatterRegistry::GetFormatter(typeid(UserStatus));
    auto second = ApiFormatterRegistry::GetFormatter(typeid(UserStatus));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    // Exact types only; lists and enums that members use were registered with their records.
    EXPECT_FALSE(ApiFormatterRegistry::GetFormatter(typeid(DerivedStatus)));
    EXPECT_FALSE(ApiFormatterRegistry::GetFormatter(typeid(std::shared_ptr<UserStatus>)));
    EXPECT_TRUE(ApiFormatterRegistry::Contains(typeid(ApiList<ApiText>)));
    EXPECT_TRUE(ApiFormatterRegistry::Contains(typeid(ApiTextMap)));
    EXPECT_TRUE(ApiFormatterRegistry::Contains(typeid(ApiList<std::shared_ptr<UserStatus>>)));
    EXPECT_TRUE(ApiFormatterRegistry::Contains(typeid(DramaAudience)));

    auto& resolver = ApiRecordResolver::Instance();
    EXPECT_EQ(resolver.Find(typeid(UserStatus)), resolver.Find(typeid(UserStatus)));
    // Plain integers are not records, so this resolver answers null and leaves them to the
    // standard one.
    EXPECT_EQ(resolver.Find(typeid(std::int32_t)), nullptr);

    // The composite asks the record resolver first and the standard one after it.
    ApiCompositeResolver composite({&resolver, &ApiStandardResolver::Instance()});
    // Comparing pointers shows which resolver answered: the record type comes from the first in
    // the list and the integer falls through to the second.
    EXPECT_EQ(composite.Find(typeid(UserStatus)), resolver.Find(typeid(UserStatus)));
    EXPECT_EQ(composite.Find(typeid(std::int32_t)), ApiStandardResolver::Instance().Find(typeid(std::int32_t)));
    try {
        // Find reports an unknown type with a null result, whereas Get throws and names the type.
        // The explicit failure after the call keeps the test from passing when nothing is thrown.
        composite.Get<Unregistered>();
        ADD_FAILURE() << "no error for a type nobody registered";
    } catch (const ApiCodecError& e) {
        EXPECT_EQ(std::string(e.what()), "Unregistered is not registered in this resolver");
    }
}

} // namespace
