/*
 * Turns the binary images of chapters and scene data into records, or into null when there is
 * nothing to decode or decoding throws. The path versions go through LoadByPath, which fetches the
 * bytes, bounds them with View and hands them to the span versions, so both routes decode alike.
 * Each kind of file has its own resolver, and an empty RecordInstance from it means the name has
 * no mapping there.
 */
#include "player/story/StoryDataLoader.h"

#include <algorithm>

#include "player/story/DramaData.h"

namespace Quillora::Player {

std::span<const std::uint8_t> StoryDataLoader::View(const ByteArray* buffer, std::int32_t length) {
    if (!buffer || length <= 0) return {};
    // Negative lengths have returned by now, so the cast cannot wrap. A 100-byte buffer gives 40
    // bytes for length 40 and 100 bytes for length 200.
    std::size_t n = std::min(buffer->size(), static_cast<std::size_t>(length));
    return {buffer->data(), n};
}

RecordInstance StoryDataLoader::ChapterResolver(const std::string& typeName) {
    if (typeName == OldDramaName) return RecordInstance::New<Drama::DramaData>();
    if (typeName == OldEpisodeName) return RecordInstance::New<Drama::DramaData::Episode>();
    if (typeName == OldChapterName) return RecordInstance::New<Drama::DramaData::Chapter>();
    // The old drama names lie in a different namespace, so this prefix test cannot catch one of
    // them.
    if (typeName.starts_with(CommandsNamespacePrefix)) return RecordInstance::New<MissingCommand>();
    return {};
}

RecordInstance StoryDataLoader::SceneResolver(const std::string& typeName) {
    if (typeName == OldScene2DDataName) return RecordInstance::New<Drama::Scene2DData>();
    return {};
}

std::shared_ptr<Chapter> StoryDataLoader::LoadChapter(std::span<const std::uint8_t> data) {
    RegisterStoryRecords();
    if (data.empty()) return nullptr;
    BinarySerializer::ReadOptions options;
    options.onError = [](const std::string&) {};
    options.typeResolver = &ChapterResolver;
    try {
        return BinarySerializer::Deserialize<Chapter>(data, options);
    } catch (...) {
        return nullptr;
    }
}

std::shared_ptr<Drama::Scene2DData> StoryDataLoader::LoadScene2DData(std::span<const std::uint8_t> data) {
    RegisterStoryRecords();
    if (data.empty()) return nullptr;
    BinarySerializer::ReadOptions options;
    options.onError = [](const std::string&) {};
    options.typeResolver = &SceneResolver;
    try {
        return BinarySerializer::Deserialize<Drama::Scene2DData>(data, options);
    } catch (...) {
        return nullptr;
    }
}

void StoryDataLoader::LoadChapter(const std::string& path, ChapterCallback onResult) {
    // The lambda selects the span overload; the bare overloaded name could not be deduced as
    // Decode.
    LoadByPath<std::shared_ptr<Chapter>>(path, std::move(onResult),
                                         [](std::span<const std::uint8_t> data) { return LoadChapter(data); });
}

void StoryDataLoader::LoadScene2DData(const std::string& path, SceneCallback onResult) {
    LoadByPath<std::shared_ptr<Drama::Scene2DData>>(
        path, std::move(onResult), [](std::span<const std::uint8_t> data) { return LoadScene2DData(data); });
}

} // namespace Quillora::Player
