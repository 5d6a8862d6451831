#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/core/Alive.h"
#include "host/core/Component.h"
#include "host/render/Material.h"
#include "player/stage/StageSpawners.h"
#include "player/stage/TransformNode.h"
#include "resources/AssetLoader.h"
#include "resources/ByteArray.h"

namespace Host {
class GameObject;
}

namespace Quillora::Player::Tellcore {
class NativeVideoPlayer;
}

namespace Quillora::Player::Scene2DNodes {

// A video on one layer as a flat textured rectangle; the native video player decodes it into a
// texture, and this node builds the rectangle, its material and its placement once the first
// picture is there. While enabled it is also the stage's video spawner (the video command).
class VideoNode : public Host::Component, public NodeFactory, public VideoSpawner {
public:
    // Stored numbers: never renumber.
    enum class SeparateAlpha : std::int32_t {
        Interleaved = 0,   // the frame is drawn as it is
        AlphaOnRight = 1,  // colour in the left half, opacity mask in the right half
        AlphaOnBottom = 2, // colour and opacity mask stacked vertically
    };

    struct Description : NodeDescription {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.VideoNode+Description";
        std::string path;  // the video's resource name
        std::string layer; // the stage layer that shows it
        bool loop = false; // also selects the in-memory loader
        float x = 0;       // canvas pixels in the layer (see OnVideoLoad for the anchor)
        float y = 0;
        float w = 0; // canvas pixels; below 0.01 in magnitude: derived from h and the video's aspect
        float h = 0;
        float r = 1, g = 1, b = 1, a = 1;
        SeparateAlpha separateAlpha = SeparateAlpha::Interleaved;
    };

    // The loaded asset: the whole file (in-memory loader) or its local path (stream loader).
    struct VideoData {
        std::shared_ptr<const ByteArray> bytes;
        std::optional<std::string> localPath;
    };
    using VideoDataPtr = std::shared_ptr<const VideoData>;

    // Reads the whole file into memory.
    class Loader : public TypedAssetLoader<VideoDataPtr> {
    public:
        void Load(const std::vector<std::string>& names, std::function<void()> onComplete) override;
        void Unload() override { asset = nullptr; }

    protected:
        Host::Alive alive;
    };

    // Hands over the provider's local path for the file; reads it into memory when there is none.
    class StreamLoader : public Loader {
    public:
        void Load(const std::vector<std::string>& names, std::function<void()> onComplete) override;
    };

    static constexpr const char* SrcBlendProperty = "_SrcBlend";
    static constexpr const char* DstBlendProperty = "_DstBlend";
    static constexpr const char* BlendOpProperty = "_BlendOp";
    static constexpr const char* SaturationProperty = "_Saturation";
    // Frames whose size is not a multiple of this lose 1.5 pixels at the right and bottom edges.
    static constexpr int TrimAlignment = 16;
    static constexpr float TrimPixels = 1.5f;
    static constexpr float DerivedBelow = 0.01f;

    class Instance : public Node {
    public:
        Instance(std::shared_ptr<const Description> description, std::shared_ptr<Host::GameObject> quad,
                 Host::MaterialPtr material, std::unique_ptr<Tellcore::NativeVideoPlayer> player);
        ~Instance() override;

        void SetZ(float z) override;
        // Hiding pauses the video, showing resumes it.
        void SetVisible(bool visible) override;
        void SetColor(std::string_view layer, Host::Color color, float saturation) override;
        bool GetBounds(Bounds& bounds) override;
        bool HitTest(Host::Vec2 point) override;
        void Destroy() override;

        Host::GameObject* GetQuadObject() const { return quad.get(); }
        const Host::MaterialPtr& GetMaterial() const { return material; }
        Tellcore::NativeVideoPlayer* GetPlayer() const { return player.get(); }
        const Description& GetDescription() const { return *description; }

        // Builds the rectangle once the player has its first picture (the player's ready callback).
        void OnVideoLoad();

    private:
        std::shared_ptr<const Description> description;
        std::shared_ptr<Host::GameObject> quad;
        Host::MaterialPtr material;
        std::unique_ptr<Tellcore::NativeVideoPlayer> player;
    };

    // ---- Settings ----
    Host::ShaderPtr _shader; // the video shader; the host's built-in one when unset

    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription& description,
                                                    const ObjectVariables& variables) override;
    void Preload(ResourceCollector& collector, const NodeDescription& description) override;
    Node* Create(AssetSource& assets, const NodeDescriptionPtr& description, TransformNodeInstance& parent) override;

    // ---- VideoSpawner ----
    void RequestVideo(ResourceCollector& collector, const std::string& path) override;
    NodeDescriptionPtr MakeDescription(const std::string& path, const std::string& layer, bool loop, float x, float y,
                                       float w, float h) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

QUILLORA_ENUM(VideoNode::SeparateAlpha, Interleaved, AlphaOnRight, AlphaOnBottom)
QUILLORA_DERIVED_RECORD(VideoNode::Description, NodeDescription, VideoNode::Description::TypeName, path, layer, loop,
                        x, y, w, h, r, g, b, a, separateAlpha)

} // namespace Quillora::Player::Scene2DNodes
