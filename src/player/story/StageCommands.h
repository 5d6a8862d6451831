/*
 * Holds the stage and transition commands as plain data that other code reads and acts on. Each
 * struct pairs a stored type name with its fields, and the registration line after it names the
 * base record and lists only the fields the struct adds. Shared fields therefore sit in small base
 * records such as TransitionCommand, MoveObject and MoveCamera. The one piece of behaviour is
 * ObjectTransition::LegacyFix, which rewrites older transition types in place. A new field needs
 * both a member and an entry in its registration line.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "player/story/Command.h"
#include "player/story/Easing.h"
#include "resources/Record.h"

// The command records of the 2D stage and of the full-screen transitions. Class, namespace and
// member names are the names stored in story data files.

namespace Quillora::Player::Commands::SceneTransition {

// Common part of the full-screen transitions. The inherited startTime says when one begins, time
// how long it lasts; a new instance has no duration and runs linearly.
struct TransitionCommand : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.SceneTransition.TransitionCommand";
    float time = 0; // duration
    Easing easing = Easing::Linear;
};
QUILLORA_DERIVED_RECORD(TransitionCommand, Command, TransitionCommand::TypeName, time, easing)

struct Fade : TransitionCommand {
    // Hides the base's constant, it does not override it: TypeName read through a
    // TransitionCommand or Command pointer gives that base's name, not the name of the actual
    // object.
    static constexpr const char* TypeName = "Quillora.Player.Commands.SceneTransition.Fade";
    float r = 0, g = 0, b = 0; // colour to fade through
};
// time and easing are left out because they are registered with TransitionCommand, the base named
// here.
QUILLORA_DERIVED_RECORD(Fade, TransitionCommand, Fade::TypeName, r, g, b)

struct Blend : TransitionCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.SceneTransition.Blend";
};
// No fields of its own: only the type tells Blend from PageCurl, WaterDrop and Zoom, which hold
// the same data.
QUILLORA_DERIVED_RECORD(Blend, TransitionCommand, Blend::TypeName)

struct Mask : TransitionCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.SceneTransition.Mask";
    std::string maskTexture;
    float soft = 0;
};
QUILLORA_DERIVED_RECORD(Mask, TransitionCommand, Mask::TypeName, maskTexture, soft)

struct PageCurl : TransitionCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.SceneTransition.PageCurl";
};
QUILLORA_DERIVED_RECORD(PageCurl, TransitionCommand, PageCurl::TypeName)

struct WaterDrop : TransitionCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.SceneTransition.WaterDrop";
};
QUILLORA_DERIVED_RECORD(WaterDrop, TransitionCommand, WaterDrop::TypeName)

struct Zoom : TransitionCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.SceneTransition.Zoom";
};
QUILLORA_DERIVED_RECORD(Zoom, TransitionCommand, Zoom::TypeName)

struct Shader : TransitionCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.SceneTransition.Shader";
    std::string name;
};
QUILLORA_DERIVED_RECORD(Shader, TransitionCommand, Shader::TypeName, name)

} // namespace Quillora::Player::Commands::SceneTransition

namespace Quillora::Player::Commands::Scene2D {

// Carries three separate ids: the inherited id names the command itself, objectID the stage
// object, and descriptionID the description it is made from.
struct AddObject : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.AddObject";
    std::string objectID;
    std::string descriptionID;
    // Kept as text; this record neither parses nor evaluates it.
    std::string condition;
};
QUILLORA_DERIVED_RECORD(AddObject, Command, AddObject::TypeName, objectID, descriptionID, condition)

struct RemoveObject : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.RemoveObject";
    std::string objectID;
};
QUILLORA_DERIVED_RECORD(RemoveObject, Command, RemoveObject::TypeName, objectID)

struct MoveObject : Command {
    // Common part of the two object moves: MoveObjectXY adds coordinates and a scale, MoveObjectID
    // adds a target and an anchor. It is registered under its own name as well.
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.MoveObject";
    std::string objectID;
    float time = 0;
    Easing easing = Easing::Linear;
};
QUILLORA_DERIVED_RECORD(MoveObject, Command, MoveObject::TypeName, objectID, time, easing)

struct MoveObjectXY : MoveObject {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.MoveObjectXY";
    float x = 0;
    float y = 0;
    // Starts at 1 while the coordinates start at 0, so a default instance does not shrink the
    // object to nothing.
    float scale = 1;
};
QUILLORA_DERIVED_RECORD(MoveObjectXY, MoveObject, MoveObjectXY::TypeName, x, y, scale)

struct MoveObjectID : MoveObject {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.MoveObjectID";
    std::string targetID;
    std::string anchor;
};
QUILLORA_DERIVED_RECORD(MoveObjectID, MoveObject, MoveObjectID::TypeName, targetID, anchor)

struct FollowObject : Command {
    // Derives from Command and not from MoveObject, so it repeats objectID and time and has no
    // easing. Code that handles MoveObject does not catch it.
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.FollowObject";
    std::string objectID;
    std::string targetID;
    std::string anchor;
    float time = 0;
};
QUILLORA_DERIVED_RECORD(FollowObject, Command, FollowObject::TypeName, objectID, targetID, anchor, time)

struct AnimateObject : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.AnimateObject";
    std::string objectID;
    std::string animation;
    float time = 0;
};
QUILLORA_DERIVED_RECORD(AnimateObject, Command, AnimateObject::TypeName, objectID, animation, time)

struct SetObjectVars : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.SetObjectVars";
    std::string objectID;
    // Being a map, it holds one value per name and iterates in key order, not in the order of
    // writing.
    std::map<std::string, std::string> variables; // a new instance holds an empty map
};
QUILLORA_DERIVED_RECORD(SetObjectVars, Command, SetObjectVars::TypeName, objectID, variables)

struct SetObjectColor : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.SetObjectColor";
    std::string objectID;
    // Full white by default, unlike Fade, whose colour starts at black.
    float r = 1, g = 1, b = 1;
    float saturation = 1;
    float time = 0;
};
QUILLORA_DERIVED_RECORD(SetObjectColor, Command, SetObjectColor::TypeName, objectID, r, g, b, saturation, time)

struct FlipObject : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.FlipObject";
    std::string objectID;
};
QUILLORA_DERIVED_RECORD(FlipObject, Command, FlipObject::TypeName, objectID)

struct PushObjectFront : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.PushObjectFront";
    std::string objectID;
};
QUILLORA_DERIVED_RECORD(PushObjectFront, Command, PushObjectFront::TypeName, objectID)

struct ObjectTransition : Command, LegacyCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.ObjectTransition";

    // Stored numbers: never renumber.
    enum class Type : std::int32_t {
        // FadeIn and FadeOut are the older forms that LegacyFix turns into Fade. Both must stay in
        // the enum so that stored 0 and 1 keep their meaning.
        FadeIn = 0,
        FadeOut = 1,
        Fade = 2,
        Blur = 3,
        Flip = 4,
        PopBottom = 5,
        PopLeft = 6,
        PopRight = 7,
        WipeBottom = 8,
        WipeLeft = 9,
        WipeRight = 10,
    };
    // The enum's stored name has to live beside it, since an enum cannot hold a constant of
    // another type. The plus sign marks nesting, as in the other nested records.
    static constexpr const char* TypeTypeName = "Quillora.Player.Commands.Scene2D.ObjectTransition+Type";

    std::string objectID;
    float time = 0;
    // Fade is a current form, so a new instance passes through LegacyFix unchanged.
    Type type = Type::Fade;
    bool outTransition = false;

    // FadeIn becomes Fade; FadeOut becomes Fade with outTransition set. In place.
    CommandPtr LegacyFix(const CommandPtr& self) override {
        // outTransition keeps its stored value in this branch; only FadeOut sets it.
        if (type == Type::FadeIn) {
            type = Type::Fade;
        } else if (type == Type::FadeOut) {
            // A stored type 1 with outTransition false leaves as type 2 with outTransition true.
            // Running the fix again changes nothing, because type 2 matches neither branch.
            type = Type::Fade;
            outTransition = true;
        }
        // The same handle goes back, so everyone who shares this command sees the new form, and
        // its id and startTime are untouched.
        return self;
    }
};
// Repeats the enumerators of Type, so a new one has to be added here as well as in the enum.
QUILLORA_ENUM(ObjectTransition::Type, FadeIn, FadeOut, Fade, Blur, Flip, PopBottom, PopLeft, PopRight, WipeBottom,
              WipeLeft, WipeRight)
QUILLORA_DERIVED_RECORD(ObjectTransition, Command, ObjectTransition::TypeName, objectID, time, type, outTransition)

struct SetObjectClickable : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.SetObjectClickable";
    std::string objectID;
    std::string nextID;
};
QUILLORA_DERIVED_RECORD(SetObjectClickable, Command, SetObjectClickable::TypeName, objectID, nextID)

struct MoveCamera : Command {
    // Camera counterpart of MoveObject. It has no objectID, since the type alone says what moves.
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.MoveCamera";
    float time = 0;
    Easing easing = Easing::Linear;
};
// Registered with the base, so the three derived camera moves do not list time and easing again.
QUILLORA_DERIVED_RECORD(MoveCamera, Command, MoveCamera::TypeName, time, easing)

struct MoveCameraXY : MoveCamera {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.MoveCameraXY";
    float x = 0;
    float y = 0;
    float scale = 1;
};
QUILLORA_DERIVED_RECORD(MoveCameraXY, MoveCamera, MoveCameraXY::TypeName, x, y, scale)

struct MoveCameraID : MoveCamera {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.MoveCameraID";
    std::string targetID;
    std::string anchor;
};
QUILLORA_DERIVED_RECORD(MoveCameraID, MoveCamera, MoveCameraID::TypeName, targetID, anchor)

struct MoveCameraIDS : MoveCameraID {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.MoveCameraIDS";
    // MoveCameraID has no scale; this type adds one. As it derives from MoveCameraID, a cast to
    // that type matches it too, so code that needs the scale must test for MoveCameraIDS first.
    float scale = 1;
};
QUILLORA_DERIVED_RECORD(MoveCameraIDS, MoveCameraID, MoveCameraIDS::TypeName, scale)

struct CameraFollow : Command {
    // Has the fields of FollowObject without objectID. It is not a MoveCamera and carries no
    // easing.
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.CameraFollow";
    std::string targetID;
    std::string anchor;
    float time = 0;
};
QUILLORA_DERIVED_RECORD(CameraFollow, Command, CameraFollow::TypeName, targetID, anchor, time)

struct ShakeCamera : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.ShakeCamera";
    // A list, so one command can name several layers; it is empty in a new instance. Particles and
    // Video name a single layer instead.
    std::vector<std::string> layers;
    // Each axis has its own strength, so a shake can be purely horizontal: amountX above 0 with
    // amountY left at 0.
    float amountX = 0;
    float amountY = 0;
    float time = 0;
};
QUILLORA_DERIVED_RECORD(ShakeCamera, Command, ShakeCamera::TypeName, layers, amountX, amountY, time)

struct CameraColor : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.CameraColor";
    std::vector<std::string> layers;
    // Same colour fields and defaults as SetObjectColor, but addressed by layer names where that
    // command uses an object id.
    float r = 1, g = 1, b = 1;
    float saturation = 1;
    float time = 0;
};
QUILLORA_DERIVED_RECORD(CameraColor, Command, CameraColor::TypeName, layers, r, g, b, saturation, time)

struct Particles : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.Particles";
    std::string path;
    std::string atlasPath;
    std::string emitter;
    std::string layer;
    float x = 0;
    float y = 0;
    // The only placement value that does not start at 0.
    float scale = 1;
    float rotation = 0; // degrees
};
QUILLORA_DERIVED_RECORD(Particles, Command, Particles::TypeName, path, atlasPath, emitter, layer, x, y, scale, rotation)

struct Video : Command {
    // Carries no duration, position or scale, only what to play and on which layer.
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.Video";
    std::string path;
    std::string layer;
};
QUILLORA_DERIVED_RECORD(Video, Command, Video::TypeName, path, layer)

} // namespace Quillora::Player::Commands::Scene2D
