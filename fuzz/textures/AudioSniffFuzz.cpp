// Audio sniffing and decoding from memory: any bytes give a clip or null.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/audio/AudioClip.h"
#include "resources/AudioClipLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    // The format is detected before the bytes are moved into the stream below; afterwards the
    // vector holds nothing to sniff.
    Host::AudioFormat format = Quillora::Player::AudioClipLoader::DetectFormat(bytes);
    // The last byte's low bit picks streaming, so 0x03 streams and 0x02 does not; empty input has
    // no last byte.
    bool streaming = size > 0 && (data[size - 1] & 1);
    auto clip = Host::AudioClip::Decode(std::make_shared<Host::MemoryAudioStream>(std::move(bytes)), format, "f", streaming);
    if (clip) {
        float out[256];
        clip->GetData(out, clip->Samples() / 2);
        Host::AudioClip::Destroy(clip);
    }
    return 0;
}
