/*
 * Registers the story record types, one family at a time, inside the initializer of a
 * function-local static. The first call does the work and later calls find the static already set.
 * A record type added to the story data needs an entry in these lists.
 */
#include "player/story/StoryRecords.h"

#include "player/story/Chapter.h"
#include "player/story/Command.h"
#include "player/story/DramaData.h"
#include "player/story/Scene2DData.h"
#include "player/story/StageCommands.h"
#include "player/story/StoryCommands.h"

namespace Quillora::Player {

void RegisterStoryRecords() {
    // The language runs this initializer once even when several threads arrive together; the
    // others wait for it. If it throws, the static stays unset and the next call runs the whole
    // list again.
    static const bool registered = [] {
        // Command.h, Chapter.h
        RegisterRecords<Command, MetaCommand, MissingCommand>();
        // This Chapter is the playable one in the Player namespace, a different type from
        // Drama::DramaData::Chapter below.
        RegisterRecords<Chapter, Chapter::CommandState>();
        // DramaData.h, Scene2DData.h
        RegisterRecords<Drama::DramaData, Drama::DramaData::Episode, Drama::DramaData::Chapter>();
        RegisterRecords<NodeDescription, LayerDescription, Drama::Scene2DData>();
        // StoryCommands.h
        {
            using namespace Commands;
            RegisterRecords<Jump, Expression, Condition, Commands::Content>();
            RegisterRecords<UI::Text, UI::HideText, UI::WaitInput, UI::Choice, UI::PremiumChoice, UI::Popup,
                            UI::PopupYesNo, UI::ChapterEnd, UI::JumpToChapter, UI::EpisodeEnd>();
            RegisterRecords<QTE::Count, QTE::Rythm, QTE::Rythm::Color>();
            RegisterRecords<Experimental::TextBoxLeftMargin>();
            RegisterRecords<Audio::PlayCommand, Audio::PlayAmbient, Audio::StopAmbient, Audio::PlayBGM,
                            Audio::StopBGM, Audio::PlaySFX, Audio::StopAllSFX, Audio::PlayVoice,
                            Audio::StopAllVoices>();
        }
        // StageCommands.h
        {
            using namespace Commands::SceneTransition;
            // The using-directive ends with its block, so short names such as Fade or Zoom stay
            // out of the Scene2D list.
            RegisterRecords<TransitionCommand, Fade, Blend, Mask, PageCurl, WaterDrop, Zoom, Shader>();
        }
        {
            using namespace Commands::Scene2D;
            RegisterRecords<AddObject, RemoveObject, MoveObject, MoveObjectXY, MoveObjectID, FollowObject,
                            AnimateObject, SetObjectVars, SetObjectColor, FlipObject, PushObjectFront,
                            ObjectTransition, SetObjectClickable, MoveCamera, MoveCameraXY, MoveCameraID,
                            MoveCameraIDS, CameraFollow, ShakeCamera, CameraColor, Particles, Video>();
        }
        // The value carries no information; it gives the static something to hold.
        return true;
    }();
    (void)registered;
}

} // namespace Quillora::Player
