// A frame of 500 tinted sprites sharing one texture through the renderer (scene walk, culling,
// sorting, batching, vertex transform, one draw call), against a bare GL loop that transforms the
// same 500 quads into one preallocated vertex array and issues the same draw. Both wait for the
// GPU at the end of the frame, so the CPU times compare the work each side does per frame.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "host/core/GameObject.h"
#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/render/Renderer.h"
#include "host/window/RenderTestLoop.h"
#include "support/AllocationCounter.h"
#include "support/BareQuads.h"

namespace {

// Both benchmarks below read this count, so the sprites and the bare quads stay equal in number
// when it changes.
constexpr int Count = 500;
constexpr int Size = 256;

struct Placement {
    float x, y, z, scale, r, g, b;
};

// Derives each placement from its index alone, so the two benchmarks draw the same picture in each
// run. Positions fall in -120 to 119, inside the view's half extent of 128, and scales run from 1
// to 2. For i = 7: x = 259 % 240 - 120 = -101, y = 371 % 240 - 120 = 11, z = 0, scale = 1.5, and
// red and green are both 0.5.
std::vector<Placement> Placements() {
    std::vector<Placement> out;
    for (int i = 0; i < Count; ++i)
        out.push_back({static_cast<float>((i * 37) % 240 - 120), static_cast<float>((i * 53) % 240 - 120),
                       static_cast<float>(i % 7), 1.0f + static_cast<float>(i % 5) * 0.25f, (i % 3) / 2.0f,
                       (i % 5) / 4.0f, 1.0f});
    return out;
}

Host::TexturePtr MakeTexture() {
    auto t = Host::Texture::Create(8, 8, Host::TextureFormat::RGBA32, false);
    // Opaque white texels, so the colour on screen is the sprite's tint alone.
    std::vector<std::uint8_t> px(8 * 8 * 4, 255);
    t->LoadRawTextureData(px);
    return t;
}

void BM_Renderer500Sprites(benchmark::State& state) {
    Host::RenderTestLoop loop(Size, Size);
    if (!loop.GetWindow()) {
        // The benchmark has to return after this call: the measuring loop and the GL calls below
        // need the context.
        state.SkipWithError("no GLES 3 device");
        return;
    }
    auto cameraObject = Host::GameObject::Create("camera");
    cameraObject->SetLocalPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Host::Camera>();
    // Half of 256, the same half extent that the bare loop passes to its Ortho matrix.
    camera->SetOrthographicSize(Size / 2.0f);
    auto texture = MakeTexture();
    // One sprite and one material serve all objects, which is what lets them share a draw call.
    // The 8 by 8 rect goes with the bare loop's corners, which run from 0 to 8.
    auto sprite = Host::Sprite::Create(texture, {0, 0, 8, 8}, {0, 0}, 1);
    auto material = Host::Material::Create(Host::Shader::Find(Host::BuiltinShaders::Image));
    std::vector<Host::GameObject*> objects;
    for (const Placement& p : Placements()) {
        auto o = Host::GameObject::Create("sprite");
        o->SetLocalTransform({p.x, p.y, p.z}, {}, {p.scale, p.scale, 1});
        auto* r = o->AddComponent<Host::SpriteRenderer>();
        r->SetSprite(sprite);
        r->SetMaterial(material);
        r->SetColor({p.r, p.g, p.b, 1});
        // The timed loop uses these raw pointers after the local handle o is gone, so the objects
        // must stay alive without it until the benchmark ends.
        objects.push_back(o.get());
    }
    bool moving = state.range(0) != 0;
    for (int i = 0; i < 3; ++i) Host::Graphics::RenderFrame(); // upload, compile, grow buffers
    // Drains the GPU work of the warm-up frames, which would otherwise be charged to the first
    // measured one. The allocation scope opens after this for the same reason.
    glFinish();
    Bench::AllocationScope allocations;
    float t = 0;
    for (auto _ : state) {
        if (moving) {
            t += 0.01f;
            for (std::size_t i = 0; i < objects.size(); ++i) {
                Host::Vec3 p = objects[i]->GetLocalPosition();
                // The offset is added to last frame's position, so the offsets sum up over time.
                // With t advancing by 0.01 the sum is a slow wave of amplitude 0.1 / 0.01 = 10
                // units, which keeps a sprite within about 20 units of its start.
                objects[i]->SetLocalPosition({p.x, p.y + std::sin(t + static_cast<float>(i)) * 0.1f, p.z});
            }
        }
        Host::Graphics::RenderFrame();
        glFinish();
    }
    state.counters["allocs/frame"] = allocations.PerIteration(state.iterations());
    state.counters["drawcalls"] = camera->Queue().DrawCalls();
}
BENCHMARK(BM_Renderer500Sprites)->Arg(0)->Arg(1)->ArgName("moving");

void BM_BareGlLoop500Quads(benchmark::State& state) {
    Host::RenderTestLoop loop(Size, Size); // the same headless frame and context
    if (!loop.GetWindow()) {
        state.SkipWithError("no GLES 3 device");
        return;
    }
    // Declared after loop and so destroyed before it, while the GL context still exists.
    Bench::BareQuads bare(Count);
    auto& vertices = bare.vertices;
    auto& indices = bare.indices;
    GLuint tex;
    std::vector<std::uint8_t> px(8 * 8 * 4, 255);
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // The default minifying filter reads mipmaps. This 8 by 8 texture has level 0 alone, so
    // without this line it would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    Host::Mat4 viewProjection = Host::Mat4::Ortho(-Size / 2.0f, Size / 2.0f, -Size / 2.0f, Size / 2.0f, -1000, 1000);
    std::vector<Placement> placements = Placements();
    std::vector<Host::Mat4> matrices(Count);
    bool moving = state.range(0) != 0;
    float t = 0;
    for (auto _ : state) {
        if (moving) t += 0.01f;
        for (int i = 0; i < Count; ++i) {
            const Placement& p = placements[static_cast<std::size_t>(i)];
            // With moving off the offset is 0, but matrices, vertices and indices are still
            // rebuilt each frame, so the still case measures the full transform too.
            float dy = moving ? std::sin(t + static_cast<float>(i)) * 0.1f : 0;
            matrices[static_cast<std::size_t>(i)] = Host::Mat4::TRS({p.x, p.y + dy, p.z}, {}, {p.scale, p.scale, 1});
            const Host::Mat4& m = matrices[static_cast<std::size_t>(i)];
            // Bottom left, bottom right, top left, top right. The index pattern below depends on
            // this order.
            static constexpr float corners[4][2] = {{0, 0}, {8, 0}, {0, 8}, {8, 8}};
            for (int k = 0; k < 4; ++k) {
                Host::Vec3 w = m.MultiplyPoint({corners[k][0], corners[k][1], 0});
                // Dividing the corner by 8 gives texture coordinates of 0 or 1. The casts to bytes
                // truncate: a red of 0.5 becomes 127.5 and is stored as 127.
                vertices[static_cast<std::size_t>(i * 4 + k)] = Bench::BareVertexData{w.x, w.y, w.z, corners[k][0] / 8, corners[k][1] / 8,
                                                                 static_cast<std::uint8_t>(p.r * 255), static_cast<std::uint8_t>(p.g * 255),
                                                                 static_cast<std::uint8_t>(p.b * 255), 255, 1};
            }
            // Two triangles sharing the diagonal from corner 1 to corner 2, both wound clockwise
            // with y up.
            static constexpr std::uint32_t quad[6] = {0, 2, 1, 2, 3, 1};
            // Each quad owns four vertices, so its indices start at i * 4: quad 2 gets 8, 10, 9,
            // 10, 11, 9.
            for (int k = 0; k < 6; ++k) indices[static_cast<std::size_t>(i * 6 + k)] = static_cast<std::uint32_t>(i * 4) + quad[k];
        }
        bare.Begin(viewProjection.m);
        bare.Draw(0, Count);
        glFinish();
    }
    glDeleteTextures(1, &tex);
}
BENCHMARK(BM_BareGlLoop500Quads)->Arg(0)->Arg(1)->ArgName("moving");

} // namespace
