#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Math.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/text/GlyphAtlas.h"
#include "host/text/TextLayout.h"

namespace Host {

class Camera;

// A laid-out text as meshes of glyph quads, one mesh and material per atlas page it uses, drawn
// through the render queue with the text shader (vertex colour times the glyph's coverage). The
// layout is redone only when something that moves glyphs changes: a new text that differs only in
// colour (a typewriter's transparent tail) keeps the shaped glyphs and rewrites vertex colours.
class TextMesh {
public:
    static constexpr const char* ShaderName = "Host/Text";

    explicit TextMesh(GlyphAtlas& atlas = GlyphAtlas::Shared());

    void SetText(std::string_view text);
    const std::string& Text() const { return text; }
    void SetSettings(const TextSettings& settings);
    const TextSettings& Settings() const { return settings; }
    // The rectangle the text is laid out in, in the mesh's local units (one unit a pixel of size).
    void SetRect(const Rect& rect);
    const Rect& GetRect() const { return rect; }

    // Brings layout and meshes up to date (Draw does it too).
    void Update();
    const TextLayout& Layout();
    // Brings layout, meshes and the atlas's pages on the device up to date for drawing.
    void PrepareDraw();
    // Queues the text's meshes for this frame's renders.
    void Draw(const Mat4& matrix, int layer, Camera* camera = nullptr);

    struct Batch {
        int page = 0;
        std::uint32_t generation = 0;
        MeshPtr mesh;
        MaterialPtr material;
        std::vector<int> quadChars; // the character of each quad, for colour rewrites
    };
    const std::vector<Batch>& Batches() { Update(); return batches; }
    // Local bounds of the glyph quads (empty without any).
    Bounds GetBounds();

    // Registers the text shader (done by the first text mesh).
    static void RegisterShader();

private:
    void RecolorOrRelayout();
    void BuildMeshes();
    void WriteColors();
    bool AtlasChanged() const;

    GlyphAtlas* atlas;
    std::string text;
    TextSettings settings;
    Rect rect{0, 0, 0, 0};
    TextLayout layout;
    std::vector<StyledChar> scratch;
    std::vector<Color> charColors;
    std::vector<Batch> batches;
    bool layoutDirty = true;
    bool meshDirty = true;
    bool colorsDirty = false;
};

} // namespace Host
