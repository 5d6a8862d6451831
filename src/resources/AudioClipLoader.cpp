/*
 * Turns an asset name into an audio clip by one of three routes and reports back through a single
 * callback. Both Load overrides funnel into LoadAsset, which differs only in the streaming flag
 * and hands the search to LoadClip. LoadClip asks ResourceProvider for a path: a web address goes
 * to LoadWithPlatform, a local path is opened as a file when streaming, and everything else is
 * fetched as bytes and decoded from memory. Failures on these routes arrive as a null clip, so the
 * completion still runs while the loader is alive.
 */
#include "resources/AudioClipLoader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "resources/ResourceProvider.h"

namespace Quillora::Player {

namespace {

constexpr const char* FilePrefix = "file://";

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool Magic(std::span<const std::uint8_t> data, const char* magic) {
    // The size test comes first, so the four-byte comparison never reads past a short buffer.
    return data.size() >= 4 && std::equal(data.begin(), data.begin() + 4, magic);
}

// A local path as the path of a file URL the transfer layer accepts: everything but unreserved
// characters and "/" escaped (it refuses a space, for one).
std::string FileUrl(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = FilePrefix;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

} // namespace

void AudioClipLoader::Load(const std::vector<std::string>& names, std::function<void()> onComplete) {
    LoadAsset(names, false, std::move(onComplete));
}

void StreamingAudioClipLoader::Load(const std::vector<std::string>& names, std::function<void()> onComplete) {
    LoadAsset(names, true, std::move(onComplete));
}

void AudioClipLoader::LoadAsset(const std::vector<std::string>& names, bool streaming, std::function<void()> onComplete) {
    // Only the first name selects the sound; an empty list is looked up as the empty name.
    const std::string name = names.empty() ? std::string() : names.front();
    // The callback may run after this loader is destroyed, so the token is tested before any
    // member is touched. In that case onComplete is not called.
    LoadClip(name, streaming, [this, token = alive.Token(), onComplete = std::move(onComplete)](Host::AudioClipPtr clip) {
        if (!token.IsAlive()) {
            Host::AudioClip::Destroy(clip); // the loader is gone: nobody will unload it
            return;
        }
        // Stored before onComplete runs, so that the callback already finds the clip in asset.
        asset = std::move(clip);
        if (onComplete) onComplete();
    });
}

void AudioClipLoader::Unload() {
    Host::AudioClip::Destroy(asset);
    asset = nullptr;
    if (auto file = openFile.lock()) file->Close();
    openFile.reset();
}

void AudioClipLoader::LoadClip(const std::string& name, bool streaming, LoadedCallback onLoaded) {
    std::string path;
    const bool hasPath = ResourceProvider::TryGetLocalPath(name, path) && !path.empty();
    // This route passes no streaming flag on: AudioWebRequest decodes the body in full from
    // memory.
    if (hasPath && IsHttp(path)) {
        LoadWithPlatform(path, std::move(onLoaded));
        return;
    }
    if (hasPath && streaming) {
        std::shared_ptr<Host::FileAudioStream> file = Host::FileAudioStream::Open(path);
        std::uint8_t head[4] = {};
        // Four bytes are enough for DetectFormat; the seek back lets the decoder see the header
        // again. A file shorter than that yields a null clip.
        if (!file || file->Read(head, 4) < 4 || file->Seek(0, SEEK_SET) != 0) {
            if (file) file->Close();
            onLoaded(nullptr);
            return;
        }
        // The weak reference has to be taken here, because file is empty once it is moved into
        // Decode.
        openFile = file;
        // The clip becomes the file's only owner; a clip that fails closes it at once.
        Host::AudioClipPtr clip = Host::AudioClip::Decode(std::move(file), DetectFormat(head), name, true);
        if (!clip) openFile.reset();
        onLoaded(std::move(clip));
        return;
    }
    // The closure does not capture this, so it may safely outlive the loader; the liveness test
    // sits in the callback LoadAsset supplied.
    ResourceProvider::LoadData(name, ResourceProvider::BytesCallback([name, streaming, onLoaded = std::move(onLoaded)](
                                                                          std::optional<ByteArray> bytes) {
        if (!bytes) {
            onLoaded(nullptr);
            return;
        }
        // The format is read before the bytes are moved into the stream.
        const Host::AudioFormat format = DetectFormat(*bytes);
        auto stream = std::make_shared<Host::MemoryAudioStream>(std::move(*bytes));
        onLoaded(Host::AudioClip::Decode(std::move(stream), format, name, streaming));
    }));
}

void AudioClipLoader::LoadWithPlatform(const std::string& name, LoadedCallback onLoaded) {
    const bool hasScheme = StartsWith(name, "http://") || StartsWith(name, "https://") || StartsWith(name, FilePrefix);
    // The clip is named after the URL as given; only the request sees the escaped form.
    const std::string url = hasScheme ? name : FilePrefix + name;
    auto request = AudioWebRequest::Get(hasScheme ? name : FileUrl(name), TypeFromExtension(url));
    // The local request may go out of scope right away, since Send's closures hold the wrapper
    // until the transfer ends.
    request->Send([url, onLoaded = std::move(onLoaded)](AudioWebRequest& r) {
        Host::AudioClipPtr clip;
        using Result = Host::WebRequest::Result;
        const Result result = r.GetResult();
        if (result != Result::ConnectionError && result != Result::ProtocolError && result != Result::DataProcessingError) {
            clip = r.Clip();
            if (clip) clip->SetName(url);
        }
        onLoaded(std::move(clip));
    });
}

Host::AudioFormat AudioClipLoader::DetectFormat(std::span<const std::uint8_t> data) {
    if (Magic(data, "OggS")) return Host::AudioFormat::OGGVORBIS;
    if (Magic(data, "RIFF")) return Host::AudioFormat::WAV;
    if (Magic(data, "FORM")) return Host::AudioFormat::AIFF;
    return Host::AudioFormat::MP3;
}

AudioType AudioClipLoader::TypeFromExtension(const std::string& url) {
    // The extension of the path, without a query or fragment.
    std::string path = url.substr(0, url.find_first_of("?#"));
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "/v1.2/clip" has no extension and is
    // requested as Ogg Vorbis, while "/a.WAV?x=1" gives ".wav".
    std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".wav") return AudioType::WAV;
    if (ext == ".aiff") return AudioType::AIFF;
    if (ext == ".mp3") return AudioType::MPEG;
    return AudioType::OGGVORBIS;
}

bool AudioClipLoader::IsHttp(const std::string& text) {
    return StartsWith(text, "http://") || StartsWith(text, "https://");
}

} // namespace Quillora::Player
