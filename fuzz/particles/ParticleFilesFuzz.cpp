// Reads arbitrary bytes as a bundle file and as an atlas file. The bytes up to the first zero byte
// are the bundle, the rest the atlas; when both read, every emitter of the bundle (up to eight) is
// started and stepped for 120 frames, so odd timings, spawn chains and frame sets cannot hang or
// grow without end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/core/Random.h"
#include "player/particles/ParticleEffect.h"
#include "player/particles/ParticleFiles.h"

using namespace Quillora::Player::Particles;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t split = std::min(text.find('\0'), text.size());
    std::string_view bundleText = text.substr(0, split);
    std::string_view atlasText = split < text.size() ? text.substr(split + 1) : std::string_view{};

    auto bundle = ParticleFiles::ReadBundle(bundleText);
    auto atlas = ParticleFiles::ReadAtlas(atlasText);
    (void)ParticleFiles::ReadAtlas(bundleText);
    if (!bundle || !atlas) return 0;

    static Host::Random random(1);
    random.Seed(1);
    ParticleSystemSettings settings;
    settings.random = &random;
    settings.maxLiveParticles = 2000;
    settings.maxSpawners = 200;
    auto assets = std::make_shared<ParticleAssets>();
    assets->bundle = bundle;
    assets->atlas = atlas;
    std::size_t started = 0;
    for (const auto& emitter : bundle->emitters) {
        if (++started > 8) break;
        ParticleEffect effect(emitter.id, assets, nullptr, settings);
        for (int frame = 0; frame < 120; ++frame) effect.Update(1.0f / 60);
    }
    return 0;
}
