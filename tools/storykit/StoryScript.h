#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "player/story/Chapter.h"
#include "player/story/DramaData.h"

// Readable story sources for the sample story and for tests, compiled into the records that story
// data files hold.
//
// A drama source ("drama.story") names the drama and lists its episodes and chapters:
//   drama <id>            package <name>        lang <code>        player <default name>
//   orientation portrait|landscape
//   episode <id> <name...>
//   thumbnail <picture>   the last episode's picture in the season list ("art/<picture>.png")
//   chapter <id> <source file>        (belongs to the last episode; data file "<id>.chapter")
//   rubies <count>                     the rubies a local player starts with
//   price <purchase key> <rubies>      the price of a premium choice in a local play
//   text <KEY> <text...>               a text of the player's text table
//
// A chapter source holds jump blocks of commands, one a line ('#' starts a comment line):
//   block <id>
//   Speaker: text                 a line of dialogue that waits for a tap (": text" narrates)
//   choice <target> [if <condition>] : <label>
//   premium <target> <purchase key> : <label>
//   jump <target>                 set <statement>
//   if <condition> then <target> [else <target>]   (without else: goes on with the next command)
//   popup <title> | <text>        ask <yes target> <no target> : <title> | <text>
//   count <taps> <seconds> <pass target> <fail target>
//   bgm <name> [fade]   stopbgm [fade]   ambient <name> [fade]   stopambient [fade]
//   sfx <name>   voice <name>   stopsfx   stopvoices
//   hide                          hides the text box
//   show <object> <description>   puts an object on the stage   remove <object>   hides it
//   vars <object> <name>=<value>...                             sets the object's variables
//   wait <seconds>                later commands start that much later
//   end chapter | end episode | next chapter <chapter id>
//   animate <object> <animation> [seconds]   plays a character's animation (on its own, or
//                                 stretched over the seconds)
//   particles <bundle> <emitter> <layer> <x> <y> [scale [degrees]]   starts a particle effect of
//                                 "fx/<bundle>.json" (atlas "fx/<bundle>_atlas.json")
//   video <film> <layer>          plays "video/<film>.mp4" over the stage
//   id <command id>               gives the next command this id (default "<block>.<n>"; the
//                                 numbering of the block's other commands goes on without it)
namespace Quillora::StoryKit {

struct ParseError {
    int line = 0;
    std::string message;
};

// The chapter of a source, or null with at least one error. Every jump target must be a block or
// a command of the jumping command's own block (the player goes nowhere otherwise). Warnings name
// lines that are valid but will not show what their writer meant.
std::shared_ptr<Player::Chapter> ParseChapter(std::string_view source, const std::string& chapterId,
                                              std::vector<ParseError>& errors,
                                              std::vector<ParseError>* warnings = nullptr);

// A drama manifest and, for each chapter, the source file it names (in the same order as the
// chapters of all episodes).
struct DramaSource {
    std::shared_ptr<Player::Drama::DramaData> drama;
    std::vector<std::string> chapterSources;
    // For a play without a server: the starting rubies, the premium choices' prices and the text
    // table, written as "prices.txt" ("rubies N", then "price <key> <rubies>" lines) and
    // "texts.txt" ("<KEY> <text>" lines).
    int rubies = 0;
    std::vector<std::pair<std::string, int>> prices;
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<std::string> thumbnails; // pictures the episodes show in the season list
};

DramaSource ParseDrama(std::string_view source, std::vector<ParseError>& errors);

// The data file name of a chapter.
std::string ChapterFileName(const std::string& chapterId);
// The file name of a picture storykit paints.
std::string PictureFileName(const std::string& picture);

} // namespace Quillora::StoryKit
