/*
 * Turns the XML text of a manifest into owned structs and later flattens them into one asset list.
 * ParseManifest loads the text, has Refusal check the document as a whole, then lets the Read
 * functions fill the structs from the top down through List. Attribute values are copied into
 * strings, so the result doesn't depend on the parsed document. A value that is too long throws
 * Refused out of the nested reads to ParseManifest, which logs it and returns null. AllAssets
 * needs nothing but the finished structs.
 */
#include "app/ContentManifest.h"

#include <cstring>
#include <exception>
#include <iterator>
#include <unordered_map>

#include <pugixml.hpp>

#include "host/core/Log.h"

namespace Quillora::Player::Tellcore {
namespace {

// Thrown while mapping the document; becomes the one error line of the parse.
struct Refused {
    // Points at a string literal, so it stays valid after the throwing function has been unwound.
    const char* reason;
};

// The limit counts bytes, and a value of exactly 65536 still passes.
std::optional<std::string> Value(const pugi::xml_attribute& a) {
    std::string_view value = a.value();
    if (value.size() > ContentManifest::MaxAttributeLength) throw Refused{"an attribute value is too long"};
    return std::string(value);
}

std::optional<std::string> Attribute(const pugi::xml_node& node, const char* name) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) return std::nullopt;
    return Value(a);
}

// The items of a list: the children named `item` of the first child element named `list`.
template <class T, class Read>
std::optional<std::vector<T>> List(const pugi::xml_node& node, const char* list, const char* item, Read read) {
    // Only the first wrapper counts; a second one of the same name under the same node is ignored.
    // An empty wrapper gives an empty vector, a missing one no vector.
    pugi::xml_node wrapper = node.child(list);
    if (!wrapper) return std::nullopt;
    std::vector<T> items;
    auto children = wrapper.children(item);
    // The children form a linked list, so counting them is an extra walk that buys a single
    // allocation.
    items.reserve(static_cast<std::size_t>(std::distance(children.begin(), children.end())));
    for (pugi::xml_node child : children) items.push_back(read(child));
    return items;
}

// Both attributes of an asset in one pass over its attributes (the first of each name counts).
ContentManifest::Asset ReadAsset(const pugi::xml_node& node) {
    ContentManifest::Asset asset;
    for (pugi::xml_attribute a : node.attributes()) {
        const char* name = a.name();
        // Testing the field first makes a repeated name fall through, because pugixml does not
        // reject duplicate attributes. The skipped duplicate is not measured against the length
        // limit either.
        if (!asset.hash && std::strcmp(name, "hash") == 0) asset.hash = Value(a);
        else if (!asset.path && std::strcmp(name, "path") == 0) asset.path = Value(a);
    }
    return asset;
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

// Finds elements nested deeper than the limit; the library walks the tree without recursion.
class DepthCheck : public pugi::xml_tree_walker {
public:
    bool tooDeep = false;
    bool for_each(pugi::xml_node&) override {
        // The walker reports depth 0 for the root's children, so an element at depth d is on level
        // d + 2. With a limit of 64, depth 62 (level 64) passes and depth 63 (level 65) is
        // refused.
        if (depth() < ContentManifest::MaxDepth - 1) return true;
        tooDeep = true;
        // Returning false ends the whole traversal, so the rest of the tree is not visited.
        return false;
    }
};

// Why the parsed document is no manifest, or null when it is one.
const char* Refusal(pugi::xml_document& doc) {
    pugi::xml_node root;
    for (pugi::xml_node node : doc.children()) {
        // A doctype node holds the text of the declaration, including its internal subset, where
        // entities would be declared. It appears in the tree only because ParseManifest passes
        // parse_doctype.
        if (node.type() == pugi::node_doctype && std::strstr(node.value(), "<!ENTITY")) {
            return "the document declares entities";
        }
        if (node.type() != pugi::node_element) continue;
        // The parser accepts several top-level elements without an error, so the count is checked
        // here.
        if (root) return "more than one root element";
        root = node;
    }
    if (!root) return "no root element";
    if (std::strcmp(root.name(), "manifest") != 0) return "the root element is not <manifest>";
    DepthCheck depth;
    root.traverse(depth);
    if (depth.tooDeep) return "the elements nest too deep";
    return nullptr;
}

} // namespace

