#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "host/audio/AudioSource.h"
#include "player/modules/Audio.h"
#include "player/engine/EngineModule.h"
#include "player/engine/Timeline.h"
#include "resources/AssetCache.h"

namespace ModuleTest {

using namespace Quillora::Player;

// Hands out audio clips by name, as a loaded cache would.
class FakeAssets : public AssetSource {
public:
    struct ClipLoader : TypedAssetLoader<AudioClipPtr> {
        void Load(const std::vector<std::string>&, std::function<void()> done) override { done(); }
        void Unload() override { asset.reset(); }
    };
    void Put(const AudioClipPtr& clip) {
        auto loader = std::make_unique<ClipLoader>();
        loader->asset = clip;
        loaders[clip->Name()] = std::move(loader);
    }
    AssetLoader* GetLoader(const std::vector<std::string>& names) override {
        auto key = ResourceCollector::MakeKey(names);
        if (!key) return nullptr;
        auto it = loaders.find(*key);
        return it == loaders.end() ? nullptr : it->second.get();
    }

private:
    std::map<std::string, std::unique_ptr<ClipLoader>> loaders;
};

// Records what a module requests.
class FakeCollector : public ResourceCollector {
public:
    struct Request {
        std::type_index type;
        std::string key;
    };
    std::vector<Request> requests;
    void AddRequest(std::type_index type, const LoaderFactory&, const std::vector<std::string>& names) override {
        if (auto key = MakeKey(names)) requests.push_back({type, *key});
    }
    void SetLimit(std::type_index, std::int32_t) override {}
    template <class L>
    std::vector<std::string> KeysOf() const {
        std::vector<std::string> out;
        for (const auto& r : requests)
            if (r.type == std::type_index(typeid(L))) out.push_back(r.key);
        return out;
    }
};

// A mono clip of constant value at the output rate, so the null output's samples read the volume.
inline AudioClipPtr ConstantClip(const std::string& name, double seconds, float value = 1.0f) {
    const auto frames = static_cast<std::int64_t>(seconds * 48000);
    auto clip = Host::AudioClip::Create(name, frames, 1, 48000);
    clip->SetData(std::vector<float>(static_cast<std::size_t>(frames), value), 0);
    return clip;
}

// Prepares commands on a timeline the way the engine does for one module: the start event first,
// then Apply for each command; the timeline then starts at its first segment.
inline std::shared_ptr<Timeline> Prepare(EngineModule& module, const CommandList& commands, AssetSource& assets) {
    auto timeline = std::make_shared<Timeline>();
    Timeline* raw = timeline.get();
    timeline->AddEvent(std::string(), 0.0f, [&module, raw, commands, &assets](float) {
        module.OnTimelineStart(*raw, commands, assets);
    });
    for (const auto& c : commands) module.Apply(*timeline, c, assets);
    timeline->JumpImpl(std::string(), false);
    return timeline;
}

template <class T, class... Fields>
std::shared_ptr<T> Make(float startTime, std::string id = {}) {
    auto c = std::make_shared<T>();
    c->startTime = startTime;
    if (!id.empty()) c->id = std::move(id);
    return c;
}

} // namespace ModuleTest
