#include "resources/AudioWebRequest.h"

namespace Quillora::Player {

using Host::AudioClip;
using Host::AudioFormat;
using Host::MemoryAudioStream;
using Host::WebRequest;

namespace {
AudioFormat FormatOf(AudioType type) {
    switch (type) {
    case AudioType::WAV: return AudioFormat::WAV;
    case AudioType::AIFF: return AudioFormat::AIFF;
    case AudioType::MPEG: return AudioFormat::MP3;
    case AudioType::OGGVORBIS: return AudioFormat::OGGVORBIS;
    }
    return AudioFormat::OGGVORBIS;
}
} // namespace

std::shared_ptr<AudioWebRequest> AudioWebRequest::Get(const std::string& url, AudioType type) {
    std::shared_ptr<AudioWebRequest> r(new AudioWebRequest());
    r->request = WebRequest::Get(url);
    r->type = type;
    return r;
}

void AudioWebRequest::Send(Completion onComplete) {
    // The web request layer keeps the transfer alive until it ends and then drops both closures,
    // so holding this wrapper in them keeps it alive exactly as long.
    std::shared_ptr<AudioWebRequest> me = shared_from_this();
    request->SetProcessor([me](WebRequest& r) {
        auto stream = std::make_shared<MemoryAudioStream>(r.TakeData());
        me->clip = AudioClip::Decode(std::move(stream), FormatOf(me->type), r.Url(), false);
        return me->clip != nullptr;
    });
    request->Send([me, onComplete = std::move(onComplete)](WebRequest&) {
        if (onComplete) onComplete(*me);
    });
}

} // namespace Quillora::Player
