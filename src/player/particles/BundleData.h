/*
 * Plain data for a whole particle bundle, held by value as a tree: the bundle owns its emitters
 * and sequences, an emitter owns its shape and particle settings, a sequence owns its effects.
 * Links across the tree are numeric ids in Spawn entries, resolved with FindEmitter or
 * FindSequence, so effects can refer to one another, even in a circle, without owning each other.
 */
#pragma once

#include <string>
#include <vector>

namespace Quillora::Player::Particles {

// The bundle file: emitters, timed sequences and the settings of the particles each emitter
// emits. Read-only once read; shared by every effect started from it. Keys the player does not
// use are kept so a file reads back the same.
struct BundleData {
    // The type decides which list the id belongs to, so the same number may name an emitter and a
    // sequence without a clash. An id that matches nothing gives null from the lookup.
    struct Spawn {
        int type = 0;      // 0 starts the emitter `id`, 1 the sequence `id`
        int id = 0;
        float scale = 0;
        std::string containerId;
        bool adoptRotation = false;
    };

    struct Spawns {
        std::vector<Spawn> onStart;
        std::vector<Spawn> onHalfway;
        std::vector<Spawn> onBounce;
        std::vector<Spawn> onComplete;
    };

    struct ComponentParams {
        float animationSpeedMin = 0, animationSpeedMax = 0;
        float anchorX = 0, anchorY = 0;
        bool loop = false;
    };

    // One flat set for all the shapes, each reading its own part: the box width and height, the
    // circle and the ring radius and angle, the ring alone uniform, and all three radial. The
    // angle is the full width of the arc in radians, so 1 reaches 0.5 to either side of the
    // emitter's direction.
    struct Params {
        float radius = 0;
        bool radial = false;
        float angle = 0;
        bool uniform = false;
        float width = 0, height = 0;
    };

    // The two values that EmitterShape::Create takes. The type is matched exactly, and another
    // spelling or letter case gives no shape.
    struct Core {
        std::string type;
        Params params;
    };

    struct Settings {
        int componentType = 0;
        std::string componentID;
        ComponentParams componentParams;
        float durationMin = 0, durationMax = 0;
        float distanceMin = 0, distanceMax = 0;
        // This and the other ease fields are curve names as EaseFunctions spells them, such as
        // easeOutQuad; it answers linear for an empty or unknown name.
        std::string distanceEase;
        float moveSpeedMin = 0, moveSpeedMax = 0;
        float bounceFacMin = 0, bounceFacMax = 0;
        float frictionMin = 0, frictionMax = 0;
        bool useMotion = false, useRotation = false, useAlpha = false, useScale = false;
        bool useTint = false, useChilds = false, useSpawns = false;
        bool stopOnBounce = false, align = false;
        int blendMode = 0;
        bool addOnTop = false;
        float rotationSpeedMin = 0, rotationSpeedMax = 0;
        bool randomRotationDirection = false, randomStartRotation = false;
        bool fadeIn = false;
        float fadeInDurationFac = 0;
        std::string fadeInEase;
        float alphaStartMin = 0, alphaStartMax = 0, alphaEndMin = 0, alphaEndMax = 0;
        std::string alphaEase;
        int tintStart = 0, tintEnd = 0;
        std::string tintEase;
        bool scaleIn = false;
        float scaleInDurationFac = 0;
        std::string scaleInEase;
        bool uniformScale = false;
        float scaleXStartMin = 0, scaleXStartMax = 0, scaleXEndMin = 0, scaleXEndMax = 0;
        std::string scaleXEase;
        float scaleYStartMin = 0, scaleYStartMax = 0, scaleYEndMin = 0, scaleYEndMax = 0;
        std::string scaleYEase;
        float scaleStartMin = 0, scaleStartMax = 0, scaleEndMin = 0, scaleEndMax = 0;
        std::string scaleEase;
        // These lists belong to the particle settings; the emitter has a childs list of its own
        // besides.
        std::vector<Spawn> childs;
        Spawns spawn;
    };

    // Keys shared by emitters and sequences.
    struct BaseEffect {
        // Should be unique within its own list: the lookups return the first match, so a later
        // entry with the same id is not found by id.
        int id = 0;
        std::string name;
        int type = 0;
        std::string containerId;
    };

    struct Emitter : BaseEffect {
        Core core;
        float spawnFrequencyMin = 0, spawnFrequencyMax = 0;
        int maxParticles = 0;
        int spawnCountMin = 0, spawnCountMax = 0;
        float duration = 0;
        bool infinite = false;
        bool useGravity = false;
        float gravity = 0;
        bool useFloor = false;
        float floorY = 0;
        float rotation = 0;
        float autoRotation = 0;
        Settings particleSettings;
        std::vector<Spawn> childs;
    };

    struct EffectSettings {
        int componentType = 0;
        std::string componentId;
        float delay = 0;
        float rotationMin = 0, rotationMax = 0;
        float scaleMin = 0, scaleMax = 0;
        ComponentParams componentParams;
        float alphaMin = 0, alphaMax = 0;
        int blendMode = 0;
        int tint = 0;
        float duration = 0;
        std::string containerId;
        std::string triggerValue;
    };

    struct Sequence : BaseEffect {
        float delay = 0;
        float scaleMin = 0, scaleMax = 0;
        std::vector<EffectSettings> effects;
    };

    std::string name;
    std::string spritesheetFilter;
    int maxParticles = 0;
    bool useBlendModes = false;
    // The lookups return pointers into these two vectors, so adding or removing entries while an
    // effect holds such a pointer would leave it dangling.
    std::vector<Emitter> emitters;
    std::vector<Sequence> sequences;

    // The first emitter or sequence with the id, or null.
    const Emitter* FindEmitter(int id) const;
    const Sequence* FindSequence(int id) const;
    // The first emitter with exactly this name, or null.
    const Emitter* FindEmitter(const std::string& name) const;
};

} // namespace Quillora::Player::Particles
