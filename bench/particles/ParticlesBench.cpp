// Particle simulation at about 10 000 live particles against a bare struct-of-arrays loop doing the
// same arithmetic, the same effect simulated and drawn on the headless GPU, and reading a 50-emitter
// bundle and a 500-frame atlas against simdjson's bare parse.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include <simdjson.h>

#include "support/AllocationCounter.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/render/Camera.h"
#include "host/window/RenderTestLoop.h"
#include "player/particles/ParticleEffect.h"
#include "player/particles/ParticleFiles.h"
#include "player/particles/ShaderUniformRendrer.h"

using namespace Quillora::Player::Particles;

namespace {

// The simulation step and also the spawn interval of the emitter below, so one batch falls due per
// update.
constexpr float Frame = 1.0f / 60;

// Describes one endless emitter with steady births and deaths. Most settings have equal minimum
// and maximum, so the random numbers have little to vary beyond the travel distance and where a
// particle starts. The texture is left unset, since the simulation benchmark runs without a
// window.
std::shared_ptr<ParticleAssets> SteadyAssets() {
    auto bundle = std::make_shared<BundleData>();
    BundleData::Emitter emitter;
    emitter.id = 1;
    emitter.core.type = "circle";
    emitter.core.params.radius = 100;
    emitter.infinite = true;
    emitter.spawnFrequencyMin = emitter.spawnFrequencyMax = Frame;
    // 167 particles * 60 frames * 1 second of life = 10 020 live particles. Changing the interval,
    // the count or the duration changes that number, and the bare loop's fixed n would no longer
    // match it.
    emitter.spawnCountMin = emitter.spawnCountMax = 167;   // 167 a frame for one second: ~10 000 live
    auto& s = emitter.particleSettings;
    s.componentID = "dot";
    s.durationMin = s.durationMax = 1;
    s.useMotion = s.useAlpha = s.useScale = s.useRotation = true;
    s.distanceMin = 50;
    s.distanceMax = 100;
    s.distanceEase = "easeOutQuad";
    s.alphaStartMin = s.alphaStartMax = 1;
    s.alphaEase = "linear";
    s.uniformScale = true;
    s.scaleStartMin = s.scaleStartMax = 1;
    // A change of -0.8 from the start scale of 1, which the bare loop passes to its linear ease.
    // The rotation speed of 0.05 is repeated there too.
    s.scaleEndMin = s.scaleEndMax = 0.2f;
    s.rotationSpeedMin = s.rotationSpeedMax = 0.05f;
    bundle->emitters.push_back(emitter);
    auto atlas = std::make_shared<AtlasData>();
    AtlasData::Frame dot;
    dot.frame = {0, 0, 8, 8};
    dot.spriteSourceSize = {0, 0, 8, 8};
    dot.pivot = {0.5f, 0.5f};
    // The key must equal the emitter's componentID, the name by which its particles refer to this
    // frame.
    atlas->frames["dot"] = dot;
    auto assets = std::make_shared<ParticleAssets>();
    assets->bundle = bundle;
    assets->atlas = atlas;
    return assets;
}

void BM_EffectUpdate10k(benchmark::State& state) {
    // A fixed seed, so repeated runs draw the same sequence.
    Host::Random random(1);
    ParticleSystemSettings settings;
    // The settings hold a pointer to a local, so random has to outlive the effect. Declaring it
    // first ensures that, as locals are destroyed in reverse order.
    settings.random = &random;
    ParticleEffect effect(1, SteadyAssets(), nullptr, settings);
    // 180 frames are three seconds, three times a particle's life. By then as many particles die
    // as are born, and the measured frames see a steady count.
    for (int i = 0; i < 180; ++i) effect.Update(Frame);
    Bench::AllocationScope scope;
    for (auto _ : state) effect.Update(Frame);
    state.counters["particles"] = double(effect.Particles().size());
    state.counters["allocs/iter"] = scope.PerIteration(state.iterations());
}
BENCHMARK(BM_EffectUpdate10k);

// The same effect drawn each frame by the shader-uniform renderer and rendered by a camera.
void BM_EffectUpdateAndDraw10k(benchmark::State& state) {
    Host::RenderTestLoop loop(256, 256);
    if (!loop.GetWindow()) {
        state.SkipWithError("no GLES 3 device");
        return;
    }
    auto cameraObject = Host::GameObject::Create("camera");
    cameraObject->SetLocalPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Host::Camera>();
    camera->SetOrthographicSize(128);
    Host::Random random(1);
    ParticleSystemSettings settings;
    settings.random = &random;
    settings.rendererFactory = ShaderUniformRendrer::Factory();
    auto assets = SteadyAssets();
    // Added here because drawing needs a texture. SteadyAssets returns new assets on each call, so
    // the simulation benchmark isn't affected.
    assets->texture = Host::Texture::White();
    ParticleEffect effect(1, assets, nullptr, settings);
    // The same three seconds as in the simulation benchmark, but with the frames rendered too, so
    // that the drawing side is also warmed up before allocations are counted.
    for (int i = 0; i < 180; ++i) {
        effect.Update(Frame);
        loop.Step();
    }
    Bench::AllocationScope scope;
    for (auto _ : state) {
        effect.Update(Frame);
        loop.Step();
    }
    state.counters["particles"] = double(effect.Particles().size());
    state.counters["allocs/iter"] = scope.PerIteration(state.iterations());
    state.counters["drawCalls"] = double(camera->Queue().DrawCalls());
    // Ends the effect while the render loop, the camera and the random generator still exist.
    effect.Destroy();
}
BENCHMARK(BM_EffectUpdateAndDraw10k)->Unit(benchmark::kMicrosecond);

// The same per-particle arithmetic (eased travel, linear alpha, eased scale, turning) over arrays.
void BM_BareStructOfArrays10k(benchmark::State& state) {
    const std::size_t n = 10000;
    // Vectors without a start value are zeroed: particles start from the origin and unrotated.
    // Each life is 1 second, as in the effect.
    std::vector<float> age(n), life(n, 1), sx(n), sy(n), vx(n), vy(n), px(n), py(n), alpha(n), scale(n), rot(n);
    Host::Random random(1);
    for (std::size_t i = 0; i < n; ++i) {
        // Spreads the ages over the whole life, so that expiries are spread over the frames
        // instead of all falling on the same one.
        age[i] = random.Range(0.0f, 1.0f);
        vx[i] = random.Range(-64.0f, 64.0f);
        vy[i] = random.Range(-64.0f, 64.0f);
    }
    // The arguments are time, start value, change and duration. The functions are looked up once,
    // outside the loop, so the measured cost is that of calling them.
    auto outQuad = EaseFunctions::Get("easeOutQuad");
    auto linear = EaseFunctions::Get("linear");
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) {
            age[i] += Frame;
            // An expired particle restarts in its own slot with the same velocity. The count stays
            // at n, and nothing is spawned or removed, so the loop measures arithmetic alone.
            if (age[i] > life[i]) age[i] = 0;
            // At half its life k is 1 - 0.5 * 0.5 = 0.75, so a vx of 64 has moved the particle 48
            // units. Alpha is then 0.5 and scale 1 - 0.8 * 0.5 = 0.6.
            float k = outQuad(age[i], 0, 1, life[i]);
            px[i] = sx[i] + vx[i] * k;
            py[i] = sy[i] + vy[i] * k;
            alpha[i] = 1 - age[i] / life[i];
            scale[i] = linear(age[i], 1, -0.8f, life[i]);
            // The speed is meant per sixtieth of a second. The quotient scales it to the step and
            // is almost exactly 1 here, so a particle turns by about 0.05 per frame.
            rot[i] += 0.05f * (Frame / 0.0166666f);
        }
        // Exposes the array's address, so that the clobber on the next line counts as a read of it
        // and the compiler can't drop the stores.
        benchmark::DoNotOptimize(px.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BareStructOfArrays10k);

// Builds valid JSON by hand: the comma goes before each emitter but the first, and the three
// closing braces end spawn, particleSettings and the emitter. The list and the outer object are
// closed on return.
std::string BundleText() {
    std::string text = R"({"name":"bench","emitters":[)";
    for (int i = 0; i < 50; ++i) {
        if (i) text += ',';
        text += R"({"id":)" + std::to_string(i) + R"(,"name":"e)" + std::to_string(i) +
                R"(","core":{"type":"ring","params":{"radius":40,"angle":3.14,"uniform":true}},"spawnFrequencyMin":0.1,)"
                R"("spawnFrequencyMax":0.2,"spawnCountMin":3,"spawnCountMax":6,"duration":2,"rotation":0.5,"childs":[],)"
                R"("particleSettings":{"componentType":0,"componentID":"dot","durationMin":0.5,"durationMax":1.5,)"
                R"("distanceMin":10,"distanceMax":90,"distanceEase":"easeOutQuad","useMotion":true,"useAlpha":true,)"
                R"("alphaStartMin":1,"alphaStartMax":1,"alphaEndMin":0,"alphaEndMax":0,"useScale":true,"uniformScale":true,)"
                R"("scaleStartMin":1,"scaleStartMax":1.5,"scaleEndMin":0,"scaleEndMax":0.2,"tintStart":16777215,)"
                R"("tintEnd":255,"useTint":true,"componentParams":{"anchorX":0.5,"anchorY":0.5},)"
                R"("spawn":{"onStart":[],"onHalfway":[],"onBounce":[],"onComplete":[]}}})";
    }
    return text + "]}";
}

