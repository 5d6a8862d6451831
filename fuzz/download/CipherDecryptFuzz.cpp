// Deciphers arbitrary bytes with the local file cipher. Input: one byte choosing the block size
// (bit 0) and whether key and vector are cut short (bit 1), then the key, the vector and the data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "download/LocalFileCipher.h"

using namespace Quillora::Player;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const auto blockSize = (data[0] & 1) ? LocalFileCipher::BlockSize::Bits256 : LocalFileCipher::BlockSize::Bits128;
    std::size_t keyBytes = (data[0] & 1) ? 32 : 16;
    if (data[0] & 2) keyBytes -= 1;
    if (size < 1 + 2 * keyBytes) return 0;
    std::string key(reinterpret_cast<const char*>(data + 1), keyBytes);
    std::string iv(reinterpret_cast<const char*>(data + 1 + keyBytes), keyBytes);
    ByteArray body(data + 1 + 2 * keyBytes, data + size);
    auto plain = LocalFileCipher::Decrypt(body, iv, key, blockSize);
    if (plain && plain->size() != body.size()) __builtin_trap();
    // Whatever deciphers, enciphers back to the same bytes.
    if (plain) {
        auto sealed = LocalFileCipher::Encrypt(*plain, iv, key, blockSize);
        if (!sealed || *sealed != body) __builtin_trap();
    }
    return 0;
}
