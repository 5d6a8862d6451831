#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/audio/AudioClip.h"
#include "resources/AudioWebRequest.h"
#include "host/core/Alive.h"
#include "resources/AssetLoader.h"

namespace Quillora::Player {

// Loads one audio clip for the asset cache: from the provider's local file, from a URL the
// provider answers with, or from the file's bytes. Clips are decoded in full when loaded.
class AudioClipLoader : public TypedAssetLoader<Host::AudioClipPtr> {
public:
    using LoadedCallback = std::function<void(Host::AudioClipPtr clip)>;

    void Load(const std::vector<std::string>& names, std::function<void()> onComplete) override;
    // Destroys the clip and closes the file it streamed from; both are forgotten.
    void Unload() override;

    // Finds and decodes the sound of a name; onLoaded runs once, perhaps before this returns.
    void LoadClip(const std::string& name, bool streaming, LoadedCallback onLoaded);
    // Loads a sound with the audio web request; a name without a scheme is a local file path.
    static void LoadWithPlatform(const std::string& name, LoadedCallback onLoaded);
    // The container the first bytes announce ("OggS", "RIFF", "FORM"); anything else is MP3.
    static Host::AudioFormat DetectFormat(std::span<const std::uint8_t> data);
    // The audio type a URL is requested as, from its extension.
    static AudioType TypeFromExtension(const std::string& url);
    static bool IsHttp(const std::string& text);

    // The file a streamed clip reads from while it plays. The clip owns it; this is a view that
    // lets Unload close it without a second owner.
    std::weak_ptr<Host::FileAudioStream> openFile;

protected:
    void LoadAsset(const std::vector<std::string>& names, bool streaming, std::function<void()> onComplete);

private:
    Host::Alive alive;
};

// The loader of music and ambience: the clip is decoded from an open file while it plays.
class StreamingAudioClipLoader : public AudioClipLoader {
public:
    void Load(const std::vector<std::string>& names, std::function<void()> onComplete) override;
};

} // namespace Quillora::Player
