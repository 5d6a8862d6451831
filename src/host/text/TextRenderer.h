#pragma once

#include <memory>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/render/Renderer.h"
#include "host/text/TextMesh.h"

namespace Host {

class GameObject;

// Draws one atlas page of a text mesh (a renderer the cameras collect like any other).
class TextPageRenderer : public Renderer {
public:
    void SetMesh(MeshPtr value) { mesh = std::move(value); }
    const MeshPtr& GetMesh() const { return mesh; }
    Bounds GetBounds() const override;
    bool Geometry(DrawGeometry& out, TextureRef& mainTexture) const override;

private:
    MeshPtr mesh;
};

// A text mesh at its object's place, drawn by every camera that draws the object's render layer
// while the renderer is enabled and its object active. The mesh's units (pixels of font size) are
// scaled by the units per pixel into the object's space, as a scene text mesh's character size
// does: the glyph pages hang on a child object of that scale.
class TextRenderer : public Component {
public:
    // Ten pixels of font size to one unit of the object's space.
    static constexpr float DefaultUnitsPerPixel = 0.1f;
    static constexpr const char* GlyphsObjectName = "Glyphs";

    TextMesh& Mesh() { return mesh; }
    float GetUnitsPerPixel() const { return unitsPerPixel; }
    void SetUnitsPerPixel(float value) { unitsPerPixel = value; }
    // The matrix the glyph quads are drawn with.
    Mat4 DrawMatrix() const;
    // World bounds of the glyph quads (empty without any).
    Bounds GetBounds();
    // Brings the layout and the page renderers up to date (done every frame before rendering).
    void Refresh();

protected:
    void LateUpdate() override { Refresh(); }
    void OnDestroy() override;

private:
    TextMesh mesh;
    float unitsPerPixel = DefaultUnitsPerPixel;
    std::shared_ptr<GameObject> glyphs;
    std::vector<TextPageRenderer*> pages;
};

} // namespace Host
