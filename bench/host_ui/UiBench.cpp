// A canvas frame in the steady state: input and events, layout of nothing dirty, geometry checks,
// drawing. Shows that it allocates nothing per frame, also while a typewriter recolours a text and
// a button changes its tint; the baseline is a bare GLES loop drawing the same number of quads.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <string>

#include "host/core/Input.h"
#include "host/text/GlyphAtlas.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/LayoutGroup.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "host/window/RenderTestLoop.h"
#include "support/AllocationCounter.h"
#include "support/BareQuads.h"

namespace {

using namespace Host::UI;

constexpr int Width = 320, Height = 180, Buttons = 40;
// Must stay ASCII: Typed cuts it at any byte, which would split a longer UTF-8 sequence.
const char* const Line = "The lantern swung as she climbed the last stair, and the door at the top was open.";

// Handles into the scene that Build makes. They own nothing and are valid as long as the scene's
// objects live.
struct Ui {
    Host::Camera* camera = nullptr;
    Text* typing = nullptr;
    Button* first = nullptr;
};

Ui Build() {
    Ui ui;
    auto cameraObject = Host::GameObject::Create("UICamera");
    cameraObject->SetLocalPosition({0, 0, -10});
    ui.camera = cameraObject->AddComponent<Host::Camera>();
    ui.camera->SetOrthographicSize(Height / 2.0f);
    // Bit 5 matches the layer set on the canvas root below. The two must change together, or the
    // camera would pass the canvas over.
    ui.camera->SetCullingMask(1u << 5);
    auto* root = RectTransform::Create("Canvas");
    root->GetGameObject()->SetLayer(5);
    root->GetGameObject()->AddComponent<Canvas>()->SetWorldCamera(ui.camera);
    root->GetGameObject()->AddComponent<GraphicRaycaster>();
    Host::GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    // A grid of buttons with labels in a vertical list of rows.
    auto* list = RectTransform::Create("List", root);
    list->Stretch(4, 60, 4, 4);
    list->GetGameObject()->AddComponent<VerticalLayoutGroup>()->spacing = 2;
    // Five rows of eight. The count should stay a multiple of 8, since the division drops the
    // remainder: 42 would still build 40 buttons.
    for (int r = 0; r < Buttons / 8; ++r) {
        auto* row = RectTransform::Create("Row", list);
        row->GetGameObject()->AddComponent<HorizontalLayoutGroup>()->spacing = 2;
        for (int c = 0; c < 8; ++c) {
            auto* b = RectTransform::Create("Button", row);
            b->GetGameObject()->AddComponent<Image>()->SetColor({0.2f, 0.3f, 0.5f, 1});
            auto* button = b->GetGameObject()->AddComponent<Button>();
            // Keeps the first button made, whose tint the benchmark changes.
            if (!ui.first) ui.first = button;
            auto* label = RectTransform::Create("Label", b)->GetGameObject()->AddComponent<Text>();
            label->GetRectTransform()->Stretch();
            label->SetFontSize(10);
            label->SetAlignment(Host::TextAnchor::MiddleCenter);
            // Numbers run on across rows: row 2, column 3 is "Choice 19".
            label->SetText("Choice " + std::to_string(r * 8 + c));
        }
    }
    auto* box = RectTransform::Create("TextBox", root);
    // Anchored along the bottom edge, 8 narrower than the canvas, from 4 up to 56. That ends just
    // short of the 60 kept free by the list.
    box->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 4}, {-8, 52});
    box->GetGameObject()->AddComponent<Image>()->SetColor({0, 0, 0, 0.6f});
    ui.typing = RectTransform::Create("Line", box)->GetGameObject()->AddComponent<Text>();
    ui.typing->GetRectTransform()->Stretch(6, 4, 6, 4);
    ui.typing->SetFontSize(12);
    ui.typing->SetText(Line);
    return ui;
}

// The line typed up to n characters: the rest transparent, so nothing moves.
void Typed(std::string& out, int n) {
    // Assigning and appending reuse the string's capacity. The result has 132 characters whatever
    // n is (82 of text, 50 of tags), so the 256 the caller reserves are enough and no call
    // allocates.
    out.assign("<color=#FFFFFFFF>");
    // n must lie between 0 and the length of the line. At 3, "The" is opaque and the rest has
    // alpha 00; at either end one of the two coloured spans is empty.
    out.append(Line, static_cast<std::size_t>(n));
    out.append("</color><color=#FFFFFF00>");
    out.append(Line + n);
    out.append("</color>");
}

