#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/core/Alive.h"
#include "host/core/Component.h"
#include "host/render/Material.h"
#include "host/skeletal/DragonBones.h"
#include "player/stage/LruCache.h"
#include "player/stage/SlotDisplayNode.h"
#include "player/stage/TransformNode.h"
#include "resources/AssetLoader.h"

namespace Host {
class Camera;
}

namespace Quillora::Player {
class ResourceProvider;
}

namespace Quillora::Player::Scene2DNodes {

// A DragonBones skeletal animation on one layer: posed or played by the story, tinted and
// desaturated, with slot displays and skins that other nodes swap, pixel-exact taps, and bones the
// user can drag that spring back when let go.
class DragonbonesNode : public Host::Component, public NodeFactory {
public:
    struct Description : NodeDescription {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.DragonbonesNode+Description";
        struct Interaction {
            static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.DragonbonesNode+Description+Interaction";
            struct Area {
                static constexpr const char* TypeName =
                    "Quillora.Player.Scene2DNodes.DragonbonesNode+Description+Interaction+Area";
                float x = 0, y = 0, w = 0, h = 0;
            };
            std::string bone;
            float limitX = 0;
            float limitY = 0;
            float limitR = 0; // degrees
            float wobbleFactor = 0.91f;
            float wobbleSpeed = 0.06f;
            float weight = 1;
            float interactRadius = 0;
            std::shared_ptr<Area> interactArea;
            bool drawBorder = false; // kept with the data, not used
        };
        std::string path;
        std::optional<std::vector<std::string>> atlasPaths;
        std::optional<std::string> armature; // none: the first armature
        std::string layer;
        std::string animation;
        std::optional<std::vector<Interaction>> interactions;
    };
    using Interaction = Description::Interaction;

    // What the loader makes and the asset cache holds: the parsed armature file and each parsed
    // atlas file with its texture, in the order the textures arrived. The parsed files are shared
    // with the caches and never modified.
    struct DragonBonesData {
        Host::Skeletal::JsonPtr armature;
        std::vector<std::pair<Host::Skeletal::JsonPtr, Host::TexturePtr>> atlases;
    };
    using DragonBonesDataPtr = std::shared_ptr<DragonBonesData>;

    class Loader : public TypedAssetLoader<DragonBonesDataPtr> {
    public:
        void Load(const std::vector<std::string>& names, std::function<void()> onComplete) override;
        // Destroys the atlas textures; the parsed files stay in the caches.
        void Unload() override;
        // Delivers the record or null, exactly once.
        static void Load(const std::vector<std::string>& names, std::function<void(DragonBonesDataPtr)> onLoaded);
        // Null for an empty text or one that does not parse (logged).
        static Host::Skeletal::JsonPtr ParseJson(const std::optional<std::string>& text);
        static constexpr const char* ArmatureSuffix = "_ske.json";
        static constexpr const char* AtlasSuffix = "_tex.json";
        static constexpr const char* ParseMessage = "JSON parse exception ";

    private:
        Host::Alive alive; // a late answer to a dropped loader is not stored
    };

    struct BoneInteraction {
        std::int32_t bone = -1; // in the armature
        float velocity[3] = {0, 0, 0};
        float timeAccumulator = 0;
        Interaction interaction;
        std::int32_t pointerId = -1;
        Host::Vec2 grab{0, 0};
    };

    // A touch of a touch screen as the input layer reports it.
    enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
    struct Touch {
        std::int32_t fingerId = 0;
        Host::Vec2 position{0, 0};
        TouchPhase phase = TouchPhase::Began;
    };
    // The current touches on a touch screen; unset (the desktop) reads the mouse instead.
    static inline std::function<std::span<const Touch>()> touchInput;

    class Instance : public Node, public SlotDisplayNode {
    public:
        Instance(TransformNodeInstance& parent, std::unique_ptr<Host::Skeletal::ArmatureDisplay> display,
                 std::vector<Host::MaterialPtr> materials, const Description& description);
        ~Instance() override;

        void SetZ(float z) override;
        void SetVisible(bool visible) override;
        void SetColor(std::string_view layerName, Host::Color color, float saturation) override;
        void Animate(std::string_view name, float t) override;
        bool GetBounds(Bounds& bounds) override;
        bool HitTest(Host::Vec2 point) override;
        std::vector<std::string> GetLayers() override;
        void UpdateNode(float dt) override;
        void Destroy() override;

        // SlotDisplayNode
        const SlotDisplayList* SlotDisplayNames() override { return SlotDisplays(); }
        void SetSlotDisplay(std::string_view slot, std::optional<std::string_view> display) override;
        bool IsDestroyed() const override { return !display; }

