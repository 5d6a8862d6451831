/*
 * Keeps a text, its settings and its rectangle, and turns them into one mesh per atlas page with
 * as little work as each change allows. The setters raise flags or refresh the character colours;
 * Update then works down from layout to meshes to vertex colours, and redoing one stage brings on
 * those below it. Methods that hand out or draw the layout or meshes call Update first. Each batch
 * remembers its page's generation, so a changed page leads to new quads without a new layout.
 */
#include "TextMesh.h"

#include "Font.h"
#include "host/render/Graphics.h"
#include "host/render/Shader.h"

namespace Host {

namespace {

// Atlas pages hold coverage only: the colour is the vertex colour's.
constexpr const char* TextFragment = R"(
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
out vec4 o_color;
void main() {
    o_color = vec4(v_color.rgb, v_color.a * texture(_MainTex, v_uv).a);
}
)";

// Whether two character sequences lay out alike (they may differ in colour only).
bool SameShape(const std::vector<StyledChar>& a, const std::vector<StyledChar>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto &x = a[i], &y = b[i];
        // These are the fields that Shape groups runs by and LayoutAt scales by. A new style field
        // that moves glyphs has to be compared here too, or a stale layout would be kept.
        if (x.codePoint != y.codePoint || x.style.size != y.style.size || x.style.bold != y.style.bold ||
            x.style.italic != y.style.italic) {
            return false;
        }
    }
    return true;
}

} // namespace

void TextMesh::RegisterShader() {
    if (Shader::Find(ShaderName)) return;
    ShaderProperty mainTex;
    mainTex.name = "_MainTex";
    mainTex.type = PropertyType::Texture;
    ShaderProperty color;
    color.name = "_Color";
    color.type = PropertyType::Color;
    color.defaultValue = {1, 1, 1, 1};
    auto intProp = [](const char* name, float value) {
        ShaderProperty p;
        p.name = name;
        p.type = PropertyType::Int;
        p.defaultValue = {value, 0, 0, 0};
        return p;
    };
    Shader::Register({ShaderName, BuiltinShaders::CommonVertexSource(), TextFragment, {},
                      {mainTex, color, intProp("_SrcBlend", 5), intProp("_DstBlend", 10), intProp("_BlendOp", 0)}});
}

// The atlas is held by pointer and must outlive this object. Registering here lets BuildMeshes
// find the shader by name.
TextMesh::TextMesh(GlyphAtlas& atlasToUse) : atlas(&atlasToUse) { RegisterShader(); }

void TextMesh::SetText(std::string_view value) {
    if (value == text) return;
    text.assign(value);
    RecolorOrRelayout();
}

void TextMesh::RecolorOrRelayout() {
    // The next Update reads the text again anyway and refills the colours from the new layout.
    if (layoutDirty) return;
    // Read with the size the layout settled on, so a best-fit text compares like with like.
    TextStyle base = settings.style;
    base.size = settings.bestFit ? layout.FontSize() : settings.style.size;
    ReadTaggedText(text, base, settings.richText, scratch);
    // The same shape at the settled size means a best-fit search would end at that size again, so
    // the layout can stay.
    if (SameShape(scratch, layout.Chars())) {
        charColors.resize(scratch.size());
        for (std::size_t i = 0; i < scratch.size(); ++i) charColors[i] = scratch[i].style.color;
        colorsDirty = true;
    } else {
        layoutDirty = true;
    }
}

void TextMesh::SetSettings(const TextSettings& value) {
    const bool colorOnly = value.style.color != settings.style.color;
    // With the old colour put in, the style's own comparison covers everything but colour.
    TextSettings withOldColor = value;
    withOldColor.style.color = settings.style.color;
    const bool shapeChanged = !(withOldColor.style == settings.style) || value.alignment != settings.alignment ||
                              value.richText != settings.richText || value.wrap != settings.wrap ||
                              value.bestFit != settings.bestFit || value.minSize != settings.minSize ||
                              value.maxSize != settings.maxSize || value.lineSpacing != settings.lineSpacing;
    // Stored before the branches below, because RecolorOrRelayout reads the stored settings.
    settings = value;
    if (shapeChanged) layoutDirty = true;
    else if (colorOnly) RecolorOrRelayout(); // a new base colour reaches only untagged characters
}

void TextMesh::SetRect(const Rect& value) {
    if (value == rect) return;
    rect = value;
    layoutDirty = true;
}

const TextLayout& TextMesh::Layout() {
    Update();
    return layout;
}

bool TextMesh::AtlasChanged() const {
    for (const auto& batch : batches) {
        // The count is tested first so that no generation is asked of a page that is gone. A
        // different generation means the texture coordinates in the mesh may no longer match the
        // page.
        if (batch.page >= atlas->PageCount() || atlas->PageGeneration(batch.page) != batch.generation) return true;
    }
    return false;
}

void TextMesh::Update() {
    if (layoutDirty) {
        // When nothing can be laid out, the characters and glyphs are empty and the mesh step ends
        // with no batches.
        layout.Layout(text, settings, rect);
        charColors.resize(layout.Chars().size());
        for (std::size_t i = 0; i < charColors.size(); ++i) charColors[i] = layout.Chars()[i].style.color;
        layoutDirty = false;
        meshDirty = true;
    }
    if (!meshDirty && AtlasChanged()) meshDirty = true;
    if (meshDirty) {
        // This writes the colours as well, so both flags are cleared after it.
        BuildMeshes();
        meshDirty = false;
        colorsDirty = false;
    } else if (colorsDirty) {
        WriteColors();
        colorsDirty = false;
    }
}

