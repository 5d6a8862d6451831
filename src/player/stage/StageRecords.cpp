/*
 * Tells the record system about the types that scene data can name, in one pass over the node
 * types. The story records go in first, then the description records of the stage's nodes, with
 * nested records such as Frame or Area listed beside the description of their node. The pass sits
 * in the initialiser of a local static, so repeated calls cost only a check.
 */
#include "player/stage/StageRecords.h"

#include "player/stage/AnchorNode.h"
#include "player/stage/AnimationNode.h"
#include "player/stage/BreathNode.h"
#include "player/stage/CameraAlphaNode.h"
#include "player/stage/DragonbonesAnchorNode.h"
#include "player/stage/DragonbonesNode.h"
#include "player/stage/DragonbonesSkinNode.h"
#include "player/stage/DragonbonesTagsNode.h"
#include "player/stage/DragonbonesVariantsNode.h"
#include "player/stage/ImageNode.h"
#include "player/stage/ImageScrollNode.h"
#include "player/stage/ParticlesNode.h"
#include "player/stage/SequenceNode.h"
#include "player/stage/SpineNode.h"
#include "player/stage/SpineSkinNode.h"
#include "player/stage/TextNode.h"
#include "player/stage/TransformNode.h"
#include "player/stage/VariantsNode.h"
#include "player/stage/VideoNode.h"
#include "player/story/StoryRecords.h"

namespace Quillora::Player {

void RegisterStageRecords() {
    // The language runs this initialiser once, on the first call, and makes concurrent callers
    // wait until it has finished. If a registration throws, the static stays uninitialised and the
    // next call starts again from the top. Nothing called in here may call RegisterStageRecords
    // itself, since re-entering an initialiser that is still running is undefined behaviour.
    static const bool registered = [] {
        RegisterStoryRecords(); // the base description and the scene data
        RegisterRecords<Scene2DNodes::TransformNode::Description>(); // TransformNode.h
        RegisterRecords<Scene2DNodes::ImageNode::Description>();     // ImageNode.h
        RegisterRecords<Scene2DNodes::ImageScrollNode::Description>(); // ImageScrollNode.h
        // One call can take several record types; the nested Frame is listed ahead of the
        // Description.
        RegisterRecords<Scene2DNodes::SequenceNode::Frame, Scene2DNodes::SequenceNode::Description>(); // SequenceNode.h
        RegisterRecords<Scene2DNodes::TextNode::Description>(); // TextNode.h
        RegisterRecords<Scene2DNodes::Legacy::CameraAlphaNode::Description>(); // CameraAlphaNode.h
        RegisterRecords<Scene2DNodes::Legacy::DragonbonesTagsNode::Description>(); // DragonbonesTagsNode.h
        RegisterRecords<Scene2DNodes::Legacy::BreathNode::Description>(); // BreathNode.h
        RegisterRecords<Scene2DNodes::AnchorNode::Description>();    // AnchorNode.h
        RegisterRecords<Scene2DNodes::AnimationNode::Description>(); // AnimationNode.h
        RegisterRecords<Scene2DNodes::VariantsNode::Description>();  // VariantsNode.h
        // Skeletal animation nodes: DragonbonesNode.h, DragonbonesAnchorNode.h, DragonbonesSkinNode.h,
        // DragonbonesVariantsNode.h, SpineNode.h, SpineSkinNode.h
        RegisterRecords<Scene2DNodes::DragonbonesNode::Interaction::Area, Scene2DNodes::DragonbonesNode::Interaction,
                        Scene2DNodes::DragonbonesNode::Description, Scene2DNodes::DragonbonesAnchorNode::Description,
                        Scene2DNodes::DragonbonesSkinNode::Description, Scene2DNodes::DragonbonesVariantsNode::Condition,
                        Scene2DNodes::DragonbonesVariantsNode::Conditions,
                        Scene2DNodes::DragonbonesVariantsNode::Description, Scene2DNodes::SpineNode::Description,
                        Scene2DNodes::SpineSkinNode::Description>();
        RegisterRecords<Scene2DNodes::ParticlesNode::Description>(); // ParticlesNode.h
        RegisterRecords<Scene2DNodes::VideoNode::Description>(); // VideoNode.h
        // The value carries no result; it only gives the static something to hold.
        return true;
    }();
    (void)registered;
}

} // namespace Quillora::Player
