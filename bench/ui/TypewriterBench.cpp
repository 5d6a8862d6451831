// A typewriter frame on screen: the in-game layer over a headless frame while a long line types
// out (a colour-only change of the text widget each frame, its canvas update and the render),
// against the bare text mesh taking the same typewriter forms of the line and drawing them. The
// frame should allocate nothing. A line shown again rasterizes no glyph (glyphs rendered per line
// after the first showing).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "host/core/GameObject.h"
#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/text/Font.h"
#include "host/text/GlyphAtlas.h"
#include "host/text/TextMesh.h"
#include "host/window/RenderTestLoop.h"
#include "player/modules/Content.h"
#include "player/text/RichText.h"
#include "support/AllocationCounter.h"
#include "ui/GameTextUI.h"
#include "ui/GameUIBridge.h"
#include "ui/GameUILayer.h"

namespace {

using namespace Quillora::Player;

constexpr float Step = 1.0f / 60.0f;

// 12 000 visible characters: two minutes of typing at 100 a second, longer than any run here.
std::string LongLine() {
    std::string line;
    while (line.size() < 12000)
        line += "The <b>lamp</b> still holds a little oil, and the <color=#FFC040>beam</color> sweeps the water. ";
    return line;
}

void BM_TypewriterFrameInTheLayer(benchmark::State& state) {
    Host::RenderTestLoop loop(640, 360, Step);
    if (!loop.GetWindow()) {
        state.SkipWithError("no GLES 3 device");
        return;
    }
    Host::Fonts::EnsureLoaded();
    UI::GameUILayer layer = UI::GameUILayer::Create({1280, 720});
    auto bridge = UI::GameUIBridge::Create();
    bridge->SetBoxVisible(true);
    bridge->SetText("Mara", LongLine());
    for (int i = 0; i < 30; ++i) loop.Step(); // the glyphs of the line are in the atlas
    Bench::AllocationScope scope;
    for (auto _ : state) {
        loop.Step();
        Host::Graphics::ReadPixels(); // waits for the frame
    }
    state.counters["allocs/frame"] = scope.PerIteration(state.iterations());
    state.counters["typing"] = layer.textBox->IsTyping() ? 1 : 0;
    Content::SetView(nullptr);
}
BENCHMARK(BM_TypewriterFrameInTheLayer)->Iterations(600)->Unit(benchmark::kMicrosecond);

// The baseline: the same typewriter forms into a bare text mesh drawn by a camera.
void BM_TypewriterFrameBareTextMesh(benchmark::State& state) {
    Host::RenderTestLoop loop(640, 360, Step);
    if (!loop.GetWindow()) {
        state.SkipWithError("no GLES 3 device");
        return;
    }
    Host::Fonts::EnsureLoaded();
    auto cameraObject = Host::GameObject::Create("Camera");
    cameraObject->SetLocalPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Host::Camera>();
    camera->SetOrthographicSize(180);
    Host::TextMesh mesh;
    Host::TextSettings settings;
    settings.style.size = 15;
    mesh.SetSettings(settings);
    mesh.SetRect({-300, -170, 600, 100});
    RichText rich(LongLine());
    float typed = 0;
    auto frame = [&] {
        typed += Step * 100;
        mesh.SetText(rich.TypewriterText(static_cast<int>(typed)));
        mesh.Draw(Host::Mat4::Identity(), 0);
        loop.Step();
    };
    for (int i = 0; i < 30; ++i) frame();
    Bench::AllocationScope scope;
    for (auto _ : state) {
        frame();
        Host::Graphics::ReadPixels();
    }
    state.counters["allocs/frame"] = scope.PerIteration(state.iterations());
}
BENCHMARK(BM_TypewriterFrameBareTextMesh)->Iterations(600)->Unit(benchmark::kMicrosecond);

// Lines of the sample shown one after another, over and over: after the first round every glyph
// is in the atlas.
void BM_LinesShownAgainRasterizeNothing(benchmark::State& state) {
    Host::RenderTestLoop loop(640, 360, Step);
    if (!loop.GetWindow()) {
        state.SkipWithError("no GLES 3 device");
        return;
    }
    Host::Fonts::EnsureLoaded();
    UI::GameUILayer layer = UI::GameUILayer::Create({1280, 720});
    auto bridge = UI::GameUIBridge::Create();
    bridge->SetBoxVisible(true);
    const char* lines[] = {"The last ferry of the season leaves the harbour before the fog rolls in.",
                           "You are the keeper's <b>grandchild</b>, aren't you? This came for you.",
                           "Only your name, in handwriting I have not seen for twenty years."};
    auto show = [&](const char* line) {
        bridge->SetText("Mara", line);
        bridge->CompleteText();
        loop.Step();
    };
    for (const char* line : lines) show(line);
    const std::uint64_t before = Host::GlyphAtlas::Shared().RasterizedCount();
    std::int64_t shown = 0;
    for (auto _ : state) {
        show(lines[shown % 3]);
        ++shown;
    }
    state.counters["rasterized/line"] =
        static_cast<double>(Host::GlyphAtlas::Shared().RasterizedCount() - before) / static_cast<double>(shown);
    state.counters["pages"] = Host::GlyphAtlas::Shared().PageCount();
    Content::SetView(nullptr);
}
BENCHMARK(BM_LinesShownAgainRasterizeNothing)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace
