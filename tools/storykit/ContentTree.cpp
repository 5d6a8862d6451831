/*
 * Turns a built story folder into what a server can hand out. It lists the folder, stores a copy
 * of each file under the MD5 of its bytes, and then writes a manifest that ties paths to hashes.
 * The hashes must be complete before the manifest is put together, and the manifest must be
 * complete before it is hashed itself. After the listing, a failure is printed and noted in one
 * flag while the work goes on, so a single run can report several problems.
 */
#include "tools/storykit/ContentTree.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "download/RemoteDataProvider.h"
#include "host/storage/Storage.h"
#include "tools/storykit/XmlText.h"

namespace fs = std::filesystem;

namespace Quillora::StoryKit {

namespace {

constexpr const char* ManifestName = "manifest.xml";
constexpr const char* FilesFolder = "files";
// Only a play without a server reads these; the server has its own wallet and text table.
const std::set<std::string> LocalOnly = {"prices.txt", "texts.txt"};

} // namespace

std::string RemapFileName(const std::string& chapterPath) { return chapterPath + ".remap"; }

bool WriteContentTree(const std::string& outputFolder, const Player::Drama::DramaData& drama,
                      const std::vector<ManifestChapter>& chapters, ContentTree* written) {
    fs::path output = outputFolder;
    std::error_code ec;
    // Copies from an earlier build would otherwise stay under hashes that no manifest names any
    // more.
    fs::remove_all(output / FilesFolder, ec);
    // Every file of the built folder by its "/" separated path, in name order, with its hash.
    std::map<std::string, std::string> hashes;
    std::vector<std::string> order;
    for (fs::recursive_directory_iterator it(output, ec), end; !ec && it != end; it.increment(ec)) {
        std::string path = fs::relative(it->path(), output).generic_string();
        // Only the "files" folder at the top is passed over, as it holds this function's own
        // output; a folder of that name deeper down is listed.
        if (it->is_directory() && path == FilesFolder) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || path == ManifestName || LocalOnly.contains(path)) continue;
        order.push_back(path);
    }
    if (ec) {
        std::fprintf(stderr, "storykit: cannot list %s: %s\n", output.string().c_str(), ec.message().c_str());
        return false;
    }
    // A directory is listed in no fixed order; sorting keeps the manifest's bytes, and so its
    // hash, the same for the same folder.
    std::sort(order.begin(), order.end());
    bool ok = true;
    // Gives back the hash even when the write failed; the failure shows in ok alone.
    auto store = [&](std::span<const std::uint8_t> bytes) {
        std::string hash = Player::RemoteDataProvider::Md5Hex(bytes);
        fs::path target = output / FilesFolder / hash;
        fs::create_directories(target.parent_path(), ec);
        // Files with equal bytes have the same hash and share one copy, so the second one finds
        // its target there.
        if (!fs::exists(target) && !Host::Storage::ReplaceFile(target.string(), bytes)) {
            std::fprintf(stderr, "storykit: cannot write %s\n", target.string().c_str());
            ok = false;
        }
        return hash;
    };
    for (const auto& path : order) {
        auto bytes = Host::Storage::ReadFile((output / path).string());
        if (!bytes) {
            std::fprintf(stderr, "storykit: cannot read %s\n", (output / path).string().c_str());
            ok = false;
            continue;
        }
        hashes[path] = store(*bytes);
    }

    // Gathers what the chapters claim, so that the first episode can take the rest.
    std::set<std::string> ofChapters;
    for (const auto& chapter : chapters) ofChapters.insert(chapter.files.begin(), chapter.files.end());
    auto assets = [&](const std::vector<std::string>& paths, const std::string& indent) {
        std::string xml = indent + "<assets>\n";
        for (const auto& path : paths) {
            auto it = hashes.find(path);
            // A path that was not built, or could not be read, has no hash. It is left out of the
            // list and makes the result false.
            if (it == hashes.end()) {
                std::fprintf(stderr, "storykit: the manifest names %s, which was not built\n", path.c_str());
                ok = false;
                continue;
            }
            xml += indent + "  <asset hash=\"" + it->second + "\" path=\"" + XmlAttribute(path) + "\"/>\n";
        }
        return xml + indent + "</assets>\n";
    };

    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<manifest data=\"" +
                      XmlAttribute(Player::Drama::DramaData::FileName) + "\">\n  <episodes>\n";
    // Runs on across the episodes, since chapters is one flat list: with episodes of 3 and 2
    // chapters, the first takes entries 0 to 2 and the second 3 and 4.
    std::size_t next = 0;
    for (std::size_t e = 0; e < drama.episodes.size(); ++e) {
        xml += "    <episode>\n";
        std::vector<std::string> shared;
        // Files no chapter claims go into the first episode, with the drama data file ahead of
        // them; later episodes get an empty list here.
        if (e == 0) {
            shared.push_back(Player::Drama::DramaData::FileName);
            for (const auto& path : order)
                if (path != Player::Drama::DramaData::FileName && !ofChapters.contains(path)) shared.push_back(path);
        }
        xml += assets(shared, "      ") + "      <chapters>\n";
        for (std::size_t c = 0; c < drama.episodes[e]->chapters.size() && next < chapters.size(); ++c, ++next) {
            const ManifestChapter& chapter = chapters[next];
            xml += "        <chapter path=\"" + XmlAttribute(chapter.source) + "\"";
            if (!chapter.sceneSource.empty()) xml += " canvas=\"" + XmlAttribute(chapter.sceneSource) + "\"";
            xml += ">\n" + assets(chapter.files, "          ") + "          <metrics/>\n        </chapter>\n";
        }
        xml += "      </chapters>\n    </episode>\n";
    }
    xml += "  </episodes>\n</manifest>\n";
    std::span<const std::uint8_t> manifest(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size());
    if (!Host::Storage::ReplaceFile((output / ManifestName).string(), manifest)) {
        std::fprintf(stderr, "storykit: cannot write %s\n", (output / ManifestName).string().c_str());
        ok = false;
    }
    // The manifest can't list its own hash, so it is stored last and its hash goes to the caller
    // through written.
    std::string manifestHash = store(manifest);
    if (written) {
        written->manifestHash = manifestHash;
        // Counts hashes, not paths, because paths with equal bytes share one file.
        std::set<std::string> distinct;
        for (const auto& [path, hash] : hashes) distinct.insert(hash);
        distinct.insert(manifestHash);
        written->files = distinct.size();
    }
    return ok;
}

} // namespace Quillora::StoryKit
