#pragma once

#include <vector>

#include "host/render/Camera.h"
#include "host/render/Renderer.h"
#include "host/ui/Layout.h"
#include "host/ui/RectTransform.h"

namespace Host::UI {

class Canvas;

// Something a canvas draws in its rectangle: a renderer whose geometry is rebuilt when its
// rectangle or content changes. Its colour is its own (an image's vertex colour, a text's base
// colour); the tint (a button's state colour) and the alpha of enclosing canvas groups multiply
// into it as the renderer colour. A raycast target is what pointer events can hit.
class Graphic : public Renderer, public ILayoutElement {
public:
    Color GetColor() const { return color; }
    void SetColor(Color value);
    // The state colour a selectable sets (white: none).
    Color GetTint() const { return tint; }
    void SetTint(Color value);

    bool IsRaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool value) { raycastTarget = value; }
    // Whether a screen point hits this graphic as the camera sees it: inside its rectangle and
    // inside any clipping viewport. Subclasses may narrow it.
    virtual bool Raycast(Vec2 screenPoint, const Camera* eventCamera) const;

    RectTransform* GetRectTransform() const { return RectTransform::Of(GetGameObject()); }
    // The nearest canvas above (or on) the object; null outside a canvas.
    Canvas* GetCanvas() const;

    // The geometry must be built again (content changed).
    void SetVerticesDirty() { verticesDirty = true; }
    // The preferred size changed: the layout around it is redone.
    void SetLayoutDirty();
    // Brings the geometry up to date (the canvas does it before drawing).
    virtual void UpdateGeometry();

    Bounds GetBounds() const override;
    bool Geometry(DrawGeometry& out, TextureRef& mainTexture) const override;

    // Set by the canvas each frame: the alpha of the enclosing canvas groups.
    void SetInheritedAlpha(float alpha);
    // What decides batching besides the material: the texture drawn (null: unique, never shared).
    virtual const void* BatchTexture() const { return MainTexture().texture.get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Fills the geometry buffers in the rectangle's local space.
    virtual void OnPopulateMesh() = 0;
    // Quad helper for subclasses: corners (x0, y0)-(x1, y1), texture corners, one colour.
    void AddQuad(float x0, float y0, float x1, float y1, Vec2 uv0, Vec2 uv1, Color c);
    // The texture the geometry samples (null: white).
    virtual TextureRef MainTexture() const { return {}; }
    // A colour-only change: subclasses rewrite their colours without rebuilding.
    virtual void OnColorChanged() { SetVerticesDirty(); }

    void EnsureUpToDate() const;

    std::vector<Vec3> positions;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;
    Bounds localBounds;

private:
    void ApplyRendererColor();

    Color color{1, 1, 1, 1};
    Color tint{1, 1, 1, 1};
    float inheritedAlpha = 1;
    bool raycastTarget = true;
    bool verticesDirty = true;
    Rect builtRect{0, 0, -1, -1};
};

} // namespace Host::UI
