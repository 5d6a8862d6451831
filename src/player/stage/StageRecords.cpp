#include "player/stage/StageRecords.h"

#include "player/stage/ImageNode.h"
#include "player/stage/TransformNode.h"
#include "player/story/StoryRecords.h"

namespace Quillora::Player {

void RegisterStageRecords() {
    static const bool registered = [] {
        RegisterStoryRecords(); // the base description and the scene data
        RegisterRecords<Scene2DNodes::TransformNode::Description>(); // TransformNode.h
        RegisterRecords<Scene2DNodes::ImageNode::Description>();     // ImageNode.h
        return true;
    }();
    (void)registered;
}

} // namespace Quillora::Player
