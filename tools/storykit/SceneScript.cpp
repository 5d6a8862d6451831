/*
 * Turns the text of a scene into stage data plus the lists of pictures and characters it uses.
 * ParseScene hands each line with its number to a SceneParser, which picks a handler by the first
 * word; images, characters and groups end in Define, which files them by id for later groups to
 * find. A mistake goes into the caller's error list and parsing continues with the next line, so
 * one run can report several. Groups see only what is already defined, so the order of lines
 * matters.
 */
#include "tools/storykit/SceneScript.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "player/stage/DragonbonesNode.h"
#include "player/stage/ImageNode.h"
#include "player/stage/TransformNode.h"
#include "tools/storykit/ScriptText.h"
#include "tools/storykit/SkeletonSynth.h"

namespace Quillora::StoryKit {
namespace {

using Player::Scene2DNodes::ImageNode;
using Player::Scene2DNodes::TransformNode;

// Trimming before each cut makes a run of blanks count as one separator, so no word is empty: " a
// b " gives "a" and "b". Blank text gives no words.
std::vector<std::string> Words(std::string_view s) {
    std::vector<std::string> words;
    s = Trim(s);
    while (!s.empty()) {
        auto end = s.find_first_of(" \t");
        words.emplace_back(s.substr(0, end));
        s = end == std::string_view::npos ? std::string_view{} : Trim(s.substr(end));
    }
    return words;
}

const std::map<std::string, ImageNode::BlendMode>& BlendModes() {
    using Mode = ImageNode::BlendMode;
    static const std::map<std::string, Mode> modes = {
        {"normal", Mode::Normal},         {"darken", Mode::Darken},       {"multiply", Mode::Multiply},
        {"colorburn", Mode::ColorBurn},   {"linearburn", Mode::LinearBurn}, {"lighten", Mode::Lighten},
        {"screen", Mode::Screen},         {"colordodge", Mode::ColorDodge}, {"lineardodge", Mode::LinearDodge},
        {"overlay", Mode::Overlay},       {"softlight", Mode::SoftLight}, {"hardlight", Mode::HardLight},
        {"vividlight", Mode::VividLight}, {"linearlight", Mode::LinearLight},
    };
    return modes;
}

class SceneParser {
public:
    // Keeps a reference to the caller's list, which has to outlive the parser. Layers and
    // descriptions are created empty here because the handlers push into them without checking
    // that they exist.
    SceneParser(std::vector<ParseError>& e) : errors(e) {
        result.scene = std::make_shared<Player::Drama::Scene2DData>();
        result.scene->layers.emplace();
        result.scene->descriptions.emplace();
    }

    void Line(int number, std::string_view line) {
        lineNumber = number;
        line = Trim(line);
        if (line.empty() || line.front() == '#') return;
        auto colon = line.find(':');
        std::vector<std::string> words = Words(line.substr(0, colon));
        const std::string& keyword = words[0];
        // Only a group may have a colon, and its own words stop before it. Without a colon the
        // group gets an empty child list and is still accepted.
        if (keyword == "group") return Group(words, colon == std::string_view::npos ? "" : line.substr(colon + 1));
        if (colon != std::string_view::npos) return Error("unexpected \":\"");
        if (keyword == "canvas") return Canvas(words);
        if (keyword == "layer") return Layer(words);
        if (keyword == "image") return Image(words);
        if (keyword == "character") return Character(words);
        Error("unknown scene line \"" + keyword + "\"");
    }

    SceneSource Finish() {
        // Checked only while the error list is empty, so a bad canvas line isn't reported a second
        // time. The error carries the number of the last line, or 0 for an empty source.
        if (result.scene->height <= 0 && errors.empty()) Error("the scene has no canvas");
        // The result is moved out, so a parser serves one source and is spent after this call.
        return std::move(result);
    }

private:
    void Error(std::string message) { errors.push_back({lineNumber, std::move(message)}); }

    void Canvas(const std::vector<std::string>& w) {
        float width = 0, height = 0;
        // Sizes below 1 are refused before the fraction is cut off: 0.5 is an error, 640.9 becomes
        // 640.
        if (w.size() != 3 || !Number(w[1], width) || !Number(w[2], height) || width < 1 || height < 1)
            return Error("expected \"canvas <width> <height>\"");
        result.scene->width = static_cast<int>(width);
        result.scene->height = static_cast<int>(height);
    }

