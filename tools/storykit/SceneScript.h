#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "player/story/Scene2DData.h"
#include "tools/storykit/StoryScript.h"

// The stage of a chapter in a readable source ("<chapter source stem>.scene" next to it):
//   canvas <width> <height>
//   layer <name> [influence]                    layers in draw order, the first at the back
//   image <id> <layer> <x> <y> <w> <h> <art | -> [blend <mode>] [tint <r> <g> <b> <a>]
//                                               "-" draws a plain rectangle; art is a picture name
//                                               ("art/<name>.png") that storykit paints
//   character <id> <layer> <character> [animation]
//                                               a skeletal character storykit makes
//                                               ("characters/<character>_ske.json"), playing
//                                               the animation from the start; placed by a group
//   group <id> <x> <y> [scale] : <child id>...  a container of earlier descriptions
// Blend modes by name: normal, darken, multiply, colorburn, linearburn, lighten, screen,
// colordodge, lineardodge, overlay, softlight, hardlight, vividlight, linearlight.
namespace Quillora::StoryKit {

struct SceneSource {
    std::shared_ptr<Player::Drama::Scene2DData> scene;
    std::vector<std::string> art;        // picture names the images use, each once
    std::vector<std::string> characters; // character names, each once
};

SceneSource ParseScene(std::string_view source, std::vector<ParseError>& errors);

// The data file name of a chapter's scene.
std::string SceneFileName(const std::string& chapterId);

} // namespace Quillora::StoryKit
