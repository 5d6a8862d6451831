#pragma once

#include <memory>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/Sprite.h"

namespace Host {

// Geometry a renderer hands to the draw queue: local vertices, optional uv and colours, indices.
struct DrawGeometry {
    const Vec3* positions = nullptr;
    const Vec2* uv = nullptr;
    const Color* colors = nullptr;
    std::size_t vertexCount = 0;
    const std::uint32_t* indices = nullptr;
    std::size_t indexCount = 0;
};

// Something the cameras draw: a component on a scene object, drawn while it is enabled and its
// object is active, by every camera whose culling mask has the object's render layer. Without a
// material it draws with the built-in sprite shader.
class Renderer : public Component {
public:
    const MaterialPtr& GetMaterial() const { return material; }
    void SetMaterial(MaterialPtr value) { material = std::move(value); }

    // The colour multiplied into every vertex (the tint).
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }

    // World-space bounds of what it draws (empty when it draws nothing).
    virtual Bounds GetBounds() const = 0;
    // What to draw now; false draws nothing. mainTexture, when set, replaces "_MainTex".
    virtual bool Geometry(DrawGeometry& out, TextureRef& mainTexture) const = 0;
    // A renderer may draw in several parts (a text whose glyphs sit on two atlas pages): each
    // part is one item of the draw queue, the parts drawn in order.
    virtual std::size_t PartCount() const { return 1; }
    virtual bool PartGeometry(std::size_t part, DrawGeometry& out, TextureRef& mainTexture) const {
        return part == 0 && Geometry(out, mainTexture);
    }

    // A rectangle of the world's x/y plane outside which nothing of this renderer is drawn (a
    // scrolling viewport); none by default.
    void SetClipRect(const Rect& worldRect) { clipRect = worldRect, clipped = true; }
    void ClearClipRect() { clipped = false; }
    bool HasClipRect() const { return clipped; }
    const Rect& GetClipRect() const { return clipRect; }

    // Among draws at the same view depth, lower ranks draw first (then hierarchy order). A UI
    // canvas ranks graphics that overlap nothing of another look together, so they batch.
    std::uint32_t GetDrawRank() const { return drawRank; }
    void SetDrawRank(std::uint32_t value) { drawRank = value; }

protected:
    // World bounds of local bounds through the object's world matrix.
    Bounds WorldBounds(const Bounds& local) const;

private:
    MaterialPtr material;
    Color color{1, 1, 1, 1};
    Rect clipRect;
    bool clipped = false;
    std::uint32_t drawRank = 0;
};

// Draws a sprite.
class SpriteRenderer : public Renderer {
public:
    const SpritePtr& GetSprite() const { return sprite; }
    void SetSprite(SpritePtr value);

    Bounds GetBounds() const override;
    bool Geometry(DrawGeometry& out, TextureRef& mainTexture) const override;

private:
    SpritePtr sprite;
    Vec3 corners[4];
    Vec2 uvs[4];
};

// Draws a mesh.
class MeshRenderer : public Renderer {
public:
    const MeshPtr& GetMesh() const { return mesh; }
    void SetMesh(MeshPtr value) { mesh = std::move(value); }

    Bounds GetBounds() const override;
    bool Geometry(DrawGeometry& out, TextureRef& mainTexture) const override;
    // The triangles of a readable mesh's sub-mesh for the batcher; false for none (points, or a
    // mesh without its CPU copy).
    static bool CpuGeometry(const Mesh& mesh, const SubMesh& subMesh, DrawGeometry& out);

private:
    MeshPtr mesh;
};

} // namespace Host
