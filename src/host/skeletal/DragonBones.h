#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/skeletal/Json.h"
#include "host/skeletal/Skeleton.h"
#include "host/skeletal/SkeletonRenderer.h"

namespace Host {
class GameObject;
}

namespace Host::Skeletal {

// ---- Files ----

// The armatures of one DragonBones armature file.
struct DragonBonesFile {
    std::string name;
    std::vector<std::shared_ptr<const SkeletonData>> armatures;

    const std::shared_ptr<const SkeletonData>* FindArmature(std::string_view armatureName) const;
};

// Reads a DragonBones armature document at a scale; null when it holds no usable armature list.
// Bones, slots, skins with image and mesh displays, and bone, slot, mesh deform and draw order
// animations are read; inverse kinematics, constraints, child armatures and events are ignored
// with one warning for the file.
std::shared_ptr<DragonBonesFile> ReadDragonBonesFile(const Json& document, std::string name, float scale);
// Reads a DragonBones texture atlas document (one page: "imagePath", "width", "height",
// "SubTexture"); null when it is not one.
std::shared_ptr<TextureAtlas> ReadDragonBonesAtlas(const Json& document, std::string name, float scale);

// ---- Armature ----

// The state of one playing animation.
class ArmatureAnimationState {
public:
    ArmatureAnimationState(const AnimationData* animation, std::int32_t playTimes)
        : animation(animation), playTimes(playTimes) {}
    const std::string& Name() const { return animation->name; }
    float Duration() const { return animation->duration; }
    // Play count: 0 or below loops.
    std::int32_t PlayTimes() const { return playTimes; }
    bool IsPlaying() const { return playing; }
    // Time inside the current pass, seconds.
    float CurrentTime() const;
    void SetCurrentTime(float seconds);
    const AnimationData& Data() const { return *animation; }

private:
    friend class ArmatureDisplay;
    const AnimationData* animation;
    std::int32_t playTimes;
    float time = 0; // since the start, all passes
    bool playing = true;
};
using ArmatureAnimationStatePtr = std::shared_ptr<ArmatureAnimationState>;

// A built armature in the scene: one child object per slot with a renderer, drawn in draw order.
// It moves only when advanced.
class ArmatureDisplay {
public:
    ArmatureDisplay(std::shared_ptr<const SkeletonData> data, AtlasList atlases, GameObject* parent);
    ~ArmatureDisplay();
    ArmatureDisplay(const ArmatureDisplay&) = delete;
    ArmatureDisplay& operator=(const ArmatureDisplay&) = delete;

    GameObject* Object() const { return object.get(); }
    Skeleton& GetSkeleton() { return skeleton; }
    const SkeletonData& Data() const { return skeleton.Data(); }

    bool HasAnimation(std::string_view animationName) const;
    // Plays from the start with the play count given, or the animation's own when below 0; null
    // when the armature has no such animation.
    ArmatureAnimationStatePtr Play(std::string_view animationName, std::int32_t playTimes = -1);
    // Stops every animation where it stands (the state is kept and still poses the armature).
    void Stop();
    const ArmatureAnimationStatePtr& State() const { return state; }

    // Moves the playing animation on by dt, poses the armature and refreshes what it draws.
    void AdvanceTime(float dt);
    // Recomputes world transforms (after offsets changed) and what the armature draws, without
    // moving or re-applying the animation.
    void RefreshPose();
    // Sets every slot's display index (after a change of displays or skin).
    void SetDisplayIndex(std::int32_t slot, std::int32_t index);
    // Replaces the displays of the slots the skin has (owner: the file it comes from); with
    // replaceAll the other slots lose theirs. Sizes the drawing buffers again.
    void ReplaceSkin(const SkinData& skin, std::shared_ptr<const SkeletonData> owner, const AtlasList& atlases,
                     bool replaceAll);
    // The armature-space point as a point of the display object's local space (y up).
    Vec2 ArmatureToLocal(float x, float y) const { return {x, Data().yDown ? -y : y}; }
    Vec2 LocalToArmature(float x, float y) const { return ArmatureToLocal(x, y); }
    // Destroys the scene objects; the display does nothing afterwards.
    void Dispose();
    bool IsDisposed() const { return !object; }

    static constexpr float SlotZSpacing = 0.0001f;

private:
    void SizeBuffers();
    void RefreshMeshes();

    Skeleton skeleton;
    AtlasList atlases; // the display keeps what it draws with
    std::vector<AtlasList> skinAtlases;
    std::vector<std::shared_ptr<const SkeletonData>> skinOwners;
    std::shared_ptr<GameObject> object;
    std::vector<SkeletonRenderer*> renderers; // by slot
    std::vector<float> slotZ;                 // each slot object's z, by draw order
    ArmatureAnimationStatePtr state;
};

// The registry of parsed DragonBones data by name that builds armature displays.
class DragonBonesFactory {
public:
    static DragonBonesFactory& Shared();

    // Reads and registers the armature data under name (replacing data of that name); null when
    // it does not read.
    std::shared_ptr<const DragonBonesFile> ParseDragonBonesData(const Json& document, const std::string& name,
                                                                float scale = 1);
    // Reads and registers an atlas under name (a name holds every atlas registered under it).
    std::shared_ptr<TextureAtlas> ParseTextureAtlasData(const Json& document, const std::string& name,
                                                        float scale = 1);
    // Forgets what is registered under name; what displays built from it use stays alive.
    void RemoveDragonBonesData(const std::string& name);
    void RemoveTextureAtlasData(const std::string& name);
    // Builds the armature of the data registered under dataName with the atlases under that name;
    // null when there is no such armature.
    std::unique_ptr<ArmatureDisplay> BuildArmatureDisplay(std::string_view armatureName, const std::string& dataName,
                                                          GameObject* parent = nullptr);
    std::shared_ptr<const DragonBonesFile> GetData(const std::string& name) const;
    AtlasList GetAtlases(const std::string& name) const;
    std::size_t Count() const { return files.size() + atlases.size(); }

private:
    std::vector<std::pair<std::string, std::shared_ptr<const DragonBonesFile>>> files;
    std::vector<std::pair<std::string, std::shared_ptr<TextureAtlas>>> atlases;
};

} // namespace Host::Skeletal
