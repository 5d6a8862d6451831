/*
 * Builds a complete story folder from its text sources. The drama source is parsed first and stops
 * the build if it has errors; after that a failing chapter, sound or picture clears ok and the
 * work goes on, so one run reports as many problems as it can. The chapter loop writes the chapter
 * data and gathers sounds, pictures and media, which are made once after the loop however many
 * chapters share them. The loop also adds assets and modules to the drama record, so that record
 * has to be written after it. The content tree comes last and is made only of a build without
 * failures.
 */
#include "tools/storykit/StoryBuild.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "host/storage/Storage.h"
#include "player/story/StoryCommands.h"
#include "player/story/StoryDataLoader.h"
#include "player/story/StoryRecords.h"
#include "player/stage/StageRecords.h"
#include "resources/BinarySerializer.h"
#include "tools/storykit/ArtSynth.h"
#include "tools/storykit/ContentTree.h"
#include "tools/storykit/MediaBuild.h"
#include "tools/storykit/SceneScript.h"
#include "tools/storykit/SoundSynth.h"
#include "tools/storykit/StoryScript.h"

namespace fs = std::filesystem;
using namespace Quillora;

namespace {

// Returns false when the file can't be opened and leaves text as it was; an empty file counts as
// read and gives an empty text.
bool ReadText(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

void Report(const fs::path& file, const std::vector<StoryKit::ParseError>& errors, const char* kind = "") {
    for (const auto& e : errors)
        std::fprintf(stderr, "%s:%d: %s%s\n", file.string().c_str(), e.line, kind, e.message.c_str());
}

// Serializes a record with Deflate compression and replaces the file at path. The types are
// registered on each call, before Serialize runs, so repeated registration has to do no harm.
template <class T>
bool WriteRecord(const fs::path& path, const T& record) {
    Player::RegisterStoryRecords();
    Player::BinarySerializer::WriteOptions options;
    options.compression = Player::BinarySerializer::Compression::Deflate;
    auto image = Player::BinarySerializer::Serialize(record, options);
    // A failed serialization is caught first, so the image is not dereferenced when there is none.
    if (!image || !Host::Storage::ReplaceFile(path.string(), std::span<const std::uint8_t>(*image))) {
        std::fprintf(stderr, "storykit: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// Keeps the order in which names were first seen, which is the order they are later listed and
// built in.
void AddOnce(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// Every sound name the chapters play, as "audio/<sound>.wav".
void CollectSounds(const Player::Chapter& chapter, std::vector<std::string>& names) {
    for (const auto& state : chapter.states)
        for (const auto& command : state->commands)
            if (auto play = std::dynamic_pointer_cast<Player::Commands::Audio::PlayCommand>(command);
                play && !play->name.empty())
                AddOnce(names, play->name);
}

// A save of an older player names its place by the command's position in the chapter (from 1, in
// source order); the remap turns each position into the command's id.
std::map<std::int32_t, std::string> CommandPositions(const Player::Chapter& chapter) {
    std::map<std::int32_t, std::string> remap;
    // The count runs on across blocks: after a first block of three commands, the first command of
    // the second block has position 4.
    std::int32_t position = 0;
    for (const auto& state : chapter.states)
        for (const auto& command : state->commands) remap[++position] = command->id;
    return remap;
}

} // namespace

namespace Quillora::StoryKit {

bool BuildStory(const std::string& sourceFolder, const std::string& outputFolder) {
    Player::RegisterStageRecords();
    fs::path source = sourceFolder, output = outputFolder;
    std::string text;
    if (!ReadText(source / "drama.story", text)) {
        std::fprintf(stderr, "storykit: cannot read %s\n", (source / "drama.story").string().c_str());
        return false;
    }
    std::vector<StoryKit::ParseError> errors;
    auto drama = StoryKit::ParseDrama(text, errors);
    // ParseDrama returns a drama even when lines were bad, so the error list decides. Nothing has
    // been written to the output folder yet.
    if (!errors.empty()) {
        Report(source / "drama.story", errors);
        return false;
    }
    fs::create_directories(output);
    std::vector<std::string> sounds;
    std::vector<std::string> art;
    StoryKit::MediaNames media;
    std::size_t index = 0;
    bool ok = true;
    std::vector<StoryKit::ManifestChapter> listed;
    for (const auto& episode : drama.drama->episodes)
        for (const auto& chapterEntry : episode->chapters) {
            // ParseDrama adds one source per chapter, in the order these two loops visit the
            // chapters. The index has to advance before any continue, or the later chapters would
            // be paired with the wrong files. After the loops it is the number of chapters.
            const fs::path sourceName = drama.chapterSources[index++];
            fs::path file = source / sourceName;
            // The manifest names the chapter's sources; the player downloads what was built of them.
            StoryKit::ManifestChapter& entry = listed.emplace_back();
            entry.source = (fs::path("source") / sourceName).generic_string();
            if (!ReadText(file, text)) {
                std::fprintf(stderr, "storykit: cannot read %s\n", file.string().c_str());
                ok = false;
                continue;
            }
            // ParseChapter returns null whenever the list holds an error, so those of an earlier
            // chapter would fail this one too.
            errors.clear();
            std::vector<StoryKit::ParseError> warnings;
            auto chapter = StoryKit::ParseChapter(text, chapterEntry->id, errors, &warnings);
            // Warnings are printed but leave ok alone; they don't fail the build.
            Report(file, warnings, "warning: ");
            if (!chapter) {
                Report(file, errors);
                ok = false;
                continue;
            }
            std::vector<std::string> chapterSounds;
            CollectSounds(*chapter, chapterSounds);
            for (const auto& name : chapterSounds) AddOnce(sounds, name);
            StoryKit::MediaNames chapterMedia;
            StoryKit::CollectMedia(*chapter, chapterMedia);
            // The write stands to the left of "&& ok" so that it still happens after an earlier
            // failure. The same order is used for the writes below.
            ok = WriteRecord(output / chapterEntry->path, *chapter) && ok;
            std::string remap = StoryKit::RemapFileName(chapterEntry->path);
            ok = WriteRecord(output / remap, CommandPositions(*chapter)) && ok;
            // What the chapter downloads before it plays: its data, its stage and its media.
            auto listFiles = [&](const std::vector<std::string>& pictures) {
                for (const auto& name : pictures) AddOnce(chapterEntry->assets, StoryKit::PictureFileName(name));
                for (const auto& name : chapterSounds) AddOnce(chapterEntry->assets, name);
                for (const auto& name : StoryKit::MediaFiles(chapterMedia)) AddOnce(chapterEntry->assets, name);
                StoryKit::AddMedia(media, chapterMedia);
                // The copy is taken after the data, sound, picture and media names are in assets;
                // a name added later would be absent from the manifest entry. The remap file is
                // listed in this entry but not in the chapter's own assets.
                entry.files = chapterEntry->assets;
                entry.files.push_back(remap);
            };
            // The chapter's stage, when a scene source stands next to its story source.
            fs::path sceneFile = fs::path(file).replace_extension(".scene");
            // A chapter without a scene file is valid: it is listed with no pictures and gets no
            // stage module.
            if (!fs::exists(sceneFile)) {
                listFiles({});
                continue;
            }
            entry.sceneSource = (fs::path("source") / sourceName).replace_extension(".scene").generic_string();
            // This overwrites the chapter's source text, which is possible because the parsed
            // chapter holds its own copies of the strings.
            if (!ReadText(sceneFile, text)) {
                std::fprintf(stderr, "storykit: cannot read %s\n", sceneFile.string().c_str());
                ok = false;
                continue;
            }
            errors.clear();
            auto scene = StoryKit::ParseScene(text, errors);
            if (!errors.empty()) {
                Report(sceneFile, errors);
                ok = false;
                continue;
            }
            // Has to come before listFiles, which reads chapterMedia by reference and would
            // otherwise leave out the media of the stage.
            StoryKit::CollectMedia(scene, chapterMedia);
            for (const auto& name : scene.art) AddOnce(art, name);
            std::string sceneName = StoryKit::SceneFileName(chapterEntry->id);
            chapterEntry->modules[Player::Drama::DramaData::Scene2DModuleKey] = sceneName;
            // The stage goes into assets before listFiles copies them into the manifest entry.
            AddOnce(chapterEntry->assets, sceneName);
            listFiles(scene.art);
            ok = WriteRecord(output / sceneName, *scene.scene) && ok;
        }
    for (const auto& name : drama.thumbnails) AddOnce(art, name);
    for (const auto& name : sounds) {
        fs::path relative(name);
        // Only the file's stem selects the sound: "audio/theme.wav" asks for "theme". The rate has
        // to equal the one given to EncodeWav below.
        auto samples = StoryKit::Synthesize(relative.stem().string(), 22050);
        if (samples.empty() || relative.extension() != ".wav") {
            std::fprintf(stderr, "storykit: no sound can be made for \"%s\"\n", name.c_str());
            ok = false;
            continue;
        }
        auto bytes = StoryKit::EncodeWav(samples, 22050);
        ok = Host::Storage::ReplaceFile((output / relative).string(), std::span<const std::uint8_t>(bytes)) && ok;
    }
    for (const auto& name : art) {
        auto picture = StoryKit::PaintArt(name);
        fs::path path = output / StoryKit::PictureFileName(name);
        // The picture's file name has a folder in it ("art/<name>.png"), which may not exist yet.
        fs::create_directories(path.parent_path());
        if (!picture || !picture->WritePng(path.string())) {
            std::fprintf(stderr, "storykit: no picture can be made for \"%s\"\n", name.c_str());
            ok = false;
        }
    }
    ok = StoryKit::WriteMedia(media, output) && ok;
    ok = WriteRecord(output / Player::Drama::DramaData::FileName, *drama.drama) && ok;
    // One entry per line, fields parted by a blank: "rubies 50", then "price <key> 5". In
    // texts.txt the first blank ends the key and the rest of the line is the text.
    std::string prices = "rubies " + std::to_string(drama.rubies) + "\n";
    for (const auto& [key, price] : drama.prices) prices += "price " + key + " " + std::to_string(price) + "\n";
    std::string texts;
    for (const auto& [key, value] : drama.texts) texts += key + " " + value + "\n";
    auto write = [&](const char* name, const std::string& content) {
        return Host::Storage::ReplaceFile((output / name).string(),
                                          std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(content.data()),
                                                                        content.size()));
    };
    ok = write("prices.txt", prices) && write("texts.txt", texts) && ok;
    StoryKit::ContentTree tree;
    // Testing ok first keeps a build with any failure from getting a content tree.
    ok = ok && StoryKit::WriteContentTree(output.string(), *drama.drama, listed, &tree);
    if (ok)
        std::printf("storykit: built %zu chapter(s), %zu sound(s) and %zu picture(s) into %s; manifest %s, %zu "
                    "hash-named file(s)\n",
                    index, sounds.size(), art.size(), output.string().c_str(), tree.manifestHash.c_str(), tree.files);
    return ok;
}

} // namespace Quillora::StoryKit