    void Layer(const std::vector<std::string>& w) {
        auto layer = std::make_shared<Player::LayerDescription>();
        if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && !Number(w[2], layer->influence)))
            return Error("expected \"layer <name> [influence]\"");
        layer->name = w[1];
        result.scene->layers->push_back(layer);
    }

    void Image(const std::vector<std::string>& w) {
        auto image = std::make_shared<ImageNode::Description>();
        if (w.size() < 8 || !Number(w[3], image->x) || !Number(w[4], image->y) || !Number(w[5], image->w) ||
            !Number(w[6], image->h))
            return Error("expected \"image <id> <layer> <x> <y> <w> <h> <art | ->\"");
        image->id = w[1];
        image->layer = w[2];
        if (w[7] != "-") {
            image->path = PictureFileName(w[7]);
            if (std::find(result.art.begin(), result.art.end(), w[7]) == result.art.end()) result.art.push_back(w[7]);
        }
        // Each option moves i past its own words, so the two may come in either order and a
        // repeated one overrides the earlier. In "image sea back 0 0 640 360 sea blend multiply
        // tint 1 1 1 0.5", 15 words, i goes 8, 10, 15.
        for (std::size_t i = 8; i < w.size();) {
            if (w[i] == "blend" && i + 1 < w.size()) {
                auto mode = BlendModes().find(w[i + 1]);
                if (mode == BlendModes().end()) return Error("unknown blend mode \"" + w[i + 1] + "\"");
                image->blendMode = mode->second;
                i += 2;
            } else if (w[i] == "tint" && i + 4 < w.size() && Number(w[i + 1], image->r) && Number(w[i + 2], image->g) &&
                       Number(w[i + 3], image->b) && Number(w[i + 4], image->a)) {
                i += 5;
            } else {
                return Error("expected \"blend <mode>\" or \"tint <r> <g> <b> <a>\"");
            }
        }
        Define(image);
    }

    void Character(const std::vector<std::string>& w) {
        if (w.size() < 4 || w.size() > 5) return Error("expected \"character <id> <layer> <character> [animation]\"");
        auto character = std::make_shared<Player::Scene2DNodes::DragonbonesNode::Description>();
        character->id = w[1];
        character->layer = w[2];
        character->path = CharacterPath(w[3]);
        if (w.size() == 5) character->animation = w[4];
        if (std::find(result.characters.begin(), result.characters.end(), w[3]) == result.characters.end())
            result.characters.push_back(w[3]);
        Define(character);
    }

    void Group(const std::vector<std::string>& w, std::string_view children) {
        auto group = std::make_shared<TransformNode::Description>();
        if (w.size() < 4 || w.size() > 5 || !Number(w[2], group->x) || !Number(w[3], group->y) ||
            (w.size() == 5 && !Number(w[4], group->scale)))
            return Error("expected \"group <id> <x> <y> [scale] : <child id>...\"");
        group->id = w[1];
        for (const auto& child : Words(children)) {
            // Looking only at earlier lines also means a group can't contain itself or form a
            // loop. One unknown child drops the whole group, so later groups naming it fail too.
            auto it = defined.find(child);
            if (it == defined.end()) return Error("group \"" + group->id + "\" names \"" + child + "\" before it is defined");
            group->AddChild(it->second);
        }
        Define(group);
    }

    // Images, characters and groups share one set of ids, and the first holder keeps its id.
    // Children of a group stay in the flat description list as well.
    void Define(const Player::NodeDescriptionPtr& description) {
        if (defined.count(description->id)) return Error("\"" + description->id + "\" is defined twice");
        defined[description->id] = description;
        result.scene->descriptions->push_back(description);
    }

    std::vector<ParseError>& errors;
    SceneSource result;
    std::map<std::string, Player::NodeDescriptionPtr> defined;
    int lineNumber = 0;
};

} // namespace

SceneSource ParseScene(std::string_view source, std::vector<ParseError>& errors) {
    SceneParser parser(errors);
    int number = 0;
    while (!source.empty()) {
        auto end = source.find('\n');
        parser.Line(++number, source.substr(0, end));
        if (end == std::string_view::npos) break;
        source.remove_prefix(end + 1);
    }
    return parser.Finish();
}

std::string SceneFileName(const std::string& chapterId) { return chapterId + ".scene"; }

} // namespace Quillora::StoryKit
