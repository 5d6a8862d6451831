// A typewriter frame on screen: the in-game layer over a headless frame while a long line types
// out (a colour-only change of the text widget each frame, its canvas update and the render),
// against the bare text mesh taking the same typewriter forms of the line and drawing them. The
// frame should allocate nothing. The line carries colour tags only: the typewriter's hidden tail
// keeps no tags, so a bold or sized word is laid out again as the typing enters and leaves it.
// A line shown again rasterizes no glyph (glyphs rendered per line after the first showing).

#include <GLES3/gl3.h>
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

// A headless frame with the fonts loaded; null (the benchmark skipped) without a device.
std::unique_ptr<Host::RenderTestLoop> OpenFrame(benchmark::State& state) {
    auto loop = std::make_unique<Host::RenderTestLoop>(640, 360, Step);
    if (!loop->GetWindow()) {
        state.SkipWithError("no GLES 3 device");
        return nullptr;
    }
    Host::Fonts::EnsureLoaded();
    return loop;
}

// The in-game layer with its bridge installed and the box shown.
struct LayerOnScreen {
    UI::GameUILayer layer = UI::GameUILayer::Create({1280, 720});
    std::shared_ptr<UI::GameUIBridge> bridge = UI::GameUIBridge::Create();
    LayerOnScreen() { bridge->SetBoxVisible(true); }
    ~LayerOnScreen() { Content::SetView(nullptr); }
};

// 12 000 visible characters: two minutes of typing at 100 a second, longer than any run here.
std::string LongLine() {
    std::string line;
    while (line.size() < 12000)
        line += "The lamp still holds a little oil, and the <color=#FFC040>beam</color> sweeps the water. ";
    return line;
}

void BM_TypewriterFrameInTheLayer(benchmark::State& state) {
    auto loop = OpenFrame(state);
    if (!loop) return;
    LayerOnScreen screen;
    screen.bridge->SetText("Mara", LongLine());
    for (int i = 0; i < 30; ++i) loop->Step(); // the glyphs of the line are in the atlas
    Bench::AllocationScope scope;
    for (auto _ : state) {
        loop->Step();
        glFinish();
    }
    state.counters["allocs/frame"] = scope.PerIteration(state.iterations());
    state.counters["typing"] = screen.layer.textBox->IsTyping() ? 1 : 0;
}
BENCHMARK(BM_TypewriterFrameInTheLayer)->Iterations(600)->Unit(benchmark::kMicrosecond);

// The baseline: the same typewriter forms into a bare text mesh drawn by a camera.
void BM_TypewriterFrameBareTextMesh(benchmark::State& state) {
    auto loop = OpenFrame(state);
    if (!loop) return;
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
        loop->Step();
    };
    for (int i = 0; i < 30; ++i) frame();
    Bench::AllocationScope scope;
    for (auto _ : state) {
        frame();
        glFinish();
    }
    state.counters["allocs/frame"] = scope.PerIteration(state.iterations());
}
BENCHMARK(BM_TypewriterFrameBareTextMesh)->Iterations(600)->Unit(benchmark::kMicrosecond);

// Lines of the sample shown one after another, over and over: after the first round every glyph
// is in the atlas.
void BM_LinesShownAgainRasterizeNothing(benchmark::State& state) {
    auto loop = OpenFrame(state);
    if (!loop) return;
    LayerOnScreen screen;
    const char* lines[] = {"The last ferry of the season leaves the harbour before the fog rolls in.",
                           "You are the keeper's <b>grandchild</b>, aren't you? This came for you.",
                           "Only your name, in handwriting I have not seen for twenty years."};
    auto show = [&](const char* line) {
        screen.bridge->SetText("Mara", line);
        screen.bridge->CompleteText();
        loop->Step();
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
}
BENCHMARK(BM_LinesShownAgainRasterizeNothing)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace
