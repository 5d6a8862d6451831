#pragma once

#include <optional>
#include <span>
#include <string>

#include "resources/ResourceProvider.h"

namespace Quillora::Player {

// Rijndael in CBC mode with zero padding, for cached files kept enciphered on disk. Key and
// initialisation vector are the UTF-8 bytes of their texts and must be exactly one key or block
// long. Stateless.
class LocalFileCipher {
public:
    enum class BlockSize { Bits128 = 0, Bits256 = 1 };

    // The input padded with zero bytes to whole blocks (no extra block when it already is whole),
    // enciphered; none for a key or vector of the wrong length.
    static std::optional<ByteArray> Encrypt(std::span<const std::uint8_t> data, const std::string& ivText,
                                            const std::string& keyText, BlockSize blockSize);
    // Deciphers the whole input into an array of exactly its length; the zero padding stays. None
    // for a key or vector of the wrong length or an input that is not whole blocks.
    static std::optional<ByteArray> Decrypt(std::span<const std::uint8_t> data, const std::string& ivText,
                                            const std::string& keyText, BlockSize blockSize);
    // The vector the cache uses (a setting, DownloadSettings::initVectorText).
    static const std::string& InitVectorText();
};

} // namespace Quillora::Player
