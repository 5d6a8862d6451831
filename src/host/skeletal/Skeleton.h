#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "host/skeletal/SkeletonData.h"

namespace Host::Skeletal {

using AtlasPtr = std::shared_ptr<const TextureAtlas>;
using AtlasList = std::vector<AtlasPtr>;

// The posed instance of a skeleton: bones with local and world transforms, slots with the display
// they show, their colour and mesh deform, and the draw order. Its buffers are sized when a skin
// is bound, so posing and reading vertices never allocate.
class Skeleton {
public:
    struct Bone {
        BoneTransform local;
        // The additive offset dragging and springs use: added to the animated pose.
        float offsetX = 0, offsetY = 0;
        float offsetRotation = 0; // radians
        bool additive = false;
        // World = parent world x local: x' = a x + b y + worldX, y' = c x + d y + worldY.
        float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    };

    // A display of a skin made drawable: its picture found in an atlas, texture coordinates per
    // vertex (v up, as textures are sampled) and the vertices it is posed from.
    struct BoundDisplay {
        const DisplayData* data = nullptr;
        std::shared_ptr<const SkeletonData> owner; // keeps data alive (it may come from another file)
        AtlasPtr atlas;
        MaterialPtr material;
        std::vector<Vec2> uv;
        std::vector<float> vertices; // region: 4 corners in the bone; mesh: the data's (bones remapped)
        const std::vector<std::uint32_t>* triangles = nullptr;
        std::int32_t vertexCount = 0;
        std::int32_t page = -1; // atlas page of the picture
    };

    struct Slot {
        std::int32_t displayIndex = -1;
        Color color{1, 1, 1, 1};
        std::vector<float> deform; // sized to the largest deform of the slot's displays
        const DisplayData* deformOf = nullptr; // the display the deform belongs to, null: none
        std::vector<BoundDisplay> displays;    // of the current skin
    };

    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *data; }
    const std::shared_ptr<const SkeletonData>& DataPtr() const { return data; }
    std::vector<Bone>& Bones() { return bones; }
    const std::vector<Bone>& Bones() const { return bones; }
    std::vector<Slot>& Slots() { return slots; }
    const std::vector<Slot>& Slots() const { return slots; }
    const std::vector<std::int32_t>& DrawOrder() const { return drawOrder; }

    // Makes the skin's displays those of its slots, slots matched by name (skin data may come from
    // another file: owner). Slots the skin lacks keep their displays unless replaceAll. Pictures
    // are found by path in the atlases; a display whose picture is missing is kept but draws
    // nothing. Nothing happens for a null skin.
    void BindSkin(const SkinData* skin, std::shared_ptr<const SkeletonData> owner, const AtlasList& atlases,
                  bool replaceAll);
    // Index of a display of the slot by name (ordinal), -1 when it has none.
    std::int32_t FindDisplay(std::int32_t slot, std::string_view displayName) const;

    void SetBonesToSetupPose();
    // Setup display, colour and draw order; deforms cleared.
    void SetSlotsToSetupPose();
    void SetToSetupPose() {
        SetBonesToSetupPose();
        SetSlotsToSetupPose();
    }
    // What a pose starts from every frame: bones at setup, setup colours, no deform.
    void ResetPose();

    // Applies the animation at time (seconds, already wrapped), blending bones, colours and deforms
    // toward it by alpha (1: replace); displays and draw order switch outright.
    void Apply(const AnimationData& animation, float time, float alpha);

    void UpdateWorldTransform();
    // Recomputes the world transform of a bone and of its ancestors.
    void UpdateBoneChain(std::int32_t bone);
    // The angle of a bone's world x axis, radians.
    float WorldRotation(std::int32_t bone) const;

    // The current display of a slot, null when hidden or without a picture.
    const BoundDisplay* CurrentDisplay(std::int32_t slot) const;
    // Writes the world (skeleton space) x, y of the current display's vertices; the count written.
    std::int32_t ComputeVertices(std::int32_t slot, float* xy) const;
    // The same for a display of the slot already looked up.
    std::int32_t ComputeVertices(std::int32_t slot, const BoundDisplay& display, float* xy) const;
    // The most vertices any display of the slot has (the size of its drawing buffers).
    std::int32_t MaxVertexCount(std::int32_t slot) const;
    std::int32_t MaxIndexCount(std::int32_t slot) const;

private:
    void UpdateBone(std::int32_t index);

    std::shared_ptr<const SkeletonData> data;
    std::vector<Bone> bones;
    std::vector<Slot> slots;
    std::vector<std::int32_t> drawOrder;
};

} // namespace Host::Skeletal
