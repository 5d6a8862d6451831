/*
 * Gathers the names of the particle bundles, films and characters a story uses, and makes the
 * files for them. The CollectMedia overloads and AddMedia fill a MediaNames without repeats; from
 * it MediaFiles gives the list of paths and WriteMedia writes the files. These two build their
 * paths with the same functions, so a change to the set of files for one kind has to be made in
 * both. Errors go to standard error and into the bool results.
 */
#include "tools/storykit/MediaBuild.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "host/storage/Storage.h"
#include "player/story/StageCommands.h"
#include "tools/storykit/ParticleSynth.h"
#include "tools/storykit/SkeletonSynth.h"
#include "tools/storykit/VideoSynth.h"

namespace fs = std::filesystem;

namespace Quillora::StoryKit {
namespace {

// Keeps the order of first use. The search walks the whole list, which suits the short lists of a
// story.
void AddOnce(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

// Makes the parent folders first, so callers can write into an output folder that is still empty.
bool WriteBytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
    fs::create_directories(path.parent_path());
    if (Host::Storage::ReplaceFile(path.string(), bytes)) return true;
    std::fprintf(stderr, "storykit: cannot write %s\n", path.string().c_str());
    return false;
}

bool WriteText(const fs::path& path, const std::string& text) {
    return WriteBytes(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

bool WritePicture(const fs::path& path, const Host::Image& picture) {
    fs::create_directories(path.parent_path());
    if (picture.WritePng(path.string())) return true;
    std::fprintf(stderr, "storykit: cannot write %s\n", path.string().c_str());
    return false;
}

// The result is false in every case, which lets a caller report and set its own flag in one
// statement.
bool Missing(const char* kind, const std::string& name) {
    std::fprintf(stderr, "storykit: no %s can be made for \"%s\"\n", kind, name.c_str());
    return false;
}

} // namespace

// Goes through the commands of all states and looks for two kinds by their type; the others are
// passed over.
void CollectMedia(const Player::Chapter& chapter, MediaNames& names) {
    namespace Scene2D = Player::Commands::Scene2D;
    // A command holds a path, while the makers want the name, so the stem is taken: "a/storm.xyz"
    // gives "storm".
    for (const auto& state : chapter.states)
        for (const auto& command : state->commands) {
            // The story sources name bundles and films; their paths are made from the names.
            if (auto particles = std::dynamic_pointer_cast<Scene2D::Particles>(command))
                AddOnce(names.particles, fs::path(particles->path).stem().string());
            else if (auto video = std::dynamic_pointer_cast<Scene2D::Video>(command))
                AddOnce(names.videos, fs::path(video->path).stem().string());
        }
}

void CollectMedia(const SceneSource& scene, MediaNames& names) {
    for (const auto& name : scene.characters) AddOnce(names.characters, name);
}

void AddMedia(MediaNames& into, const MediaNames& from) {
    for (const auto& name : from.particles) AddOnce(into.particles, name);
    for (const auto& name : from.videos) AddOnce(into.videos, name);
    for (const auto& name : from.characters) AddOnce(into.characters, name);
}

// Works from the names alone and doesn't check that a file exists or can be made.
std::vector<std::string> MediaFiles(const MediaNames& names) {
    std::vector<std::string> files;
    for (const auto& name : names.particles) {
        files.push_back(ParticleBundlePath(name));
        files.push_back(ParticleAtlasPath(name));
        files.push_back(ParticleImagePath(name));
    }
    // The three paths stand in a braced list, so their functions have to return the same type.
    for (const auto& name : names.characters)
        for (const auto& file : {CharacterPath(name), CharacterAtlasPath(name), CharacterImagePath(name)})
            files.push_back(file);
    for (const auto& name : names.videos) files.push_back(VideoPath(name));
    return files;
}

// A name that can't be made is reported and skipped, and the rest is still written; the result is
// true only if everything worked.
bool WriteMedia(const MediaNames& names, const fs::path& output) {
    bool ok = true;
    for (const auto& name : names.particles) {
        auto files = MakeParticles(name, ParticleImageName(name));
        if (!files) {
            ok = Missing("particle bundle", name);
            continue;
        }
        // The write stands left of && so that it runs even when ok is already false. Turned round,
        // the first failure would stop all later writes.
        ok = WriteText(output / ParticleBundlePath(name), files->bundle) && ok;
        ok = WriteText(output / ParticleAtlasPath(name), files->atlas) && ok;
        ok = WritePicture(output / ParticleImagePath(name), files->picture) && ok;
    }
    for (const auto& name : names.characters) {
        auto files = MakeCharacter(name);
        if (!files) {
            ok = Missing("character", name);
            continue;
        }
        ok = WriteText(output / CharacterPath(name), files->armature) && ok;
        ok = WriteText(output / CharacterAtlasPath(name), files->atlas) && ok;
        ok = WritePicture(output / CharacterImagePath(name), files->picture) && ok;
    }
    for (const auto& name : names.videos) {
        fs::path path = output / VideoPath(name);
        // The folder is needed before WriteBytes would make it, because MakeVideo is given a path
        // inside it.
        fs::create_directories(path.parent_path());
        std::string error;
        auto bytes = MakeVideo(name, path.string() + ".part", error);
        // Empty bytes are the sign of failure here, with the reason in error.
        if (bytes.empty()) {
            std::fprintf(stderr, "storykit: no film can be made for \"%s\": %s\n", name.c_str(), error.c_str());
            ok = false;
            continue;
        }
        ok = WriteBytes(path, bytes) && ok;
    }
    return ok;
}

} // namespace Quillora::StoryKit