std::shared_ptr<ContentManifest> ContentManifest::ParseManifest(const char* text, std::size_t length) {
    if (!text || length == 0) return nullptr;
    // load_buffer parses a copy of its own, so the caller's text is neither changed nor needed
    // afterwards.
    pugi::xml_document doc;
    // The library's default parse: no entity of a document type is ever expanded. The type
    // declaration is kept only to refuse documents that declare entities.
    pugi::xml_parse_result parsed = doc.load_buffer(text, length, pugi::parse_default | pugi::parse_doctype);
    if (!parsed) {
        Host::Log::Error(std::string(ErrorPrefix) + parsed.description() + " at offset " +
                         std::to_string(parsed.offset));
        return nullptr;
    }
    // This must come before the reads below, which take the root's name and the nesting as already
    // checked.
    if (const char* refusal = Refusal(doc)) {
        Host::Log::Error(std::string(ErrorPrefix) + refusal);
        return nullptr;
    }
    pugi::xml_node root = doc.document_element();
    auto manifest = std::make_shared<ContentManifest>();
    try {
        manifest->data = Attribute(root, "data");
        manifest->episodes = List<Episode>(root, "episodes", "episode", ReadEpisode);
    } catch (const Refused& refused) {
        Host::Log::Error(std::string(ErrorPrefix) + refused.reason);
        // The partly filled manifest is dropped here: one oversized value refuses the whole
        // document.
        return nullptr;
    } catch (const std::exception& e) {
        // Covers what the standard containers throw while the structs are filled, such as a failed
        // allocation.
        Host::Log::Error(std::string(ErrorPrefix) + e.what());
        return nullptr;
    }
    return manifest;
}

std::vector<ContentManifest::Asset> ContentManifest::AllAssets() const {
    // A map from path to asset that keeps its keys in order of first insertion.
    std::unordered_map<std::string_view, std::size_t> index;
    // Pointers to assets inside this manifest, as the map's keys are views of their path strings.
    // Nothing is copied until the result is built, so the episodes must stay unchanged until then.
    std::vector<const Asset*> order;
    auto put = [&](const std::optional<std::vector<Asset>>& assets) {
        if (!assets) return;
        for (const Asset& asset : *assets) {
            if (!asset.path || asset.path->empty()) continue;
            // order.size() is the slot a new path is about to take; for a known path emplace
            // changes nothing and returns the existing slot. Assets a (hash 1), b, a (hash 2)
            // therefore give a (hash 2), b.
            auto [it, added] = index.emplace(*asset.path, order.size());
            if (added) order.push_back(&asset);
            else order[it->second] = &asset;
        }
    };
    auto remove = [&](const std::optional<std::string>& path) {
        if (!path) return;
        // The slot is emptied rather than erased, since erasing would shift the later slots and
        // make their stored indexes wrong. Removing c1.dat from a, c1.dat, b leaves a, null, b.
        if (auto it = index.find(*path); it != index.end()) order[it->second] = nullptr;
    };
    if (!episodes) return {};
    for (const Episode& episode : *episodes) {
        put(episode.assets);
        if (episode.chapters) {
            for (const Chapter& chapter : *episode.chapters) put(chapter.assets);
        }
    }
    // Removal waits until every asset is in. In a single pass, a later episode listing an earlier
    // chapter's file would put it back.
    for (const Episode& episode : *episodes) {
        if (!episode.chapters) continue;
        for (const Chapter& chapter : *episode.chapters) {
            remove(chapter.canvas);
            remove(chapter.path);
        }
    }
    std::vector<Asset> result;
    // An upper bound, as emptied slots are counted too.
    result.reserve(order.size());
    for (const Asset* asset : order) {
        if (asset) result.push_back(*asset);
    }
    return result;
}

} // namespace Quillora::Player::Tellcore
