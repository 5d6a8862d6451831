#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/story/StageCommands.h"
#include "player/stage/NodeFactory.h"
#include "player/stage/ObjectRoot.h"

namespace Quillora::Player {

class CameraNode;
class ObjectImposter;

// One object of the script (an objectID of the stage commands): its root node under the camera
// node, the description its tree was built from, its variables, draw order, colour and click
// target.
class SceneObject {
public:
    static constexpr const char* RootIdPrefix = "Object<";
    static constexpr const char* RootIdSuffix = ">";

    // Makes the root "Object<objectID>" under the camera node.
    SceneObject(std::string_view objectID, CameraNode& cameraNode);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    void SetVisible(bool visible);
    bool IsVisible() const;
    void SetZ(float z);
    void UpdateNode(float dt);
    // Destroys the root's tree and any imposter; the root stays usable.
    void Destroy();
    // Destroys the imposter of a running material transition, if any, and clears the field.
    void DestroyImposter();

    ObjectVariables variables;
    std::shared_ptr<ObjectRoot> root;
    NodeDescriptionPtr description;
    std::int32_t order = 0; // higher is nearer the viewer
    std::shared_ptr<Commands::Scene2D::MoveObjectXY> moveTarget;
    Host::Color color{1, 1, 1, 1};
    Host::Color baseColor{1, 1, 1, 1};
    float saturation = 1;
    float baseSaturation = 1;
    std::optional<std::string> clickTarget; // command id a tap on the object jumps to
    std::vector<std::shared_ptr<Commands::Scene2D::SetObjectVars>> variableCommands;
    std::shared_ptr<ObjectImposter> imposter;
};

} // namespace Quillora::Player
