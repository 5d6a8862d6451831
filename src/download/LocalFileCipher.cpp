/*
 * Enciphers and deciphers byte arrays with libmcrypt. Encrypt copies its input and pads the copy
 * to whole blocks, Decrypt copies it as it stands, and both pass the copy to Run, which checks the
 * sizes and works in place. The caller's data therefore stays untouched, and a failure yields no
 * array rather than a half-processed one.
 */
#include "download/LocalFileCipher.h"

#include <mcrypt.h>

#include "download/DownloadSettings.h"

namespace Quillora::Player {
namespace {

// Runs the cipher over whole blocks in place; false for a key or vector that does not fit.
bool Run(ByteArray& bytes, const std::string& ivText, const std::string& keyText,
         LocalFileCipher::BlockSize blockSize, bool encipher) {
    const bool wide = blockSize == LocalFileCipher::BlockSize::Bits256;
    const std::size_t blockBytes = wide ? 32 : 16;
    // The key length is tied to the block length: Bits256 needs 32 bytes of key and of vector,
    // Bits128 needs 16 of each.
    if (keyText.size() != blockBytes || ivText.size() != blockBytes) return false;
    if (bytes.size() % blockBytes != 0) return false;
    // Tested after the key and vector, so empty input with a misfit key still fails.
    if (bytes.empty()) return true;
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    char narrow[] = "rijndael-128", broad[] = "rijndael-256", mode[] = "cbc";
    MCRYPT td = mcrypt_module_open(wide ? broad : narrow, nullptr, mode, nullptr);
    if (td == MCRYPT_FAILED) return false;
    // The library takes non-const buffers; it copies key and vector into its own state.
    std::string key = keyText, iv = ivText;
    bool ok = mcrypt_enc_get_block_size(td) == static_cast<int>(blockBytes) &&
              mcrypt_generic_init(td, key.data(), static_cast<int>(key.size()), iv.data()) >= 0;
    if (ok) {
        int length = static_cast<int>(bytes.size());
        ok = (encipher ? mcrypt_generic(td, bytes.data(), length) : mdecrypt_generic(td, bytes.data(), length)) == 0;
        // Undoes a successful init only; the module itself is closed on either path.
        mcrypt_generic_deinit(td);
    }
    mcrypt_module_close(td);
    return ok;
}

std::size_t BlockBytes(LocalFileCipher::BlockSize blockSize) {
    return blockSize == LocalFileCipher::BlockSize::Bits256 ? 32 : 16;
}

} // namespace

std::optional<ByteArray> LocalFileCipher::Encrypt(std::span<const std::uint8_t> data, const std::string& ivText,
                                                  const std::string& keyText, BlockSize blockSize) {
    const std::size_t block = BlockBytes(blockSize);
    ByteArray bytes(data.begin(), data.end());
    // The division rounds up: with 32-byte blocks, 100 bytes give 131 / 32 = 4 blocks or 128
    // bytes, while 64 bytes give 95 / 32 = 2 blocks and stay 64.
    bytes.resize((data.size() + block - 1) / block * block, 0);
    if (!Run(bytes, ivText, keyText, blockSize, true)) return std::nullopt;
    return bytes;
}

std::optional<ByteArray> LocalFileCipher::Decrypt(std::span<const std::uint8_t> data, const std::string& ivText,
                                                  const std::string& keyText, BlockSize blockSize) {
    ByteArray bytes(data.begin(), data.end());
    if (!Run(bytes, ivText, keyText, blockSize, false)) return std::nullopt;
    return bytes;
}

const std::string& LocalFileCipher::InitVectorText() { return DownloadSettings::Current().initVectorText; }

} // namespace Quillora::Player
