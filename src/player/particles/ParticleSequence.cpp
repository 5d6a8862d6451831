/*
 * Plays a record's effects as a timeline: Init selects the first entry, and Update waits for
 * `nextTime`, starts that entry's emitter and advances. Entries of other types, or with an
 * unusable id, start nothing but still use their turn.
 */
#include "player/particles/ParticleSequence.h"

#include <charconv>

namespace Quillora::Player::Particles {

void ParticleSequence::Init(SpawnCallback&) {
    index = -1;
    Advance();
}

void ParticleSequence::Advance() {
    ++index;
    if (std::size_t(index) < record->effects.size())
        nextTime = record->delay + record->effects[std::size_t(index)].delay;
    else
        finished = true;
}

void ParticleSequence::Update(float dt, std::vector<Particle>&, SpawnCallback& callback) {
    constexpr int StartEmitterType = 2;
    if (finished) return;
    elapsed += dt;
    if (elapsed < nextTime) return;
    const auto& entry = record->effects[std::size_t(index)];
    if (entry.componentType == StartEmitterType) {
        std::string_view text = entry.componentId;
        // from_chars rejects a leading plus: `+12` gives 12, while `12a` fails the end check.
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        int id = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
        if (!text.empty() && error == std::errc{} && end == text.data() + text.size()) {
            BundleData::Spawn spawn;
            spawn.type = 0;
            spawn.id = id;
            spawn.scale = 1;
            if (SpawnerPtr started = callback.Spawn(spawn)) {
                started->position = position;
                started->rotation = rotation + callback.Random().Range(entry.rotationMin, entry.rotationMax);
            }
        }
    }
    Advance();
}

} // namespace Quillora::Player::Particles