std::string AtlasText() {
    std::string text = R"({"frames":{)";
    for (int i = 0; i < 500; ++i) {
        if (i) text += ',';
        // Lays the frames out in 32 columns of 16 pixels, so 500 frames need 16 rows and fit the
        // 512 by 256 given in the meta block. Frame 37 sits at x = 80, y = 16.
        text += R"("mc_spark_)" + std::to_string(i) + R"(":{"frame":{"x":)" + std::to_string(i % 32 * 16) +
                R"(,"y":)" + std::to_string(i / 32 * 16) +
                R"(,"w":16,"h":16},"rotated":false,"trimmed":false,"spriteSourceSize":{"x":0,"y":0,"w":16,"h":16},)"
                R"("sourceSize":{"w":16,"h":16},"pivot":{"x":0.5,"y":0.5}})";
    }
    return text + R"(},"meta":{"image":"spark.png","size":{"w":512,"h":256},"format":"RGBA8888","scale":"1"}})";
}

void BM_ReadBundleAndAtlas(benchmark::State& state) {
    const std::string bundle = BundleText(), atlas = AtlasText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParticleFiles::ReadBundle(bundle));
        benchmark::DoNotOptimize(ParticleFiles::ReadAtlas(atlas));
    }
    // Both texts count as input. The two simdjson baselines use the same sum, so the throughputs
    // compare directly.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bundle.size() + atlas.size()));
}
BENCHMARK(BM_ReadBundleAndAtlas);

