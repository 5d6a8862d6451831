#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/story/Command.h"
#include "resources/Record.h"

namespace Quillora::Player {

// Base record of every stage node type's description. The stage stores it as a class nested in
// its module, hence the stored name; node types derive their own records from it.
struct NodeDescription {
    static constexpr const char* TypeName = "Quillora.Player.Scene2D+NodeDescription";

    std::string id = Command::NewId();

    NodeDescription() = default;
    NodeDescription(const NodeDescription&) = default;
    NodeDescription& operator=(const NodeDescription&) = default;
    virtual ~NodeDescription() = default;
};
QUILLORA_RECORD(NodeDescription, NodeDescription::TypeName, id)

// One stage layer, in draw order (the first is drawn behind the others).
struct LayerDescription {
    static constexpr const char* TypeName = "Quillora.Player.Scene2D+LayerDescription";

    std::string name;     // entries with an empty name are skipped
    float influence = 1;  // how strongly the camera moves this layer
};
QUILLORA_RECORD(LayerDescription, LayerDescription::TypeName, name, influence)

} // namespace Quillora::Player

namespace Quillora::Player::Drama {

// A chapter's scene: canvas size, layers and the library of node descriptions.
struct Scene2DData {
    static constexpr const char* TypeName = "Quillora.Player.Drama.Scene2DData";

    int width = 0;
    int height = 0;
    // Absent in a new instance; present, possibly empty, when read from a file.
    std::optional<std::vector<std::shared_ptr<LayerDescription>>> layers;
    std::optional<std::vector<std::shared_ptr<NodeDescription>>> descriptions;
};
QUILLORA_RECORD(Scene2DData, Scene2DData::TypeName, width, height, layers, descriptions)

} // namespace Quillora::Player::Drama