        // Slot name to the default skin's display names, built on first use and kept; null
        // without a default skin.
        const SlotDisplayList* SlotDisplays();
        // Replaces the armature's skin with the default skin of another armature file (the skin
        // node's ReplaceSkin).
        void ApplySkin(const DragonBonesData* data);
        void SetLayer(std::int32_t renderLayer);
        const std::string& Layer() const { return layer; }
        // World x, y of the bone; (0, 0) for a bone the armature lacks.
        Host::Vec2 GetBonePosition(std::string_view bone) const;
        Host::Vec2 BoneWorldPosition(std::string_view bone) const { return GetBonePosition(bone); }

        void TouchStart(std::int32_t pointerId, Host::Vec2 screenPosition);
        void TouchMove(BoneInteraction& interaction, Host::Vec2 screenPosition);

        Host::Skeletal::ArmatureDisplay* Display() const { return display.get(); }
        const std::vector<Host::MaterialPtr>& Materials() const { return materials; }
        const std::optional<std::vector<BoneInteraction>>& Interactions() const { return interactions; }
        std::optional<std::vector<BoneInteraction>>& Interactions() { return interactions; }
        const Host::Skeletal::ArmatureAnimationStatePtr& AnimationState() const { return animationState; }

    private:
        Host::Vec2 ToArmatureLocal(Host::Vec2 screenPosition) const;
        Host::Vec2 BoneLocal(std::int32_t bone) const;
        std::int32_t ParentBone(std::int32_t bone) const;
        void ReleaseUnusedSkinMaterials();

        std::vector<Host::MaterialPtr> materials;
        std::unique_ptr<Host::Skeletal::ArmatureDisplay> display;
        Host::Skeletal::ArmatureAnimationStatePtr animationState;
        std::string layer;
        std::optional<SlotDisplayList> slotDisplays;
        bool saturationOn = false;
        bool displaysDirty = false;
        std::vector<std::pair<std::string, std::optional<std::string>>> pendingDisplays;
        std::optional<std::vector<BoneInteraction>> interactions;
        std::vector<Host::MaterialPtr> skinMaterials; // made by ApplySkin, freed once no slot shows them
    };

    static constexpr std::int32_t LoaderLimit = 3;
    static constexpr std::int32_t ArmatureCacheCapacity = 8;
    static constexpr std::int32_t AtlasCacheCapacity = 32;
    static constexpr const char* DataName = "_tmpID";
    static constexpr const char* SkinDataName = "_tmpSkinID";
    static constexpr const char* MaterialSuffix = "_UI_Mat";
    // The spring's fixed step and the longest frame it counts.
    static constexpr float SpringStep = 1.0f / 60;
    static constexpr float SpringMaxFrame = 1;

    // ---- Settings ----
    Host::ShaderPtr _shader;                 // the skeletal shader when unset
    Host::Camera* __hitTestCamera = nullptr; // copied into the process-wide camera at start

    // ---- Process-wide state ----
    static LruCache<Host::Skeletal::JsonPtr>& ArmatureCache();
    static LruCache<Host::Skeletal::JsonPtr>& AtlasCache();
    static inline std::weak_ptr<ResourceProvider> cacheProvider;
    static inline Host::Camera* hitTestCamera = nullptr;

    // One material per atlas (the texture's name + "_UI_Mat"), each atlas registered with the
    // runtime under dataName and drawn with its material.
    static std::vector<Host::MaterialPtr> CreateMaterials(const std::string& dataName, const Host::ShaderPtr& shader,
                                                          const std::vector<std::pair<Host::Skeletal::JsonPtr, Host::TexturePtr>>& atlases);
    static void DestroyMaterials(std::vector<Host::MaterialPtr>& materials);
    // b - pi for b = fmod(a + pi, 2 pi) at or above 0, else b + pi.
    static float NormalizeAngle(float a);

    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription& description,
                                                    const ObjectVariables& variables) override;
    void Preload(ResourceCollector& collector, const NodeDescription& description) override;
    Node* Create(AssetSource& assets, const NodeDescriptionPtr& description, TransformNodeInstance& parent) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
};

QUILLORA_RECORD(DragonbonesNode::Interaction::Area, DragonbonesNode::Interaction::Area::TypeName, x, y, w, h)
QUILLORA_RECORD(DragonbonesNode::Interaction, DragonbonesNode::Interaction::TypeName, bone, limitX, limitY, limitR,
                wobbleFactor, wobbleSpeed, weight, interactRadius, interactArea, drawBorder)
QUILLORA_DERIVED_RECORD(DragonbonesNode::Description, NodeDescription, DragonbonesNode::Description::TypeName, path,
                        atlasPaths, armature, layer, animation, interactions)

} // namespace Quillora::Player::Scene2DNodes