// The baseline: simdjson's DOM parse of the same two texts with a fresh parser each (the reader
// keeps one parser per thread; the next baseline shows what a reused parser saves).
void BM_BareSimdjsonParse(benchmark::State& state) {
    const std::string bundle = BundleText(), atlas = AtlasText();
    for (auto _ : state) {
        for (const std::string* text : {&bundle, &atlas}) {
            simdjson::dom::parser parser;
            // simdjson may read past the end of its input, so the text is copied into a buffer
            // with spare bytes. That copy is part of the measured time.
            simdjson::padded_string padded(*text);
            auto parsed = parser.parse(padded);
            // The parsed document lives in the parser's memory, so the result is used before the
            // parser goes out of scope.
            benchmark::DoNotOptimize(parsed.error());
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bundle.size() + atlas.size()));
}
BENCHMARK(BM_BareSimdjsonParse);

void BM_BareSimdjsonParseReusedParser(benchmark::State& state) {
    const std::string bundle = BundleText(), atlas = AtlasText();
    // Its internal buffers grow to the larger of the two texts and are then reused. A parse
    // overwrites the document of the one before, so no result may be kept across iterations.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        for (const std::string* text : {&bundle, &atlas}) {
            simdjson::padded_string padded(*text);
            auto parsed = parser.parse(padded);
            benchmark::DoNotOptimize(parsed.error());
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bundle.size() + atlas.size()));
}
BENCHMARK(BM_BareSimdjsonParseReusedParser);

} // namespace
