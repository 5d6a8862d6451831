#pragma once

#include <string>
#include <string_view>

#include "player/stage/NodeFactory.h"

namespace Host {
class GameObject;
}

namespace Quillora::Player {

class AssetSource;
class ResourceCollector;

namespace Scene2DNodes {
class TransformNodeInstance;
}

// Where and how large a spawned particle effect sits in its layer.
struct ParticlePlacement {
    float x = 0;
    float y = 0;
    float scale = 1;
    float rotation = 0; // radians about z
};

// What the stage's particle command needs of the particle node type: requesting and finding the
// loaded bundle of a path with its atlas, and spawning one of its emitters wrapped in a particles
// node. The particles node type implements it and registers itself while enabled.
class ParticleSpawner {
public:
    virtual ~ParticleSpawner() = default;
    // Requests the bundle of path with the name list [atlasPath] through the bundle loader.
    virtual void RequestBundle(ResourceCollector& collector, const std::string& path, const std::string& atlasPath) = 0;
    // Whether assets hold the loaded bundle for (path, [atlasPath]).
    virtual bool HasBundle(AssetSource& assets, const std::string& path, const std::string& atlasPath) = 0;
    // Spawns the bundle's first emitter named emitter under layerTransform, places the effect
    // (x, y, scale, rotation, in that order) and makes a particles node with nodeId and layer that
    // adds itself to root's children. Null, with nothing made, when the bundle or the emitter is
    // missing.
    virtual Node* Spawn(AssetSource& assets, const std::string& path, const std::string& atlasPath,
                        const std::string& emitter, Host::GameObject& layerTransform, const ParticlePlacement& placement,
                        std::string_view nodeId, std::string_view layer, Scene2DNodes::TransformNodeInstance& root) = 0;
};

// What the stage's video command needs of the video node type: requesting the video's stream and
// a video node description that the stage then builds like any other (through the factory the
// video node type registers for that description type).
class VideoSpawner {
public:
    virtual ~VideoSpawner() = default;
    // Requests the video at path (no further names) through the video stream loader.
    virtual void RequestVideo(ResourceCollector& collector, const std::string& path) = 0;
    // A video node description with colour (1, 1, 1, 1) and these fields; a w (or h) of
    // magnitude below 0.01 is derived from the video's aspect, x (or y) then being the centre.
    virtual NodeDescriptionPtr MakeDescription(const std::string& path, const std::string& layer, bool loop, float x,
                                               float y, float w, float h) = 0;
};

// The spawner the stage uses: the first one registered wins; only it can unregister. Null until
// the node type is enabled: spawns then stop where a missing bundle or video would stop them.
void RegisterParticleSpawner(ParticleSpawner* spawner);
void UnregisterParticleSpawner(ParticleSpawner* spawner);
ParticleSpawner* GetParticleSpawner();
void RegisterVideoSpawner(VideoSpawner* spawner);
void UnregisterVideoSpawner(VideoSpawner* spawner);
VideoSpawner* GetVideoSpawner();

} // namespace Quillora::Player
