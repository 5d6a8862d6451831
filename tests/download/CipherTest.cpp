#include <gtest/gtest.h>

#include <mcrypt.h>

#include "download/LocalFileCipher.h"

namespace {

using Quillora::Player::ByteArray;
using Quillora::Player::LocalFileCipher;
using BlockSize = LocalFileCipher::BlockSize;

std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

ByteArray Bytes(const std::string& text) { return ByteArray(text.begin(), text.end()); }

// The 128-bit form is AES: the CBC vectors of NIST SP 800-38A (F.2.1) and the single block of
// FIPS-197 (C.1, a zero vector makes CBC one ECB block).
TEST(LocalFileCipher, Bits128MatchesPublishedAesVectors) {
    struct Case {
        const char* key;
        const char* iv;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f",
         "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
        {"000102030405060708090a0b0c0d0e0f", "00000000000000000000000000000000", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
    };
    for (const Case& c : cases) {
        auto sealed = LocalFileCipher::Encrypt(Bytes(FromHex(c.plain)), FromHex(c.iv), FromHex(c.key), BlockSize::Bits128);
        ASSERT_TRUE(sealed);
        EXPECT_EQ(*sealed, Bytes(FromHex(c.cipher))) << c.key;
        auto plain = LocalFileCipher::Decrypt(*sealed, FromHex(c.iv), FromHex(c.key), BlockSize::Bits128);
        ASSERT_TRUE(plain);
        EXPECT_EQ(*plain, Bytes(FromHex(c.plain)));
    }
}

// The 256-bit block has no NIST vectors; the library's own known-answer test covers the cipher,
// and the properties below cover how the cache uses it.
TEST(LocalFileCipher, Bits256KnownAnswerAndZeroPadding) {
    char algorithm[] = "rijndael-256";
    EXPECT_EQ(mcrypt_module_self_test(algorithm, nullptr), 0);

    const std::string key(32, 'k');
    const std::string& iv = LocalFileCipher::InitVectorText();
    ASSERT_EQ(iv.size(), 32u);
    ByteArray input = Bytes(std::string(33, 'a'));
    auto sealed = LocalFileCipher::Encrypt(input, iv, key, BlockSize::Bits256);
    ASSERT_TRUE(sealed);
    ASSERT_EQ(sealed->size(), 64u); // padded to two blocks
    // CBC: the second block of equal plain blocks differs from the first.
    auto twoBlocks = LocalFileCipher::Encrypt(Bytes(std::string(64, 'a')), iv, key, BlockSize::Bits256);
    ASSERT_TRUE(twoBlocks);
    EXPECT_FALSE(std::equal(twoBlocks->begin(), twoBlocks->begin() + 32, twoBlocks->begin() + 32));

    auto plain = LocalFileCipher::Decrypt(*sealed, iv, key, BlockSize::Bits256);
    ASSERT_TRUE(plain);
    ByteArray padded = input;
    padded.resize(64, 0); // the padding stays
    EXPECT_EQ(*plain, padded);

    // A whole input gets no extra block; an empty one stays empty.
    EXPECT_EQ(LocalFileCipher::Encrypt(Bytes(std::string(32, 'b')), iv, key, BlockSize::Bits256)->size(), 32u);
    EXPECT_TRUE(LocalFileCipher::Encrypt(ByteArray{}, iv, key, BlockSize::Bits256)->empty());
}

TEST(LocalFileCipher, WrongSizesGiveNone) {
    const std::string key32(32, 'k'), key16(16, 'k'), iv32(32, 'v'), iv16(16, 'v');
    ByteArray block32(32, 1);
    EXPECT_FALSE(LocalFileCipher::Decrypt(ByteArray(33, 1), iv32, key32, BlockSize::Bits256));
    EXPECT_FALSE(LocalFileCipher::Decrypt(block32, iv32, key16, BlockSize::Bits256));
    EXPECT_FALSE(LocalFileCipher::Decrypt(block32, iv16, key32, BlockSize::Bits256));
    EXPECT_FALSE(LocalFileCipher::Encrypt(block32, iv32, key32, BlockSize::Bits128));
    EXPECT_FALSE(LocalFileCipher::Encrypt(block32, iv32, "", BlockSize::Bits256));
    EXPECT_TRUE(LocalFileCipher::Decrypt(ByteArray{}, iv32, key32, BlockSize::Bits256));
}

} // namespace
