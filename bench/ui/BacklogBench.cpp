// The backlog panel and the dynamic image against plain work on the same bytes:
//   - a scrolled frame of a 10 000-line backlog against one of 100 lines (no allocation either);
//   - opening a 500 KB backlog with 10 000 tags (strip and split) against copying its bytes;
//   - enabling a dynamic image against decoding the same PNG with libpng alone.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/core/Loop.h"
#include "host/render/Image.h"
#include "host/text/Font.h"
#include "host/ui/ScrollRect.h"
#include "support/AllocationCounter.h"
#include "ui/BacklogUI.h"
#include "ui/DynamicImage.h"
#include "ui/GameUILayer.h"

using namespace Quillora::Player::UI;

namespace {

// About 500 KB of story lines, 10 000 of them with a bold or colour tag pair.
const std::string& BigBacklog() {
    static const std::string text = [] {
        std::string t;
        for (int i = 0; t.size() < 500 * 1024; ++i) {
            t += "Mara: ";
            t += i % 2 ? "<b>Only your name</b>" : "<color=#ffcc00>Only your name</color>";
            t += ", in handwriting I have not seen for twenty years, line " + std::to_string(i) + ".\n";
        }
        return t;
    }();
    return text;
}

std::string Lines(int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += "A line of the backlog, number " + std::to_string(i) + "\n";
    return t;
}

// One frame of the layer's backlog, scrolled a little further each time (wrapping around).
void ScrollFrame(benchmark::State& state) {
    Host::Fonts::EnsureLoaded();
    Host::Loop::Reset();
    Host::Screen::SetSize(1280, 720);
    GameUILayer layer = GameUILayer::Create({1280, 720});
    layer.panels.backlog->SetVisible(true);
    layer.panels.backlog->SetText(Lines(static_cast<int>(state.range(0))));
    for (int i = 0; i < 3; ++i) Host::Loop::RunFrame(1.0f / 30);
    auto* scroll = layer.panels.backlogScroll;
    scroll->inertia = false;
    float position = 0;
    for (int i = 0; i < 30; ++i) Host::Loop::RunFrame(1.0f / 30); // every item made
    Bench::AllocationScope scope;
    for (auto _ : state) {
        position += 0.0007f;
        if (position > 1) position = 0;
        scroll->SetVerticalNormalizedPosition(position);
        Host::Loop::RunFrame(1.0f / 30);
    }
    state.counters["allocs/frame"] = scope.PerIteration(state.iterations());
    layer.object->DestroyImmediate();
    Host::Loop::Reset();
}
BENCHMARK(ScrollFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Stripping and splitting the big backlog, into reused buffers as the list keeps them.
void OpenBigBacklog(benchmark::State& state) {
    const std::string& text = BigBacklog();
    std::string stripped;
    std::vector<std::string_view> lines;
    for (auto _ : state) {
        BacklogUI::StripTags(text, stripped);
        DynamicVScrollText::SplitLines(stripped, 60, lines);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(OpenBigBacklog)->Unit(benchmark::kMicrosecond);

// The baseline: a plain loop copying the same bytes.
void CopyBigBacklog(benchmark::State& state) {
    const std::string& text = BigBacklog();
    std::string copy(text.size(), '\0');
    for (auto _ : state) {
        for (std::size_t i = 0; i < text.size(); ++i) copy[i] = text[i];
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(CopyBigBacklog)->Unit(benchmark::kMicrosecond);

// A 512 x 512 picture as a PNG in a built-in folder.
const std::string& PictureFolder() {
    static const std::string folder = [] {
        auto dir = std::filesystem::temp_directory_path() / "quillora-bench-dynamic-image";
        std::filesystem::create_directories(dir);
        Host::Image picture{512, 512, std::vector<std::uint8_t>(512 * 512 * 4)};
        for (std::size_t i = 0; i < picture.rgba.size(); ++i)
            picture.rgba[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 9));
        picture.WritePng((dir / "picture.png").string());
        return dir.string();
    }();
    return folder;
}

void EnableDynamicImage(benchmark::State& state) {
    DynamicImage::SetBuiltInFolder(PictureFolder());
    auto object = Host::GameObject::Create("Picture");
    auto* image = object->AddComponent<DynamicImage>();
    image->_path = "picture.png";
    for (auto _ : state) {
        object->SetActive(false);
        object->SetActive(true);
        benchmark::DoNotOptimize(image->Texture().get());
    }
    object->DestroyImmediate();
    Host::Loop::Reset();
}
BENCHMARK(EnableDynamicImage)->Unit(benchmark::kMillisecond);

// The baseline: reading the same file and decoding it with libpng's simplified reader.
void DecodeWithLibpng(benchmark::State& state) {
    const std::string path = PictureFolder() + "/picture.png";
    std::vector<std::uint8_t> out(512 * 512 * 4);
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        png_image png;
        std::memset(&png, 0, sizeof png);
        png.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&png, bytes.data(), bytes.size());
        png.format = PNG_FORMAT_RGBA;
        png_image_finish_read(&png, nullptr, out.data(), 0, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(DecodeWithLibpng)->Unit(benchmark::kMillisecond);

} // namespace
