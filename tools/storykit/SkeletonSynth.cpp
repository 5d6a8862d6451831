/*
 * Draws the character "mara" in code and describes her as DragonBones JSON. Each picture function
 * colours one part through Paint, where x and y are fractions of the picture and y points up.
 * MakeCharacter packs the parts into one atlas picture and records their rectangles, while
 * Armature builds the bones, slots, skin and two animations, with y pointing down. Names tie the
 * two together: a display in the skin must be the name of an atlas region.
 */
#include "tools/storykit/SkeletonSynth.h"

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/storykit/ArtSynth.h"

namespace Quillora::StoryKit {
namespace {

using Json = nlohmann::ordered_json;

constexpr int FrameRate = 24;
constexpr int AtlasSize = 128;

const Rgba Clear{0, 0, 0, 0};
const Rgba Navy{0.13f, 0.19f, 0.36f, 1};
const Rgba NavyLight{0.20f, 0.28f, 0.48f, 1};
const Rgba Brass{0.93f, 0.76f, 0.32f, 1};
const Rgba Skin{0.96f, 0.78f, 0.64f, 1};
const Rgba Hair{0.72f, 0.70f, 0.74f, 1};
const Rgba Dark{0.10f, 0.09f, 0.11f, 1};
const Rgba Red{0.74f, 0.17f, 0.15f, 1};
const Rgba Envelope{0.98f, 0.84f, 0.30f, 1};

// An ellipse test, edge included. The radii are fractions of the picture, so a round shape in a
// tall picture needs unequal ones: a coat button, 0.05 of 64 by 0.028 of 112, is about 3 pixels
// both ways.
bool Inside(float x, float y, float cx, float cy, float rx, float ry) {
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1;
}

// The coat from the shoes to the collar, widening toward the hem, with brass buttons and a
// satchel strap.
Host::Image Coat() {
    // The first test that matches decides the pixel, so their order is the layering: buttons lie
    // over the strap, and the strap over the shaded cloth.
    return Paint(64, 112, [](float x, float y) {
        if (y < 0.06f) return std::fabs(x - 0.5f) < 0.36f && std::fabs(x - 0.5f) > 0.06f ? Dark : Clear; // shoes
        float half = 0.47f - 0.20f * y;
        if (std::fabs(x - 0.5f) > half) return Clear;
        if (y > 0.93f) return std::fabs(x - 0.5f) < 0.13f ? Skin : Clear; // the neck above the collar
        if (y > 0.86f && std::fabs(x - 0.5f) < 0.18f + (y - 0.86f)) return NavyLight; // collar
        for (float b : {0.35f, 0.52f, 0.69f})
            if (Inside(x, y, 0.5f, b, 0.05f, 0.028f)) return Brass;
        float strap = 0.95f - 0.9f * x; // from the left shoulder down to the right hip
        if (std::fabs(y - strap) < 0.035f && y > 0.3f) return Rgba{0.45f, 0.28f, 0.16f, 1};
        float shade = 0.85f + 0.15f * std::sin(x * 3.14159f); // rounder in the middle
        return Rgba{Navy.r * shade, Navy.g * shade, Navy.b * shade, 1};
    });
}

// A round face with grey hair tied up at the back, two eyes and a smile.
Host::Image Head() {
    return Paint(40, 44, [](float x, float y) {
        // Hair is tested before the face, so it covers the brow where the ellipses overlap; the
        // second, smaller ellipse is the knot.
        if (Inside(x, y, 0.5f, 0.80f, 0.42f, 0.20f) || Inside(x, y, 0.82f, 0.66f, 0.16f, 0.14f)) return Hair;
        if (!Inside(x, y, 0.5f, 0.48f, 0.40f, 0.42f)) return Clear;
        if (Inside(x, y, 0.36f, 0.52f, 0.05f, 0.05f) || Inside(x, y, 0.64f, 0.52f, 0.05f, 0.05f)) return Dark;
        // Cutting the ellipse just under its centre at 0.32 leaves the lower part, a smile instead
        // of an open mouth.
        if (Inside(x, y, 0.5f, 0.32f, 0.14f, 0.06f) && y < 0.31f) return Red;
        if (Inside(x, y, 0.28f, 0.38f, 0.07f, 0.05f) || Inside(x, y, 0.72f, 0.38f, 0.07f, 0.05f))
            return Mix(Skin, Red, 0.25f); // cheeks
        return Skin;
    });
}

// The postal cap: a navy crown with a red band and a short brim.
Host::Image Cap() {
    return Paint(48, 22, [](float x, float y) {
        // The brim's centre lies left of the crown's, so it juts out on the side away from the
        // hair knot.
        if (y < 0.22f) return std::fabs(x - 0.44f) < 0.46f ? Dark : Clear; // brim
        if (std::fabs(x - 0.5f) > 0.40f - 0.12f * y) return Clear;
        if (y < 0.45f) return Red;
        return y > 0.9f && std::fabs(x - 0.5f) > 0.3f ? Clear : Navy;
    });
}

// A sleeve along the bone (x from the shoulder), the hand at its end.
Host::Image Sleeve() {
    return Paint(48, 14, [](float x, float y) {
        if (x > 0.80f) return Inside(x, y, 0.89f, 0.5f, 0.11f, 0.46f) ? Skin : Clear;
        float half = 0.46f - 0.12f * x;
        if (std::fabs(y - 0.5f) > half) return Clear;
        return x > 0.72f ? NavyLight : Navy; // the cuff
    });
}

// A yellow envelope with its flap drawn in.
Host::Image Letter() {
    return Paint(24, 16, [](float x, float y) {
        if (x < 0.04f || x > 0.96f || y < 0.06f || y > 0.94f) return Rgba{0.55f, 0.42f, 0.12f, 1};
        float flap = 0.94f - 0.9f * std::fabs(x - 0.5f);
        if (std::fabs(y - flap) < 0.06f) return Rgba{0.75f, 0.58f, 0.18f, 1};
        return Envelope;
    });
}

struct Part {
    const char* name;
    Host::Image picture;
    int x, y; // in the atlas, from its top-left corner
};

Json Transform(float x, float y, float rotation = 0) {
    Json t = {{"x", x}, {"y", y}};
    // Equal skX and skY make a plain rotation, in degrees, without shear; for an unturned
    // transform both are left out.
    if (rotation != 0) {
        t["skX"] = rotation;
        t["skY"] = rotation;
    }
    return t;
}

Json Bone(const char* name, const char* parent, Json transform) {
    Json bone = {{"name", name}};
    if (parent) bone["parent"] = parent;
    bone["transform"] = std::move(transform);
    return bone;
}

Json SlotSkin(const char* slot, const char* display, Json transform) {
    return {{"name", slot}, {"display", Json::array({{{"name", display}, {"transform", std::move(transform)}}})}};
}

// A key lasting `duration` frames that eases linearly toward the next.
Json Key(int duration, const char* key, float value) {
    return {{"duration", duration}, {"tweenEasing", 0}, {key, value}};
}

// Each pair is a length in frames and an angle added to the bone's rest rotation. The lengths have
// to add up to the animation's duration; a closing key of length 0 just fixes the last pose.
Json Rotations(const char* bone, const std::vector<std::pair<int, float>>& keys) {
    Json frames = Json::array();
    for (auto [duration, value] : keys) frames.push_back(Key(duration, "rotate", value));
    return {{"name", bone}, {"rotateFrame", frames}};
}

Json Armature(const std::string& name) {
    // y down, the feet at the origin; the coat hangs from the body bone at its centre.
    Json bones = Json::array({Bone("root", nullptr, Transform(0, 0)), Bone("body", "root", Transform(0, -56)),
                              Bone("head", "body", Transform(0, -54)), Bone("armBack", "body", Transform(-20, -44, 100)),
                              Bone("armFront", "body", Transform(20, -44, 78))});
    Json slots = Json::array();
    // Slots are drawn in list order: the back arm behind the coat, the letter in front of
    // everything. The loop takes its element type from the first entry, so std::pair must be
    // spelled out there.
    for (auto [slot, bone] : {std::pair{"armBack", "armBack"}, {"coat", "body"}, {"head", "head"}, {"cap", "head"},
                              {"armFront", "armFront"}, {"letter", "armFront"}})
        slots.push_back({{"name", slot}, {"parent", bone}});
    // A transform places the picture's centre relative to its bone. The coat, 112 high and centred
    // on the body at -56, spans -112 to 0, which puts the shoes on the origin. A sleeve, 48 long
    // and shifted by 22, runs from -2 to 46, and the letter sits at 46, in the hand. Its -78
    // undoes the front arm's rest angle of 78, so it lies level.
    Json skin = {{"name", ""},
                 {"slot", Json::array({SlotSkin("armBack", "sleeve", Transform(22, 0)), SlotSkin("coat", "coat", Transform(0, 0)),
                                       SlotSkin("head", "head", Transform(0, -20)), SlotSkin("cap", "cap", Transform(-1, -40)),
                                       SlotSkin("armFront", "sleeve", Transform(22, 0)),
                                       SlotSkin("letter", "letter", Transform(46, 2, -78))})}};
    Json breathe = {{"name", "body"},
                    {"translateFrame", Json::array({{{"duration", 24}, {"tweenEasing", 0}, {"x", 0}, {"y", 0}},
                                                    {{"duration", 24}, {"tweenEasing", 0}, {"x", 0}, {"y", -2.5}},
                                                    {{"duration", 0}, {"x", 0}, {"y", 0}}})}};
    // The keys fill 24 + 24 + 0 = 48 frames, and the first and last poses match, so the endless
    // repeat doesn't jump.
    Json idle = {{"name", "idle"},
                 {"duration", 48},
                 {"playTimes", 0},
                 {"bone", Json::array({breathe, Rotations("head", {{24, 0}, {24, 4}, {0, 0}}),
                                       Rotations("armFront", {{24, 0}, {24, -6}, {0, 0}}),
                                       Rotations("armBack", {{24, 0}, {24, 5}, {0, 0}})})}};
    // The front arm's keys add up to 8 + 5 + 5 + 5 + 5 + 8 + 0 = 36 frames. From its rest angle of
    // 78 it rises to 78 - 150 = -72, swings between that and -44, then returns to rest.
    Json wave = {{"name", "wave"},
                 {"duration", 36},
                 {"playTimes", 1},
                 {"bone", Json::array({Rotations("armFront", {{8, 0}, {5, -150}, {5, -122}, {5, -150}, {5, -122}, {8, -150}, {0, 0}}),
                                       Rotations("head", {{12, 0}, {12, -7}, {12, -7}, {0, 0}})})}};
    Json armature = {{"type", "Armature"},
                     {"name", name},
                     {"frameRate", FrameRate},
                     {"bone", bones},
                     {"slot", slots},
                     {"skin", Json::array({skin})},
                     {"animation", Json::array({idle, wave})}};
    return {{"frameRate", FrameRate}, {"name", name}, {"version", "5.5"}, {"armature", Json::array({armature})}};
}

} // namespace

std::string CharacterPath(const std::string& name) { return "characters/" + name + "_ske.json"; }
std::string CharacterAtlasPath(const std::string& name) { return "characters/" + name + "_tex.json"; }
std::string CharacterImagePath(const std::string& name) { return "characters/" + name + "_tex.png"; }

std::optional<CharacterFiles> MakeCharacter(const std::string& name) {
    if (name != "mara") return std::nullopt;
    std::vector<Part> parts;
    // The coat fills the left 64 by 112 pixels; the other parts stack from x = 66 with 2 clear
    // pixels between them, which keeps smoothed edges from picking up a neighbour. The stack
    // reaches x = 114 and y = 102, inside the 128.
    parts.push_back({"coat", Coat(), 0, 0});
    parts.push_back({"head", Head(), 66, 0});
    parts.push_back({"cap", Cap(), 66, 46});
    parts.push_back({"sleeve", Sleeve(), 66, 70});
    parts.push_back({"letter", Letter(), 66, 86});
    CharacterFiles files;
    files.picture = Paint(AtlasSize, AtlasSize, [](float, float) { return Clear; });
    Json regions = Json::array();
    // Painting and region read the same Part, so the picture and its recorded rectangle can't
    // drift apart.
    for (const Part& part : parts) {
        Place(files.picture, part.picture, part.x, part.y);
        regions.push_back({{"name", part.name},
                           {"x", part.x},
                           {"y", part.y},
                           {"width", part.picture.width},
                           {"height", part.picture.height}});
    }
    // imagePath is the bare file name, without the folder, and must match the end of
    // CharacterImagePath.
    Json atlas = {{"name", name},
                  {"imagePath", name + "_tex.png"},
                  {"width", AtlasSize},
                  {"height", AtlasSize},
                  {"SubTexture", regions}};
    files.armature = Armature(name).dump(1);
    files.atlas = atlas.dump(1);
    return files;
}

} // namespace Quillora::StoryKit
