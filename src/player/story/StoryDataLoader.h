#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "player/story/Chapter.h"
#include "player/story/Scene2DData.h"
#include "player/story/StoryRecords.h"
#include "resources/BinarySerializer.h"
#include "resources/ResourceProvider.h"

namespace Quillora::Player {

// Reads the story data files a chapter needs through the current resource provider: the chapter
// file and the stage's scene data file. Messages of the read are dropped; type names of older
// files are mapped to the current records; commands of classes this player lacks are read as
// MissingCommand placeholders. Any damaged image gives null; the caller owns what it receives.
// Every read registers the story records first (RegisterStoryRecords).
class StoryDataLoader {
public:
    using ChapterCallback = std::function<void(std::shared_ptr<Chapter>)>;
    using SceneCallback = std::function<void(std::shared_ptr<Drama::Scene2DData>)>;
    using TypeResolver = std::function<RecordInstance(const std::string& typeName)>;

    static constexpr const char* CommandsNamespacePrefix = "Quillora.Player.Commands.";
    static constexpr const char* OldDramaName = "Quillora.Player.Tellcore.Drama";
    static constexpr const char* OldEpisodeName = "Quillora.Player.Tellcore.Drama+Episode";
    static constexpr const char* OldChapterName = "Quillora.Player.Tellcore.Drama+Chapter";
    static constexpr const char* OldScene2DDataName = "Quillora.Player.Tellcore.Scene2DData";

    static void LoadChapter(const std::string& path, ChapterCallback onResult);
    static void LoadScene2DData(const std::string& path, SceneCallback onResult);
    template <class T>
    static void ReadBin(const std::string& path, std::function<void(BinarySerializer::Result<T>)> onResult,
                        TypeResolver typeResolver = {});

    static std::shared_ptr<Chapter> LoadChapter(std::span<const std::uint8_t> data);
    static std::shared_ptr<Drama::Scene2DData> LoadScene2DData(std::span<const std::uint8_t> data);

    static RecordInstance ChapterResolver(const std::string& typeName);
    static RecordInstance SceneResolver(const std::string& typeName);

private:
    // The provider's data as a (pointer, length) view: never more than the buffer holds.
    static std::span<const std::uint8_t> View(const ByteArray* buffer, std::int32_t length);
    template <class R, class Decode>
    static void LoadByPath(const std::string& path, std::function<void(R)> onResult, Decode decode);
};

template <class R, class Decode>
void StoryDataLoader::LoadByPath(const std::string& path, std::function<void(R)> onResult, Decode decode) {
    RegisterStoryRecords();
    ResourceProvider::LoadData(path, ResourceProvider::BufferedCallback(
        [onResult = std::move(onResult), decode = std::move(decode)](ByteArray* buffer, std::int32_t length,
                                                                     std::function<void()> release) {
            R result{};
            try {
                if (buffer) result = decode(View(buffer, length));
            } catch (...) {
                result = R{}; // a damaged image is a null result, never a failure of the caller
            }
            if (release) release();
            if (onResult) onResult(std::move(result));
        }));
}

template <class T>
void StoryDataLoader::ReadBin(const std::string& path, std::function<void(BinarySerializer::Result<T>)> onResult,
                              TypeResolver typeResolver) {
    LoadByPath<BinarySerializer::Result<T>>(path, std::move(onResult), [typeResolver](std::span<const std::uint8_t> data) {
        BinarySerializer::ReadOptions options;
        options.onError = [](const std::string&) {};
        options.typeResolver = typeResolver;
        return BinarySerializer::Deserialize<T>(data, options);
    });
}

} // namespace Quillora::Player
