#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/audio/AudioClip.h"
#include "host/net/WebRequest.h"

namespace Quillora::Player {

// The audio type a web request decodes its body as.
enum class AudioType { WAV, AIFF, MPEG, OGGVORBIS };

// The audio clip loader's transfer: a GET (http, https or file URL) whose body is decoded into an audio clip once it has arrived.
// A body that does not decode as the type asked for ends the request with a data-processing error.
class AudioWebRequest : public std::enable_shared_from_this<AudioWebRequest> {
public:
    using Completion = std::function<void(AudioWebRequest& request)>;

    static std::shared_ptr<AudioWebRequest> Get(const std::string& url, AudioType type);

    void Send(Completion onComplete);
    void Abort() { request->Abort(); }
    Host::WebRequest::Result GetResult() const { return request->GetResult(); }
    const Host::WebRequest& Request() const { return *request; }
    // The decoded clip (named after the URL), or null.
    const Host::AudioClipPtr& Clip() const { return clip; }

private:
    AudioWebRequest() = default;
    std::shared_ptr<Host::WebRequest> request;
    AudioType type = AudioType::OGGVORBIS;
    Host::AudioClipPtr clip;
};

} // namespace Quillora::Player
