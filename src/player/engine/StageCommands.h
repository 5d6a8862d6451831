/*
 * Plain data records with one small piece of logic. Fields that several commands share, such as
 * duration and easing, sit in a base struct, and the derived structs add what sets them apart, so
 * code written against a base can treat its whole family alike. Each struct carries its full
 * dotted name in TypeName, and member initialisers give a new record its neutral values before
 * anything is filled in. Only ObjectTransition changes its own data, when LegacyFix rewrites old
 * stored values into the current form.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "player/engine/Command.h"
#include "player/engine/Easing.h"

// The command records of the 2D stage and of the full-screen transitions. Class, namespace and
// member names are the names stored in story data files.

namespace Quillora::Player::Commands::SceneTransition {

// TypeName is static, so each derived struct hides this one, and which name is read depends on the
// type named in the code, not on the object behind a reference. A new transition that does not
// declare its own would silently carry this base name.
struct TransitionCommand : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.SceneTransition.TransitionCommand";
    float time = 0; // duration
    Easing easing = Easing::Linear;
};

struct Fade : TransitionCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.SceneTransition.Fade";
    // Starts at black, unlike the colours in SetObjectColor and CameraColor, which start at 1.
    float r = 0, g = 0, b = 0; // colour to fade through
};

struct Blend : TransitionCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.SceneTransition.Blend";
};

struct Mask : TransitionCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.SceneTransition.Mask";
    std::string maskTexture;
    float soft = 0;
};

struct PageCurl : TransitionCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.SceneTransition.PageCurl";
};

struct WaterDrop : TransitionCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.SceneTransition.WaterDrop";
};

struct Zoom : TransitionCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.SceneTransition.Zoom";
};

struct Shader : TransitionCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.SceneTransition.Shader";
    std::string name;
};

} // namespace Quillora::Player::Commands::SceneTransition

namespace Quillora::Player::Commands::Scene2D {

struct AddObject : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.AddObject";
    std::string objectID;
    std::string descriptionID;
    std::string condition;
};

struct RemoveObject : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.RemoveObject";
    std::string objectID;
};

struct MoveObject : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.MoveObject";
    std::string objectID;
    float time = 0;
    Easing easing = Easing::Linear;
};

// A record whose scale is never set holds 1, while x and y stay at 0.
struct MoveObjectXY : MoveObject {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.MoveObjectXY";
    float x = 0;
    float y = 0;
    float scale = 1;
};

// The destination is given by names instead of coordinates, and there is no scale here.
struct MoveObjectID : MoveObject {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.MoveObjectID";
    std::string targetID;
    std::string anchor;
};

// Not a MoveObject, although it shares its object and time fields: it has no easing, and code that
// handles MoveObject does not receive it.
struct FollowObject : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.FollowObject";
    std::string objectID;
    std::string targetID;
    std::string anchor;
    float time = 0;
};

struct AnimateObject : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.AnimateObject";
    std::string objectID;
    std::string animation;
    float time = 0;
};

struct SetObjectVars : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.SetObjectVars";
    std::string objectID;
    // Keys are unique and iterate in sorted order, so the order in which pairs were inserted is
    // not kept.
    std::map<std::string, std::string> variables; // a new instance holds an empty map
};

struct SetObjectColor : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.SetObjectColor";
    std::string objectID;
    float r = 1, g = 1, b = 1;
    float saturation = 1;
    float time = 0;
};

struct FlipObject : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.FlipObject";
    std::string objectID;
};

struct PushObjectFront : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.PushObjectFront";
    std::string objectID;
};

struct ObjectTransition : Command, LegacyCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.ObjectTransition";

    // Stored numbers: never renumber.
    enum class Type : std::int32_t {
        // FadeIn and FadeOut have to stay in the list even though LegacyFix replaces them, because
        // it needs to recognise them in old records.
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
    // The plus sign joins a nested type to its outer type, as .NET writes such names; a dot here
    // would be a different name.
    static constexpr const char* TypeTypeName = "Quillora.Player.Commands.Scene2D.ObjectTransition+Type";

    std::string objectID;
    float time = 0;
    // The default is 2, not the enum's zero value, so LegacyFix leaves an untouched record as it
    // is.
    Type type = Type::Fade;
    bool outTransition = false;

    // FadeIn becomes Fade; FadeOut becomes Fade with outTransition set. In place.
    CommandPtr LegacyFix(const CommandPtr& self) override {
        // Values 2 to 10 match neither branch and pass through with outTransition as it was. A
        // second call also changes nothing, since both branches end on Fade.
        if (type == Type::FadeIn) {
            type = Type::Fade;
        } else if (type == Type::FadeOut) {
            type = Type::Fade;
            // The flag is the only trace of direction once type is overwritten: a stored 1 becomes
            // type 2 with outTransition true, while a stored 0 becomes type 2 with the flag left
            // alone.
            outTransition = true;
        }
        // Hands back the pointer it was given, so no new record is made and other holders of this
        // one see the rewritten values too.
        return self;
    }
};

struct SetObjectClickable : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.SetObjectClickable";
    std::string objectID;
    std::string nextID;
};

struct MoveCamera : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.MoveCamera";
    float time = 0;
    Easing easing = Easing::Linear;
};

struct MoveCameraXY : MoveCamera {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.MoveCameraXY";
    float x = 0;
    float y = 0;
    float scale = 1;
};

struct MoveCameraID : MoveCamera {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.MoveCameraID";
    std::string targetID;
    std::string anchor;
};

// Also a MoveCameraID, so code that tells the two apart by casting must test for this type first,
// or the scale is missed.
struct MoveCameraIDS : MoveCameraID {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.MoveCameraIDS";
    float scale = 1;
};

struct CameraFollow : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.CameraFollow";
    std::string targetID;
    std::string anchor;
    float time = 0;
};

struct ShakeCamera : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.ShakeCamera";
    // A vector keeps the given order and any duplicates, and starts empty.
    std::vector<std::string> layers;
    float amountX = 0;
    float amountY = 0;
    float time = 0;
};

struct CameraColor : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.CameraColor";
    std::vector<std::string> layers;
    float r = 1, g = 1, b = 1;
    float saturation = 1;
    float time = 0;
};

struct Particles : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.Particles";
    std::string path;
    std::string atlasPath;
    std::string emitter;
    std::string layer;
    float x = 0;
    float y = 0;
    float scale = 1;
    float rotation = 0; // degrees
};

struct Video : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Scene2D.Video";
    std::string path;
    std::string layer;
};

} // namespace Quillora::Player::Commands::Scene2D
