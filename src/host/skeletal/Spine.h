#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/skeletal/Json.h"
#include "host/skeletal/Skeleton.h"
#include "host/skeletal/SkeletonRenderer.h"

namespace Host {
class GameObject;
}

namespace Host::Skeletal {

// The export version this runtime reads: the "skeleton" "spine" field must start with it.
inline constexpr const char* SpineVersion = "3.8";

// Reads a Spine atlas text: pages (a name line, then "key: value" lines) and regions (a name line,
// then indented "key: value" lines), pages separated by blank lines. Line ends may be LF or CR LF.
// Null when it names no page.
std::shared_ptr<TextureAtlas> ReadSpineAtlas(std::string_view text, std::string name);

// An atlas made drawable: each page's texture (matched by the page name without its extension)
// on a copy of the template material. Pages without a texture keep none.
std::shared_ptr<TextureAtlas> MakeSpineAtlasAsset(std::string_view atlasText, const std::vector<TexturePtr>& textures,
                                                  const MaterialPtr& materialTemplate, std::string name);

// Reads a Spine skeleton JSON document at a scale. Throws std::runtime_error with the reason for
// a document of another export version or one that does not read. Constraints and events are
// ignored with one warning for the file.
std::shared_ptr<SkeletonData> ReadSpineSkeleton(const Json& document, std::string name, float scale);

// A skeleton and the atlas its pictures are on, as the loader hands them out.
struct SpineSkeletonDataAsset {
    std::shared_ptr<const SkeletonData> skeleton;
    std::shared_ptr<TextureAtlas> atlas;
};
using SpineSkeletonDataAssetPtr = std::shared_ptr<SpineSkeletonDataAsset>;

// One animation on one track.
class TrackEntry {
public:
    TrackEntry(const AnimationData* animation, std::int32_t trackIndex, bool loop)
        : animation(animation), trackIndex(trackIndex), loop(loop) {}
    const AnimationData& Animation() const { return *animation; }
    std::int32_t TrackIndex() const { return trackIndex; }
    // The time the pose is taken at: wrapped while looping, held at the end otherwise.
    float AnimationTime() const;

    const AnimationData* animation;
    std::int32_t trackIndex;
    bool loop;
    float trackTime = 0;
    float timeScale = 1;
    float mixDuration = 0; // cross-fade from the entry it replaced
    float mixTime = 0;
    std::shared_ptr<TrackEntry> mixingFrom;
};
using TrackEntryPtr = std::shared_ptr<TrackEntry>;

class SpineAnimationState {
public:
    static constexpr std::int32_t MaxTracks = 32;

    explicit SpineAnimationState(std::shared_ptr<const SkeletonData> data) : data(std::move(data)) {}
    // Throws std::invalid_argument for an animation the skeleton lacks or a track out of range.
    TrackEntryPtr SetAnimation(std::int32_t track, std::string_view animationName, bool loop);
    void ClearTracks();
    void Update(float dt);
    // Poses the skeleton: setup pose, then every track over it, an entry being replaced faded out
    // over the new entry's mix duration.
    void Apply(Skeleton& skeleton) const;
    const std::vector<TrackEntryPtr>& Tracks() const { return tracks; }

private:
    std::shared_ptr<const SkeletonData> data;
    std::vector<TrackEntryPtr> tracks; // by index; null where none plays
};

// A Spine skeleton in the scene that moves itself every frame: it advances its animation state by
// the frame time, poses the skeleton and refreshes its mesh (one renderer per atlas page, the
// first on its own object).
class SkeletonAnimation : public Component {
public:
    // A new scene object with the skeleton of the asset; throws std::runtime_error without data.
    static std::shared_ptr<GameObject> NewSkeletonAnimationGameObject(const SpineSkeletonDataAssetPtr& asset,
                                                                      GameObject* parent = nullptr);

    Skeleton& GetSkeleton() { return *skeleton; }
    SpineAnimationState& State() { return *state; }
    const SpineSkeletonDataAssetPtr& Asset() const { return asset; }
    SkeletonRenderer* MainRenderer() const { return renderers.empty() ? nullptr : renderers[0]; }

    // Shows the skin (over the default skin's attachments); throws std::invalid_argument for a
    // skin the skeleton lacks.
    void SetSkin(std::string_view skinName);
    // Moves the animation state on by dt and poses the skeleton.
    void Advance(float dt);
    // Rebuilds the drawn mesh from the current pose.
    void RefreshMesh();

protected:
    void Update() override;

private:
    void Initialize(SpineSkeletonDataAssetPtr asset);

    SpineSkeletonDataAssetPtr asset;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<SpineAnimationState> state;
    std::unique_ptr<SkinData> activeSkin;
    std::vector<SkeletonRenderer*> renderers; // by atlas page
};

} // namespace Host::Skeletal
