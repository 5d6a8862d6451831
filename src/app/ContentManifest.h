#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quillora::Player::Tellcore {

// A drama's content as the content delivery endpoint describes it in XML: the drama data file,
// the episodes and their chapters in story order, the files (assets) each needs with their
// hashes, and per chapter a table of metric pairs.
//
//   <manifest data="drama.dat">
//     <episodes>
//       <episode>
//         <assets><asset hash="..." path="..."/></assets>
//         <chapters>
//           <chapter path="c1.dat" canvas="c1.canvas">
//             <assets>...</assets>
//             <metrics><m k="..." v="..."/></metrics>
//           </chapter>
//         </chapters>
//       </episode>
//     </episodes>
//   </manifest>
//
// Child elements may come in any order and unknown ones are ignored. A missing attribute reads as
// null (an empty one as the empty text), a missing list element as an absent list.
struct ContentManifest {
    struct Asset {
        std::optional<std::string> hash;
        std::optional<std::string> path;  // relative to the content root
    };
    struct Metric {
        std::optional<std::string> k;
        std::optional<std::string> v;
    };
    struct Chapter {
        std::optional<std::string> path;    // the chapter's data file
        std::optional<std::string> canvas;  // the chapter's second data file
        std::optional<std::vector<Asset>> assets;
        std::optional<std::vector<Metric>> metrics;
    };
    struct Episode {
        std::optional<std::vector<Asset>> assets;
        std::optional<std::vector<Chapter>> chapters;
    };

    // Elements nested deeper than this, or attribute values longer than this, make the text no
    // manifest: a real one is seven levels deep and holds short names.
    static constexpr int MaxDepth = 64;
    static constexpr std::size_t MaxAttributeLength = 64 * 1024;
    static constexpr const char* ErrorPrefix = "Unable to read the content manifest: ";

    std::optional<std::string> data;  // name of the drama data file
    std::optional<std::vector<Episode>> episodes;

    // Null for empty text (silently) and for text that is no manifest (with one error line).
    static std::shared_ptr<ContentManifest> ParseManifest(const char* text, std::size_t length);
    static std::shared_ptr<ContentManifest> ParseManifest(std::string_view text) {
        return ParseManifest(text.data(), text.size());
    }

    // Every asset with a non-empty path, once per path in order of first appearance (a later
    // asset of the same path replaces the earlier one in its place), without the chapters' own
    // data files. Missing lists count as empty.
    std::vector<Asset> AllAssets() const;
};

} // namespace Quillora::Player::Tellcore
