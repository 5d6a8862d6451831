/*
 * Keeps one current particle spawner and one current video spawner in file-level pointers that are
 * borrowed, not owned.
 */
#include "player/stage/StageSpawners.h"

namespace Quillora::Player {

namespace {

ParticleSpawner* particleSpawner = nullptr;
VideoSpawner* videoSpawner = nullptr;

template <class T>
void Register(T*& slot, T* spawner) {
    // A later spawner is dropped, not queued: once the first leaves, the slot stays null until
    // another registers.
    if (!slot) slot = spawner;
}

template <class T>
void Unregister(T*& slot, T* spawner) {
    // Keeps a rejected spawner from clearing the winner's slot.
    if (slot == spawner) slot = nullptr;
}

} // namespace

void RegisterParticleSpawner(ParticleSpawner* spawner) { Register(particleSpawner, spawner); }
void UnregisterParticleSpawner(ParticleSpawner* spawner) { Unregister(particleSpawner, spawner); }
ParticleSpawner* GetParticleSpawner() { return particleSpawner; }
void RegisterVideoSpawner(VideoSpawner* spawner) { Register(videoSpawner, spawner); }
void UnregisterVideoSpawner(VideoSpawner* spawner) { Unregister(videoSpawner, spawner); }
VideoSpawner* GetVideoSpawner() { return videoSpawner; }

} // namespace Quillora::Player
