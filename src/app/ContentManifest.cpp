#include "app/ContentManifest.h"

#include <cstring>
#include <unordered_map>

#include <pugixml.hpp>

#include "host/core/Log.h"

namespace Quillora::Player::Tellcore {
namespace {

std::optional<std::string> Attribute(const pugi::xml_node& node, const char* name) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) return std::nullopt;
    return std::string(a.value());
}

// The items of a list: the children named `item` of the first child element named `list`.
template <class T, class Read>
std::optional<std::vector<T>> List(const pugi::xml_node& node, const char* list, const char* item, Read read) {
    pugi::xml_node wrapper = node.child(list);
    if (!wrapper) return std::nullopt;
    std::vector<T> items;
    for (pugi::xml_node child : wrapper.children(item)) items.push_back(read(child));
    return items;
}

ContentManifest::Asset ReadAsset(const pugi::xml_node& node) {
    return {Attribute(node, "hash"), Attribute(node, "path")};
}

ContentManifest::Metric ReadMetric(const pugi::xml_node& node) { return {Attribute(node, "k"), Attribute(node, "v")}; }

ContentManifest::Chapter ReadChapter(const pugi::xml_node& node) {
    ContentManifest::Chapter chapter;
    chapter.path = Attribute(node, "path");
    chapter.canvas = Attribute(node, "canvas");
    chapter.assets = List<ContentManifest::Asset>(node, "assets", "asset", ReadAsset);
    chapter.metrics = List<ContentManifest::Metric>(node, "metrics", "m", ReadMetric);
    return chapter;
}

ContentManifest::Episode ReadEpisode(const pugi::xml_node& node) {
    ContentManifest::Episode episode;
    episode.assets = List<ContentManifest::Asset>(node, "assets", "asset", ReadAsset);
    episode.chapters = List<ContentManifest::Chapter>(node, "chapters", "chapter", ReadChapter);
    return episode;
}

// Why the parsed document is no manifest, or null when it is one. Walks the whole tree without
// recursion, so a hostile nesting costs no stack.
const char* Refusal(const pugi::xml_document& doc) {
    pugi::xml_node root;
    for (pugi::xml_node node : doc.children()) {
        if (node.type() == pugi::node_doctype && std::strstr(node.value(), "<!ENTITY")) {
            return "the document declares entities";
        }
        if (node.type() != pugi::node_element) continue;
        if (root) return "more than one root element";
        root = node;
    }
    if (!root) return "no root element";
    if (std::strcmp(root.name(), "manifest") != 0) return "the root element is not <manifest>";

    int depth = 1;
    pugi::xml_node node = root;
    while (node) {
        for (pugi::xml_attribute a : node.attributes()) {
            if (std::strlen(a.value()) > ContentManifest::MaxAttributeLength) return "an attribute value is too long";
        }
        if (pugi::xml_node child = node.first_child()) {
            if (++depth > ContentManifest::MaxDepth) return "the elements nest too deep";
            node = child;
            continue;
        }
        while (node && node != root && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (!node || node == root) break;
        node = node.next_sibling();
    }
    return nullptr;
}

} // namespace

std::shared_ptr<ContentManifest> ContentManifest::ParseManifest(const char* text, std::size_t length) {
    if (!text || length == 0) return nullptr;
    pugi::xml_document doc;
    // The library's default parse: no entity of a document type is ever expanded. The type
    // declaration is kept only to refuse documents that declare entities.
    pugi::xml_parse_result parsed = doc.load_buffer(text, length, pugi::parse_default | pugi::parse_doctype);
    if (!parsed) {
        Host::Log::Error(std::string(ErrorPrefix) + parsed.description() + " at offset " +
                         std::to_string(parsed.offset));
        return nullptr;
    }
    if (const char* refusal = Refusal(doc)) {
        Host::Log::Error(std::string(ErrorPrefix) + refusal);
        return nullptr;
    }
    pugi::xml_node root = doc.document_element();
    auto manifest = std::make_shared<ContentManifest>();
    manifest->data = Attribute(root, "data");
    manifest->episodes = List<Episode>(root, "episodes", "episode", ReadEpisode);
    return manifest;
}

std::vector<ContentManifest::Asset> ContentManifest::AllAssets() const {
    // A map from path to asset that keeps its keys in order of first insertion.
    std::unordered_map<std::string_view, std::size_t> index;
    std::vector<const Asset*> order;
    auto put = [&](const std::optional<std::vector<Asset>>& assets) {
        if (!assets) return;
        for (const Asset& asset : *assets) {
            if (!asset.path || asset.path->empty()) continue;
            auto [it, added] = index.emplace(*asset.path, order.size());
            if (added) order.push_back(&asset);
            else order[it->second] = &asset;
        }
    };
    auto remove = [&](const std::optional<std::string>& path) {
        if (!path) return;
        if (auto it = index.find(*path); it != index.end()) order[it->second] = nullptr;
    };
    if (!episodes) return {};
    for (const Episode& episode : *episodes) {
        put(episode.assets);
        if (episode.chapters) {
            for (const Chapter& chapter : *episode.chapters) put(chapter.assets);
        }
    }
    for (const Episode& episode : *episodes) {
        if (!episode.chapters) continue;
        for (const Chapter& chapter : *episode.chapters) {
            remove(chapter.canvas);
            remove(chapter.path);
        }
    }
    std::vector<Asset> result;
    result.reserve(order.size());
    for (const Asset* asset : order) {
        if (asset) result.push_back(*asset);
    }
    return result;
}

} // namespace Quillora::Player::Tellcore
