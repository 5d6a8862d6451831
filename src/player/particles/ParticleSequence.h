#pragma once

#include "player/particles/ParticleSpawner.h"

namespace Quillora::Player::Particles {

// Starts emitters at timed offsets, at most one entry per update, in array order.
class ParticleSequence final : public ParticleSpawner {
public:
    explicit ParticleSequence(const BundleData::Sequence& record) : record(&record) {}

    void Init(SpawnCallback& callback) override;
    void Update(float dt, std::vector<Particle>& particles, SpawnCallback& callback) override;

    int Index() const { return index; }
    float NextTime() const { return nextTime; }

private:
    void Advance();

    const BundleData::Sequence* record;
    float elapsed = 0;
    float nextTime = 0;
    int index = -1;
};

} // namespace Quillora::Player::Particles
