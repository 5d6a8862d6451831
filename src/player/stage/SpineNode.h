#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/core/Alive.h"
#include "host/core/Component.h"
#include "host/skeletal/Spine.h"
#include "player/stage/SpineAnimationTarget.h"
#include "player/stage/TransformNode.h"
#include "resources/AssetLoader.h"

namespace Quillora::Player::Scene2DNodes {

// A Spine skeletal animation on one layer, which moves itself every frame; the story poses or
// plays its animations, sets its skin and tints it. Nodes made from one loaded asset share its
// materials.
class SpineNode : public Host::Component, public NodeFactory {
public:
    struct Description : NodeDescription {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.SpineNode+Description";
        std::string path;      // skeleton JSON
        std::string atlasPath; // atlas text; page images beside it
        std::string layer;
        std::string skin;
        std::string animation; // looped from creation
    };

    class Loader : public TypedAssetLoader<Host::Skeletal::SpineSkeletonDataAssetPtr> {
    public:
        void Load(const std::vector<std::string>& names, std::function<void()> onComplete) override;
        // Destroys every atlas material with its texture.
        void Unload() override;
        // Delivers the skeleton data (or null) once; names are [skeleton, atlas].
        static void Load(const std::vector<std::string>& names,
                         std::function<void(Host::Skeletal::SpineSkeletonDataAssetPtr)> onLoaded);
        // The page images an atlas names, as resource names beside the atlas, in line order.
        static std::vector<std::string> PageImages(const std::string& atlasName, const std::string& atlasText);

        // The material template's shader, set by the factory's Preload.
        static inline Host::ShaderPtr shader;
        static constexpr const char* PageSuffix = ".png";
        static constexpr const char* LoadMessage = "Unable to load spine skeleton ";

    private:
        Host::Alive alive; // a late answer to a dropped loader is not stored
    };

    class Instance : public Node, public SpineAnimationTarget {
    public:
        Instance(std::shared_ptr<Host::GameObject> skeletonObject, std::vector<Host::MaterialPtr> materials,
                 std::shared_ptr<const Description> description);
        ~Instance() override;

        void SetZ(float z) override;
        void SetVisible(bool visible) override;
        void SetColor(std::string_view layerName, Host::Color color, float saturation) override;
        void Animate(std::string_view name, float t) override;
        bool GetBounds(Bounds& bounds) override;
        bool HitTest(Host::Vec2 point) override;
        std::vector<std::string> GetLayers() override;
        void Destroy() override;

        // Logs and keeps the skeleton as it is for a skin it lacks.
        void SetSkin(std::string_view skin);
        // The animation node's call; weight has no effect.
        void PlayAnimation(std::string_view name, std::int32_t track, float weight, float speed, float mix, bool loop);
        void Play(std::string_view animation, std::int32_t track, float weight, float speed, float mix,
                  bool loop) override {
            PlayAnimation(animation, track, weight, speed, mix, loop);
        }

        Host::Skeletal::SkeletonAnimation* Animation() const { return animation; }
        const Host::Skeletal::TrackEntryPtr& CurrentEntry() const { return currentEntry; }
        const std::vector<Host::MaterialPtr>& Materials() const { return materials; }

    private:
        std::shared_ptr<Host::GameObject> object;
        Host::Skeletal::SkeletonAnimation* animation = nullptr;
        std::vector<Host::MaterialPtr> materials;
        std::shared_ptr<const Description> description;
        Host::Skeletal::TrackEntryPtr currentEntry;
        bool saturationOn = false;
    };

    static constexpr std::int32_t LoaderLimit = 3;
    static constexpr const char* SkinMessage = "Unable to set spine skin ";
    static constexpr const char* AnimationMessage = "Unable to set spine animation: ";

    // ---- Settings ----
    Host::ShaderPtr _shader; // the skeletal shader when unset

    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription& description,
                                                    const ObjectVariables& variables) override;
    void Preload(ResourceCollector& collector, const NodeDescription& description) override;
    Node* Create(AssetSource& assets, const NodeDescriptionPtr& description, TransformNodeInstance& parent) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

QUILLORA_DERIVED_RECORD(SpineNode::Description, NodeDescription, SpineNode::Description::TypeName, path, atlasPath,
                        layer, skin, animation)

} // namespace Quillora::Player::Scene2DNodes
