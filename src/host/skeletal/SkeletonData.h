#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Math.h"
#include "host/render/Material.h"
#include "host/render/Texture.h"

namespace Host::Skeletal {

// The data both skeletal runtimes share once their files are read: bones, slots, skins with
// region and mesh displays, and animations made of keyframed timelines. Angles are degrees;
// which way y points is the file format's own (the display flips it when drawing).

// A bone's local transform: x axis at rotation + shearX, y axis at rotation + 90 + shearY.
struct BoneTransform {
    float x = 0, y = 0;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;
};

struct BoneData {
    std::string name;
    std::int32_t parent = -1; // index of an earlier bone, -1 for a root
    BoneTransform setup;
};

struct SlotData {
    std::string name;
    std::int32_t bone = 0;
    Color color{1, 1, 1, 1};
    std::int32_t displayIndex = 0;  // shown at setup (-1: nothing)
    std::string attachment;         // the setup display by name, for formats that name it
};

// A packed picture on an atlas page, in page pixels from the page's top-left corner.
struct TextureRegion {
    std::string name;
    std::int32_t page = 0;
    float x = 0, y = 0, width = 0, height = 0; // as packed (before a rotation)
    bool rotated = false;                      // packed turned 90 degrees clockwise
    // The packed part inside the picture before whitespace was stripped (from its top-left).
    float offsetX = 0, offsetY = 0, originalWidth = 0, originalHeight = 0;
};

// Pages and regions of one texture atlas; the pages' textures and materials are set by whoever
// loads the images.
struct TextureAtlas {
    struct Page {
        std::string name;
        float width = 0, height = 0;
        TexturePtr texture;
        MaterialPtr material;
    };
    std::string name;
    std::vector<Page> pages;
    std::vector<TextureRegion> regions;

    const TextureRegion* FindRegion(std::string_view regionName) const;
};

enum class DisplayType { Empty, Region, Mesh };

struct DisplayData {
    std::string name;
    std::string path; // region name in the atlas (the name when none is given)
    DisplayType type = DisplayType::Empty;
    BoneTransform transform; // region: placement in the bone; mesh: unused
    float width = 0, height = 0;
    Color color{1, 1, 1, 1};
    // Region: the quad's corners top-left, top-right, bottom-right, bottom-left in the bone, and
    // where they sit in the picture (0..1 from its top-left).
    // Mesh: uvs per vertex (0..1 from the picture's top-left), triangles, and the vertices:
    //   unweighted: x, y per vertex in the bone;
    //   weighted: per vertex a count n, then n times (bone index, x, y in that bone, weight).
    std::vector<float> uvs;
    std::vector<std::uint32_t> triangles;
    std::vector<float> vertices;
    bool weighted = false;
    std::int32_t vertexCount = 0;
    std::int32_t deformLength = 0; // floats a deform frame holds (2 per vertex or per weight)
};

// The displays each slot can show in one skin (index = slot index).
struct SkinData {
    std::string name;
    std::vector<std::vector<DisplayData>> slots;
};

enum class CurveType : std::uint8_t { Linear, Stepped, Bezier, Ease };

// How a key eases toward the next: a cubic Bezier from (0, 0) to (1, 1) with control points
// (c1, c2), (c3, c4); or a quadratic ease of strength c1 (-1..0 in, 0..1 out, 1..2 in and out).
struct Curve {
    CurveType type = CurveType::Linear;
    float c1 = 0, c2 = 0, c3 = 1, c4 = 1;
    // The eased fraction for a linear fraction t in 0..1.
    float Apply(float t) const;
};

struct Key {
    float time = 0; // seconds
    float v[4] = {0, 0, 0, 0};
    Curve curve;
    std::int32_t index = 0; // draw order or deform frame, display index for a display key
};

enum class TimelineType : std::uint8_t { Translate, Rotate, Scale, Shear, Display, Color, DrawOrder, Deform };

struct Timeline {
    TimelineType type = TimelineType::Translate;
    std::int32_t target = 0;   // bone or slot index
    std::string displayName;   // deform: the mesh it changes
    std::vector<Key> keys;     // sorted by time
    std::vector<std::string> names;               // display keys by name (index into it), if named
    std::vector<std::vector<float>> deforms;      // deform frames (key.index), each deformLength long
    std::vector<std::vector<std::int32_t>> orders; // draw orders (key.index; empty: the setup order)
};

struct AnimationData {
    std::string name;
    float duration = 0;          // seconds
    std::int32_t playTimes = 0;  // 0: loops
    std::vector<Timeline> timelines;
};

struct SkeletonData {
    std::string name;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<SkinData> skins; // the default skin first when the file has one
    std::vector<AnimationData> animations;
    bool hasDefaultSkin = false;
    bool yDown = false; // y points down in the file (drawn flipped)

    std::int32_t FindBone(std::string_view boneName) const;
    std::int32_t FindSlot(std::string_view slotName) const;
    const SkinData* FindSkin(std::string_view skinName) const;
    const AnimationData* FindAnimation(std::string_view animationName) const;
    const SkinData* DefaultSkin() const { return hasDefaultSkin && !skins.empty() ? &skins[0] : nullptr; }
};

// Turns keyed draw-order offsets (slot index, offset) into a full order, as both formats key it;
// an empty result when the offsets do not make a permutation.
std::vector<std::int32_t> DrawOrderFromOffsets(std::int32_t slotCount,
                                               const std::vector<std::pair<std::int32_t, std::int32_t>>& offsets);

} // namespace Host::Skeletal
