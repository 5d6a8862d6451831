/*
 * Runs one video at a time through a backend made by a process-wide factory. A load closes the
 * previous video, makes a backend and, once that accepts the source, registers the player and puts
 * a ticker on a new scene object. The ticker drives Tick, which takes the texture at readiness,
 * starts playback if it was already asked for and calls the pending callback. Close hands the
 * backend to a DelayedCloser on the same scene object. The backend choice, the global volume and
 * the list of loaded players are shared by all players.
 */
#include "platform/video/NativeVideoPlayer.h"

#include <openssl/evp.h>

#include <algorithm>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/storage/Storage.h"
#include "platform/video/AndroidVideoBackend.h"
#include "platform/video/EngineVideoBackend.h"
#include "platform/video/VlcVideoPlayer.h"

namespace Quillora::Player::Tellcore {

namespace {

constexpr const char* LogPrefix = "NativeVideoPlayer: ";

struct Process {
    NativeVideoPlayer::BackendFactory factory;
    bool initialized = false;
    bool available = false;
    std::unique_ptr<std::vector<NativeVideoPlayer*>> players; // made at the first registration
    float globalVolume = 1.0f;
};

Process& State() {
    static Process process;
    return process;
}

bool IsWebUrl(const std::string& path) { return path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0; }

} // namespace

NativeVideoPlayer::NativeVideoPlayer() = default;

NativeVideoPlayer::~NativeVideoPlayer() { Close(); }

// ---- process-wide ----

bool NativeVideoPlayer::StaticInit() {
    Process& p = State();
    if (p.initialized) return p.available;
    p.initialized = true;
    if (AndroidVideoBackend::IsSupported()) {
        Host::Log::Info(std::string(LogPrefix) + "using Android implementation");
        p.factory = [] { return std::make_unique<AndroidVideoBackend>(); };
    } else if (VlcVideoPlayer::IsSupported()) {
        Host::Log::Info(std::string(LogPrefix) + "using VLC implementation");
        p.factory = [] { return std::make_unique<VlcVideoPlayer>(); };
    }
    if (!p.factory) {
        Host::Log::Info(std::string(LogPrefix) + "using " + EngineVideoBackend::PlayerName + " implementation");
        p.factory = [] { return std::make_unique<EngineVideoBackend>(); };
    }
    p.available = static_cast<bool>(p.factory);
    return p.available;
}

void NativeVideoPlayer::SetBackendFactory(BackendFactory factory) {
    Process& p = State();
    p.initialized = true;
    p.available = static_cast<bool>(factory);
    p.factory = std::move(factory);
    p.globalVolume = 1.0f;
}

void NativeVideoPlayer::ResetBackendChoice() {
    Process& p = State();
    p.initialized = false;
    p.available = false;
    // The factory has to go too, since StaticInit falls back to the engine backend only while none
    // is set.
    p.factory = nullptr;
    p.globalVolume = 1.0f;
}

std::string NativeVideoPlayer::HashName(std::span<const std::uint8_t> data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr);
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (unsigned i = 0; i < size; ++i) {
        out.push_back(Hex[digest[i] >> 4]);
        out.push_back(Hex[digest[i] & 15]);
    }
    return out;
}

std::string NativeVideoPlayer::CacheFile(std::span<const std::uint8_t> data) {
    const std::string name = HashName(data);
    const std::string& folder = Host::Storage::TemporaryCachePath();
    if (folder.empty()) return {};
    const std::string file = folder + "/" + name + CacheExtension;
    if (Host::Storage::IsFile(file)) {
        // The name alone does not prove the content: a file cut short or changed on disk hashes
        // differently and is replaced. The returned path ends in ".mp4", so EngineVideoBackend
        // plays it without making another copy.
        auto existing = Host::Storage::ReadFile(file);
        if (existing && HashName(*existing) == name) return file;
    }
    if (!Host::Storage::ReplaceFile(file, data)) return {};
    return file;
}

const std::vector<NativeVideoPlayer*>& NativeVideoPlayer::Players() {
    // Lets callers get a valid reference before the first registration. Otherwise they see the
    // live list, which loads and closes change, so neither may happen while iterating over it.
    static const std::vector<NativeVideoPlayer*> none;
    Process& p = State();
    return p.players ? *p.players : none;
}

void NativeVideoPlayer::SetGlobalVolume(float v) {
    Process& p = State();
    p.globalVolume = v;
    if (!p.players) return;
    for (NativeVideoPlayer* player : *p.players) player->ApplyVolume();
}

float NativeVideoPlayer::GetGlobalVolume() { return State().globalVolume; }

// ---- loads ----