void TextMesh::BuildMeshes() {
    struct Building {
        std::vector<Vec3> vertices;
        std::vector<Vec2> uv;
        std::vector<std::uint32_t> triangles;
        std::vector<int> quadChars;
    };
    std::vector<Building> pages(static_cast<std::size_t>(atlas->PageCount()));
    for (const auto& laid : layout.Glyphs()) {
        const AtlasGlyph* found = atlas->Get(*laid.font, laid.key);
        if (!found || found->page < 0) continue;
        const AtlasGlyph glyph = *found; // a later lookup may clear its page
        // The lookup above may have added a page since the list was sized.
        if (static_cast<std::size_t>(glyph.page) >= pages.size()) pages.resize(static_cast<std::size_t>(glyph.page) + 1);
        auto& b = pages[static_cast<std::size_t>(glyph.page)];
        // The image's offsets and size are in rendered pixels, so scale applies to them but not to
        // the pen. A pen at (10, 20) with left 1, top 8, width 6, height 10 and scale 2 gives x
        // from 12 to 24 and y from 16 to 36.
        const float x0 = laid.x + static_cast<float>(glyph.left) * laid.scale;
        const float y1 = laid.y + static_cast<float>(glyph.top) * laid.scale;
        const float x1 = x0 + static_cast<float>(glyph.width) * laid.scale;
        const float y0 = y1 - static_cast<float>(glyph.height) * laid.scale;
        // Read before the corners are added: a page's second quad has base 4, and its triangles
        // are 4, 6, 5 and 5, 6, 7.
        const auto base = static_cast<std::uint32_t>(b.vertices.size());
        // Bottom left, bottom right, top left, top right. The texture coordinates must keep this
        // order, and the triangles run clockwise with y up.
        b.vertices.insert(b.vertices.end(), {{x0, y0, 0}, {x1, y0, 0}, {x0, y1, 0}, {x1, y1, 0}});
        b.uv.insert(b.uv.end(), {{glyph.uvMin.x, glyph.uvMin.y}, {glyph.uvMax.x, glyph.uvMin.y},
                                 {glyph.uvMin.x, glyph.uvMax.y}, {glyph.uvMax.x, glyph.uvMax.y}});
        b.triangles.insert(b.triangles.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
        b.quadChars.push_back(laid.charIndex);
    }
    std::vector<Batch> previous = std::move(batches);
    batches.clear();
    for (std::size_t page = 0; page < pages.size(); ++page) {
        auto& b = pages[page];
        if (b.vertices.empty()) continue;
        Batch batch;
        batch.page = static_cast<int>(page);
        batch.generation = atlas->PageGeneration(batch.page);
        // Reuse the mesh and material this page had, so renderers holding them stay valid.
        for (auto& old : previous) {
            // Moving the pointers out leaves the old batch without them, so the loop after this
            // one destroys only what was not reused.
            if (old.page == batch.page && old.mesh) {
                batch.mesh = std::move(old.mesh);
                batch.material = std::move(old.material);
            }
        }
        if (!batch.mesh) batch.mesh = Mesh::Create();
        if (!batch.material) {
            batch.material = Material::Create(Shader::Find(ShaderName));
            batch.material->SetMainTexture(atlas->PageTexture(batch.page));
        }
        batch.mesh->SetVertices(std::move(b.vertices));
        batch.mesh->SetUV(std::move(b.uv));
        batch.mesh->SetTriangles(std::move(b.triangles));
        batch.quadChars = std::move(b.quadChars);
        batches.push_back(std::move(batch));
    }
    for (auto& old : previous) {
        if (old.mesh) Mesh::Destroy(old.mesh);
        if (old.material) Material::Destroy(old.material);
    }
    WriteColors();
}

void TextMesh::WriteColors() {
    // In place: a typewriter rewrites colours every frame without new storage.
    for (auto& batch : batches) {
        std::vector<Color>& colors = batch.mesh->EditColors();
        // Four vertices per quad, in the order the quads were built. For "a b" with both letters
        // on one page, quadChars is 0 and 2, so colours 4 to 7 come from character 2.
        colors.resize(batch.quadChars.size() * 4);
        std::size_t at = 0;
        for (int c : batch.quadChars) {
            const Color color = static_cast<std::size_t>(c) < charColors.size() ? charColors[static_cast<std::size_t>(c)] : Color{1, 1, 1, 1};
            for (int k = 0; k < 4; ++k) colors[at++] = color;
        }
    }
}

Bounds TextMesh::GetBounds() {
    Update();
    Bounds bounds;
    for (const auto& batch : batches) {
        const Bounds& b = batch.mesh->GetBounds();
        if (b.IsEmpty()) continue;
        bounds.Encapsulate(b.min);
        bounds.Encapsulate(b.max);
    }
    return bounds;
}

void TextMesh::PrepareDraw() {
    Update();
    // Has to follow Update, which may have asked the atlas for new glyphs.
    atlas->Apply();
}

void TextMesh::Draw(const Mat4& matrix, int layer, Camera* camera) {
    PrepareDraw();
    for (const auto& batch : batches) Graphics::DrawMesh(batch.mesh, matrix, batch.material, layer, camera);
}

} // namespace Host
