#include "player/stage/StageRecords.h"

#include "player/stage/ImageNode.h"
#include "player/stage/TransformNode.h"
#include "resources/RecordType.h"

namespace Quillora::Player {

void RegisterStageRecords() {
    // The declarations next to the records register them when this file is linked in; asking for
    // the entries here keeps it linked in every program that reads scene data.
    (void)RecordRegistry::Find(typeid(Scene2DNodes::TransformNode::Description));
    (void)RecordRegistry::Find(typeid(Scene2DNodes::ImageNode::Description));
}

} // namespace Quillora::Player
