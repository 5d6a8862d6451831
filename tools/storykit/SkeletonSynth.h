#pragma once

#include <optional>
#include <string>

#include "host/render/Image.h"

// The sample story's skeletal characters, made at build time as DragonBones files: the armature
// (bones, slots, the default skin and the animations), its texture atlas file and the atlas
// picture with every part painted into it.
namespace Quillora::StoryKit {

struct CharacterFiles {
    std::string armature; // "<name>_ske.json"
    std::string atlas;    // "<name>_tex.json", naming "<name>_tex.png"
    Host::Image picture;
};

// A named character: "mara" (the postmistress in her blue coat and cap, a yellow envelope in her
// hand) with "idle" (a two-second breathing loop) and "wave" (a second and a half of waving the
// envelope, played once, ending where it began). Empty for an unknown name.
std::optional<CharacterFiles> MakeCharacter(const std::string& name);

// Where the character node finds the armature (its atlas and picture are named after it).
std::string CharacterPath(const std::string& name);
std::string CharacterAtlasPath(const std::string& name);
std::string CharacterImagePath(const std::string& name);

} // namespace Quillora::StoryKit
