/*
 * Renders MessagePack bytes as compact JSON and compares the exact text, then checks that input
 * which cannot be rendered throws ApiCodecError.
 */
#include <gtest/gtest.h>

#include "server/ApiReader.h"
#include "server/ApiTestBytes.h"
#include "server/MessagePackJson.h"

namespace {

using Quillora::Server::ApiCodecError;
using Quillora::Server::MessagePackJson;
using Quillora::Testing::Bytes;

// Binary becomes base64, and a map key that is not a string is rendered first and then quoted: the
// key [1,"x"] comes out with its inner quotes escaped. Empty input gives empty text, not an error.
TEST(MessagePackJson, RendersCompactJson) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"92 82 a2 'id' a6 '050001' a6 '011002' c0 c0", R"([{"id":"050001","011002":null},null])"},
        {"93 c3 c2 d0 df", "[true,false,-33]"},
        {"cf ff ff ff ff ff ff ff ff", "18446744073709551615"},
        {"d3 80 00 00 00 00 00 00 00", "-9223372036854775808"},
        {"cb 3f f8 00 00 00 00 00 00", "1.5"},
        {"a8 'a\"b\\c' 08 09 0a", R"("a\"b\\c\b\t\n")"},
        {"a4 0c 0d 01 7f", R"("\f\r\u0001\u007f")"},
        {"c4 04 00 01 02 03", R"("AAECAw==")"},
        {"c4 02 ff fe", R"("//4=")"},
        {"83 01 02 c0 03 91 01 04", R"({"1":2,"null":3,"[1]":4})"},
        {"81 92 01 a1 'x' 00", R"({"[1,\"x\"]":0})"},
        {"80", "{}"},
    };
    for (auto [hex, json] : cases) EXPECT_EQ(MessagePackJson::Render(Bytes(hex)), json) << hex;
}

TEST(MessagePackJson, RefusesWhatItCannotRender) {
    std::vector<std::uint8_t> deep(65, 0x91);
    deep.push_back(0xc0);
    std::vector<std::uint8_t> fine(64, 0x91);
    fine.push_back(0xc0);
    EXPECT_NO_THROW(MessagePackJson::Render(fine));
    // Map keys that are maps, nested: each level would double the escapes.
    std::vector<std::uint8_t> keys(40, 0x81);
    // The 40 nested maps need 41 empty strings, one innermost key and a value per map, so the
    // input is well formed and is refused for its nesting alone.
    keys.insert(keys.end(), 41, 0xa0);
    EXPECT_THROW(MessagePackJson::Render(keys), ApiCodecError);
    // In turn: 65 levels, one past the limit; a missing element; an extension type; the unused
    // byte c1; a trailing byte; and a huge count with no data.
    for (const auto& bytes : {deep, Bytes("92 01"), Bytes("d4 01 02"), Bytes("c1"), Bytes("01 02"),
                              Bytes("dd ff ff ff ff")})
        EXPECT_THROW(MessagePackJson::Render(bytes), ApiCodecError);
}

} // namespace
