/*
 * Builds the one particle bundle known here, "harbour", in memory: emitter settings as JSON, an
 * atlas JSON and the atlas picture. MakeParticles gathers the emitters, paints two soft discs into
 * one transparent picture and describes the same two rectangles in the atlas. Three links have to
 * agree: each emitter's componentID with a frame name, each painted position with its frame, and
 * the id in the fog's childs with the id of the bank. The path functions only build strings and
 * touch no files.
 */
#include "tools/storykit/ParticleSynth.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "tools/storykit/ArtSynth.h"

namespace Quillora::StoryKit {
namespace {

using Json = nlohmann::ordered_json;

// The 64-pixel puff takes the left of the atlas at full height; the 16-pixel spark starts at x =
// 64 and ends at 80, inside the 96. A change to one size has to keep this sum within the atlas.
constexpr int AtlasWidth = 96, AtlasHeight = 64;
constexpr int PuffSize = 64, SparkSize = 16;

// A white disc fading out from its centre; sharpness shapes the falloff.
Host::Image SoftDisc(int size, float sharpness) {
    return Paint(size, size, [sharpness](float x, float y) {
        // Doubling makes d reach 1 at the middle of a side; in a corner it would be about 1.41.
        // The clamp keeps 1 - d from going negative, where pow with a fractional exponent gives
        // NaN. Halfway out, sharpness 1.6 leaves an alpha of 0.33 and 2.0 leaves 0.25.
        float d = std::min(1.0f, std::hypot(x - 0.5f, y - 0.5f) * 2);
        float a = std::pow(1 - d, sharpness);
        return Rgba{1, 1, 1, a};
    });
}

// The frame is stored whole and upright, so the source size repeats the rectangle's size and its
// offset is 0; x and y matter only inside the atlas.
Json Frame(int x, int y, int size) {
    Json rect = {{"x", x}, {"y", y}, {"w", size}, {"h", size}};
    return {{"frame", rect},
            {"rotated", false},
            {"trimmed", false},
            {"spriteSourceSize", {{"x", 0}, {"y", 0}, {"w", size}, {"h", size}}},
            {"sourceSize", {{"w", size}, {"h", size}}},
            {"pivot", {{"x", 0.5}, {"y", 0.5}}}};
}

// Packs a colour as 0xRRGGBB: (255, 214, 96) gives 0xFFD660. Each part must lie in 0-255, or its
// extra bits spill into the neighbouring one.
int Rgb(int r, int g, int b) { return (r << 16) | (g << 8) | b; }

// Wide, faint, slow: puffs of 200-300 pixels that drift 100-180 pixels in ten seconds; a bank of
// them is there from the start (the "fogbank" emitter it starts).
Json Fog() {
    // The scales count from the 64-pixel puff frame: 3.2 to 4.2 at the start make about 205 to 269
    // pixels.
    Json settings = {{"componentType", 0},
                     {"componentID", "puff"},
                     {"componentParams", {{"anchorX", 0.5}, {"anchorY", 0.5}}},
                     {"durationMin", 8},
                     {"durationMax", 12},
                     {"useMotion", true},
                     {"distanceMin", 160},
                     {"distanceMax", 280},
                     {"distanceEase", "linear"},
                     {"useAlpha", true},
                     {"alphaStartMin", 0.32},
                     {"alphaStartMax", 0.46},
                     {"alphaEndMin", 0},
                     {"alphaEndMax", 0},
                     {"alphaEase", "easeInSine"},
                     {"fadeIn", true},
                     {"fadeInDurationFac", 0.3},
                     {"fadeInEase", "easeOutSine"},
                     {"useTint", true},
                     {"tintStart", Rgb(214, 220, 232)},
                     {"tintEnd", Rgb(186, 196, 214)},
                     {"useScale", true},
                     {"uniformScale", true},
                     {"scaleStartMin", 3.2},
                     {"scaleStartMax", 4.2},
                     {"scaleEndMin", 4.4},
                     {"scaleEndMax", 5.2},
                     {"scaleEase", "linear"},
                     {"useRotation", true},
                     {"randomStartRotation", true},
                     {"rotationSpeedMin", -0.002},
                     {"rotationSpeedMax", 0.002},
                     {"blendMode", 0}};
    // The child with id 3 is FogBank. Json::array keeps childs a list although it has a single
    // entry.
    return {{"id", 1},
            {"name", "fog"},
            {"type", 0},
            {"core", {{"type", "box"}, {"params", {{"width", 1500}, {"height", 140}, {"radial", false}}}}},
            {"spawnFrequencyMin", 0.18},
            {"spawnFrequencyMax", 0.3},
            {"spawnCountMin", 1},
            {"spawnCountMax", 2},
            {"maxParticles", 80},
            {"infinite", true},
            {"particleSettings", settings},
            {"childs", Json::array({{{"type", 0}, {"id", 3}}})}};
}

// The fog already lying there when the effect starts: one burst of the same puffs, quick to show.
Json FogBank() {
    // Starting from a copy keeps both fogs alike: a change to Fog's tint, scale or strip reaches
    // the bank too, and just the fields set below differ.
    Json fog = Fog();
    fog["id"] = 3;
    fog["name"] = "fogbank";
    fog["infinite"] = false;
    fog["duration"] = 0;
    fog["spawnCountMin"] = 12;
    fog["spawnCountMax"] = 14;
    fog["particleSettings"]["fadeInDurationFac"] = 0.12;
    fog["particleSettings"]["durationMin"] = 6;
    // The copy still lists id 3, which is now the bank's own id; left in, the bank would name
    // itself as its child.
    fog["childs"] = Json::array();
    return fog;
}

// Hot, quick, falling: sparks thrown out of a small circle, added on top of what is behind them.
Json Sparks() {
    Json settings = {{"componentType", 0},
                     {"componentID", "spark"},
                     {"componentParams", {{"anchorX", 0.5}, {"anchorY", 0.5}}},
                     {"durationMin", 0.6},
                     {"durationMax", 1.2},
                     {"useMotion", true},
                     {"moveSpeedMin", 2.5},
                     {"moveSpeedMax", 6},
                     {"bounceFacMin", 0},
                     {"bounceFacMax", 0},
                     {"frictionMin", 0},
                     {"frictionMax", 0},
                     {"useAlpha", true},
                     {"alphaStartMin", 1},
                     {"alphaStartMax", 1},
                     {"alphaEndMin", 0},
                     {"alphaEndMax", 0.1},
                     {"alphaEase", "easeInQuad"},
                     {"useTint", true},
                     {"tintStart", Rgb(255, 214, 96)},
                     {"tintEnd", Rgb(240, 84, 10)},
                     {"tintEase", "easeOutQuad"},
                     {"useScale", true},
                     {"uniformScale", true},
                     {"scaleStartMin", 1.0},
                     {"scaleStartMax", 1.6},
                     {"scaleEndMin", 0.3},
                     {"scaleEndMax", 0.5},
                     {"scaleEase", "linear"},
                     {"blendMode", 1}};
    return {{"id", 2},
            {"name", "sparks"},
            {"type", 0},
            {"core", {{"type", "circle"}, {"params", {{"radius", 8}, {"angle", 0}, {"radial", true}}}}},
            {"spawnFrequencyMin", 0.03},
            {"spawnFrequencyMax", 0.07},
            {"spawnCountMin", 2},
            {"spawnCountMax", 5},
            {"maxParticles", 200},
            {"duration", 2},
            {"infinite", false},
            {"useGravity", true},
            {"gravity", -0.15},
            {"particleSettings", settings}};
}

} // namespace

std::string ParticleBundlePath(const std::string& name) { return "fx/" + name + ".json"; }
std::string ParticleAtlasPath(const std::string& name) { return "fx/" + name + "_atlas.json"; }
std::string ParticleImageName(const std::string& name) { return name + "_atlas.png"; }
std::string ParticleImagePath(const std::string& name) { return "fx/" + ParticleImageName(name); }

// imageName goes into the atlas as given, so it has to be the name under which the picture is
// stored beside it; ParticleImageName gives that name without the "fx/" folder.
std::optional<ParticleFiles> MakeParticles(const std::string& name, const std::string& imageName) {
    if (name != "harbour") return std::nullopt;
    ParticleFiles files;
    Json bundle = {{"name", name}, {"emitters", Json::array({Fog(), Sparks(), FogBank()})}};
    files.bundle = bundle.dump(1);

    files.picture = Paint(AtlasWidth, AtlasHeight, [](float, float) { return Rgba{0, 0, 0, 0}; });
    Place(files.picture, SoftDisc(PuffSize, 1.6f), 0, 0);
    Place(files.picture, SoftDisc(SparkSize, 2.0f), PuffSize, 0);
    // These corners and sizes repeat the two Place calls above; if one side moves alone, a
    // particle shows the wrong piece of the picture. The keys are the componentIDs the emitters
    // ask for.
    Json frames = {{"puff", Frame(0, 0, PuffSize)}, {"spark", Frame(PuffSize, 0, SparkSize)}};
    Json atlas = {{"frames", frames},
                  {"meta",
                   {{"image", imageName},
                    {"size", {{"w", AtlasWidth}, {"h", AtlasHeight}}},
                    {"format", "RGBA8888"},
                    {"scale", "1"}}}};
    files.atlas = atlas.dump(1);
    return files;
}

} // namespace Quillora::StoryKit
