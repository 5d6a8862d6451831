#pragma once

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/text/TextMesh.h"

namespace Host {

// Draws a text mesh at its object's place, every frame while it is enabled and its object is
// active, for every camera that draws the object's render layer. The mesh's units (pixels of font
// size) are scaled by the units per pixel into the object's space, as a scene text mesh's
// character size does.
class TextRenderer : public Component {
public:
    // Ten pixels of font size to one unit of the object's space.
    static constexpr float DefaultUnitsPerPixel = 0.1f;

    TextMesh& Mesh() { return mesh; }
    float GetUnitsPerPixel() const { return unitsPerPixel; }
    void SetUnitsPerPixel(float value) { unitsPerPixel = value; }
    // The matrix the glyph quads are drawn with.
    Mat4 DrawMatrix() const;
    // World bounds of the glyph quads (empty without any).
    Bounds GetBounds();

protected:
    void LateUpdate() override;

private:
    TextMesh mesh;
    float unitsPerPixel = DefaultUnitsPerPixel;
};

} // namespace Host