void BM_CanvasFrame(benchmark::State& state) {
    Host::RenderTestLoop loop(Width, Height);
    if (!loop.GetWindow()) {
        state.SkipWithError("no GLES 3 device");
        return;
    }
    Ui ui = Build();
    bool changing = state.range(0) != 0;
    const int length = static_cast<int>(std::char_traits<char>::length(Line));
    std::string typed;
    typed.reserve(256);
    // The line has 82 characters, so i runs to 84: lengths 0 to 82 once, then 0 and 1 again, which
    // takes the warm-up past the wrap as well.
    for (int i = 0; i <= length + 2; ++i) { // lay out, shape, rasterize, grow buffers, reach every text length
        Typed(typed, i % (length + 1));
        if (changing) ui.typing->SetText(typed);
        loop.Step();
    }
    glFinish();
    Bench::AllocationScope allocations;
    int n = 0;
    for (auto _ : state) {
        if (changing) {
            // Counts 1 to 82 and then returns to 0, the same lengths that the warm-up has already
            // laid out.
            n = (n + 1) % (length + 1);
            Typed(typed, n);
            ui.typing->SetText(typed);
            // Alternates two tints by parity. At the wrap 82 is followed by 0, both even, so the
            // tint stays the same for that one frame.
            ui.first->GetTargetGraphic()->SetTint(n % 2 ? Host::Color{0.8f, 0.8f, 0.8f, 1} : Host::Color{1, 1, 1, 1});
            // Queued ahead of the step so that this frame's input has a pointer move to handle,
            // one unit further right each time.
            Host::Input::QueuePointerMove({static_cast<float>(n), 100});
        }
        loop.Step();
        glFinish();
    }
    state.counters["allocs/frame"] = allocations.PerIteration(state.iterations());
    state.counters["drawcalls"] = ui.camera->Queue().DrawCalls();
    state.counters["items"] = static_cast<double>(ui.camera->Queue().Items().size());
}
BENCHMARK(BM_CanvasFrame)->Arg(0)->Arg(1)->ArgName("typing");

// The same number of quads as the canvas draws, from a prepared vertex array.
void BM_BareGlQuads(benchmark::State& state) {
    Host::RenderTestLoop loop(Width, Height);
    if (!loop.GetWindow()) {
        state.SkipWithError("no GLES 3 device");
        return;
    }
    const std::size_t quads = static_cast<std::size_t>(state.range(0));
    Bench::BareQuads bare(quads);
    // Unlike the sprite baseline, the arrays are filled once before the loop, so the timed part is
    // the submission and the wait for the GPU.
    for (std::size_t i = 0; i < quads; ++i) {
        // Forty columns 8 units apart fill the width of 320 from the lower left corner. Quad 45 is
        // column 5, row 1: x = -120, y = -82. 800 quads make 20 rows and stay inside the view.
        float x = static_cast<float>(i % 40) * 8 - 160, y = static_cast<float>(i / 40) * 8 - 90;
        // The corner number doubles as the texture coordinate: its low bit is u and its high bit
        // v, so corner 2 is (0, 1).
        const float corners[4][2] = {{x, y}, {x + 6, y}, {x, y + 6}, {x + 6, y + 6}};
        for (int c = 0; c < 4; ++c)
            bare.vertices[i * 4 + static_cast<std::size_t>(c)] = {corners[c][0], corners[c][1], 0, static_cast<float>(c & 1),
                                                                  static_cast<float>(c >> 1), 255, 255, 255, 255, 1};
        static constexpr std::uint32_t quad[6] = {0, 2, 1, 2, 3, 1};
        for (int c = 0; c < 6; ++c) bare.indices[i * 6 + static_cast<std::size_t>(c)] = static_cast<std::uint32_t>(i * 4) + quad[c];
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    std::uint8_t white[4] = {255, 255, 255, 255};
    // A 1 by 1 texture is complete with level 0 alone, so it can be sampled without setting a
    // minifying filter.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    Host::Mat4 viewProjection = Host::Mat4::Ortho(-Width / 2.0f, Width / 2.0f, -Height / 2.0f, Height / 2.0f, -1000, 1000);
    for (auto _ : state) {
        bare.Begin(viewProjection.m);
        bare.Draw(0, quads);
        glFinish();
    }
    glDeleteTextures(1, &texture);
}
// About what the canvas frame draws: 41 panels and buttons plus some 700 glyphs.
BENCHMARK(BM_BareGlQuads)->Arg(800);

} // namespace