bool NativeVideoPlayer::LoadBytes(const std::vector<std::uint8_t>* data, bool loop, Callback callback) {
    Close();
    if (!data || !StaticInit()) {
        if (callback) callback();
        return false;
    }
    backend = State().factory();
    if (backend->LoadData(*data, loop)) {
        Register(std::move(callback));
        return true;
    }
    Host::Log::Info(std::string(LogPrefix) + "LoadData is not implemented by " + backend->TypeName() +
                    ", using fallback");
    std::string file = CacheFile(*data);
    if (file.empty()) {
        ready = true;
        if (callback) callback();
        return false;
    }
    // The backend that refused the bytes is still held here. It was never registered and has no
    // scene object, so the Close inside LoadPath closes it at once, and LoadPath makes a new one
    // for the file.
    LoadPath(file, loop, std::move(callback));
    return backend != nullptr;
}

bool NativeVideoPlayer::LoadPath(const std::string& path, bool loop, Callback callback) {
    Close();
    if (path.empty() || !StaticInit()) return false;
    auto refuse = [&] {
        // Dropped before the callback runs, so the callback sees a player with nothing loaded and
        // may start another load.
        backend.reset();
        if (callback) callback();
        return false;
    };
    if (IsWebUrl(path)) {
        backend = State().factory();
        if (!backend->LoadUrl(path, loop)) return refuse();
    } else {
        if (!Host::Storage::IsFile(path)) return refuse();
        backend = State().factory();
        if (!backend->LoadLocal(path, loop)) return refuse();
    }
    Register(std::move(callback));
    return true;
}

void NativeVideoPlayer::Register(Callback callback) {
    // The backend has accepted its source by now, so a player it made while loading receives the
    // volume. With a volume of 0.5 and a global volume of 0.5 it gets 0.25.
    ApplyVolume();
    ready = false;
    Process& p = State();
    if (!p.players) p.players = std::make_unique<std::vector<NativeVideoPlayer*>>();
    p.players->push_back(this);
    onLoaded = std::move(callback);
    host = Host::GameObject::Create(HostName);
    host->AddComponent<PlayerTicker>()->player = this;
}

void NativeVideoPlayer::ApplyVolume() {
    if (backend) backend->SetVolume(volume * State().globalVolume);
}

// ---- playback ----

void NativeVideoPlayer::Tick() {
    if (!backend) return;
    backend->Tick();
    if (ready || !backend->IsReady()) return;
    texture = backend->Texture();
    // A backend may finish preparing without a texture. The callback still runs, once, but ready
    // stays false, so the texture is asked for again on the next Tick and Play only records the
    // wish.
    if (texture) {
        ready = true;
        if (playing) backend->Play();
    }
    CallOnLoaded();
}

void NativeVideoPlayer::CallOnLoaded() {
    if (!onLoaded) return;
    // Moved out first, because the callback may load or close this same player and so set or call
    // onLoaded again.
    Callback callback = std::move(onLoaded);
    onLoaded = nullptr;
    callback();
}

void NativeVideoPlayer::Play() {
    if (playing || !backend) return;
    playing = true;
    if (ready) backend->Play();
}

void NativeVideoPlayer::Pause() {
    if (!playing || !backend) return;
    playing = false;
    if (ready) backend->Pause();
}

void NativeVideoPlayer::Close() {
    if (!backend) return;
    Process& p = State();
    if (p.players) p.players->erase(std::remove(p.players->begin(), p.players->end(), this), p.players->end());
    if (playing) backend->Stop();
    playing = false;
    ready = true;
    // The delayed close needs a living scene object to run its updates; without one the backend is
    // closed right here.
    if (host && !host->IsDestroyPending()) {
        if (auto* ticker = host->GetComponent<PlayerTicker>()) {
            // Cut off first, so an Update that still reaches the ticker no longer calls into this
            // player, which may be gone by then.
            ticker->player = nullptr;
            ticker->Destroy();
        }
        host->AddComponent<DelayedCloser>()->backend = std::move(backend);
    } else {
        backend->Close();
    }
    host.reset();
    backend.reset();
    CallOnLoaded();
}

Host::TexturePtr NativeVideoPlayer::Texture() const {
    // The backend destroys its texture when it is closed; a destroyed one reads as none.
    if (!texture || texture->IsDestroyed()) return nullptr;
    return texture;
}

int NativeVideoPlayer::GetWidth() const {
    auto t = Texture();
    return t ? t->Width() : 0;
}

int NativeVideoPlayer::GetHeight() const {
    auto t = Texture();
    return t ? t->Height() : 0;
}

// ---- DelayedCloser ----

void DelayedCloser::Update() {
    if (!backend) return;
    // Starting at 3, the counter lets three updates pass (3, 2, 1) and the fourth finds 0 and
    // closes. Each load has its own scene object, so a new video can start while an old one waits
    // here.
    if (counter-- > 0) return;
    backend->Close();
    backend.reset();
    Host::GameObject* object = GetGameObject();
    object->SetActive(false);
    // Destroying the object (not only deactivating it) keeps closed players from piling up.
    object->Destroy();
}

void DelayedCloser::OnDestroy() {
    // Covers a scene object destroyed before the countdown ends. After a normal close the backend
    // is already empty and nothing is closed twice.
    if (backend) backend->Close();
    backend.reset();
}

} // namespace Quillora::Player::Tellcore
