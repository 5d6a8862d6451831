#pragma once

// Small hand-written skeletal animation files for the runtime, node, fuzz and bench code.

namespace Quillora::Testing::SkeletalFixtures {

// A DragonBones armature (y down, 24 frames a second): root at (20, -16); upper 10 along it,
// turned 90 degrees; lower 8 along upper; hand 4 along lower. Slots body and hat show red or blue;
// cape is a mesh weighted to root and upper. "walk" (2 s, looping) turns lower 0 -> 90 -> 0
// linearly, steps root 4 to the right for its second half, switches body to blue and moves body
// to the front halfway. "wave" holds upper at +90. An IK list is there to be ignored.
inline constexpr const char* DragonBonesArmature = R"({
 "frameRate": 24, "name": "hero", "version": "5.5",
 "armature": [{
  "type": "Armature", "name": "hero", "frameRate": 24,
  "bone": [
   {"name": "root", "transform": {"x": 20, "y": -16}},
   {"name": "upper", "parent": "root", "transform": {"x": 10, "skX": 90, "skY": 90}},
   {"name": "lower", "parent": "upper", "transform": {"x": 8}},
   {"name": "hand", "parent": "lower", "transform": {"x": 4}}
  ],
  "slot": [
   {"name": "body", "parent": "root"},
   {"name": "hat", "parent": "hand"},
   {"name": "cape", "parent": "root"}
  ],
  "skin": [{"name": "", "slot": [
   {"name": "body", "display": [{"name": "red"}, {"name": "blue"}]},
   {"name": "hat", "display": [{"name": "red"}, {"name": "blue"}]},
   {"name": "cape", "display": [{"type": "mesh", "name": "cape",
     "vertices": [20, -16, 28, -16, 20, -8], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
     "weights": [1, 0, 1, 2, 0, 0.5, 1, 0.5, 1, 1, 1],
     "slotPose": [1, 0, 0, 1, 0, 0],
     "bonePose": [0, 1, 0, 0, 1, 20, -16, 1, 0, 1, -1, 0, 30, -16]}]}
  ]}],
  "animation": [
   {"name": "walk", "duration": 48, "playTimes": 0,
    "bone": [
     {"name": "lower", "rotateFrame": [{"duration": 24, "tweenEasing": 0, "rotate": 0},
                                       {"duration": 24, "tweenEasing": 0, "rotate": 90},
                                       {"duration": 0, "rotate": 0}]},
     {"name": "root", "translateFrame": [{"duration": 24, "x": 0}, {"duration": 24, "x": 4}]}
    ],
    "slot": [{"name": "body", "displayFrame": [{"duration": 24, "value": 0}, {"duration": 24, "value": 1}]}],
    "zOrder": {"frame": [{"duration": 24}, {"duration": 24, "zOrder": [0, 2]}]}},
   {"name": "wave", "duration": 24, "playTimes": 1,
    "bone": [{"name": "upper", "rotateFrame": [{"duration": 24, "rotate": 90}]}]}
  ],
  "ik": [{"name": "ignored", "bone": "hand", "target": "root"}]
 }]
})";

// Its atlas: a 16 x 8 page with red (0, 0), blue (8, 0) and the cape over the whole page.
inline constexpr const char* DragonBonesAtlas = R"({
 "name": "hero", "imagePath": "hero_tex.png", "width": 16, "height": 8,
 "SubTexture": [
  {"name": "red", "x": 0, "y": 0, "width": 8, "height": 8},
  {"name": "blue", "x": 8, "y": 0, "width": 8, "height": 8},
  {"name": "cape", "x": 0, "y": 0, "width": 16, "height": 8}
 ]
})";

// A skin file for the armature above: body shows green.
inline constexpr const char* DragonBonesSkin = R"({
 "frameRate": 24, "name": "skin",
 "armature": [{"name": "skin",
  "bone": [{"name": "root", "transform": {"x": 20, "y": -16}}],
  "slot": [{"name": "body", "parent": "root"}],
  "skin": [{"slot": [{"name": "body", "display": [{"name": "green"}]}]}]
 }]
})";
inline constexpr const char* DragonBonesSkinAtlas = R"({
 "imagePath": "skin_tex.png", "width": 8, "height": 8,
 "SubTexture": [{"name": "green", "x": 0, "y": 0, "width": 8, "height": 8}]
})";

// A Spine 3.8 skeleton: root at (32, 16), arm 10 along it turned 90 degrees. body shows red on
// root, hand blue on arm; skin "alt" shows blue in body. "spin" (2 s) turns arm from +0 to -180
// linearly; "hold" keeps it at +90.
inline constexpr const char* SpineSkeleton = R"({
 "skeleton": {"hash": "fixture", "spine": "3.8.99", "width": 16, "height": 16},
 "bones": [
  {"name": "root", "x": 32, "y": 16},
  {"name": "arm", "parent": "root", "x": 10, "rotation": 90}
 ],
 "slots": [
  {"name": "body", "bone": "root", "attachment": "red"},
  {"name": "hand", "bone": "arm", "attachment": "blue"}
 ],
 "skins": [
  {"name": "default", "attachments": {
   "body": {"red": {"width": 8, "height": 8}},
   "hand": {"blue": {"x": 4, "width": 8, "height": 8}}}},
  {"name": "alt", "attachments": {"body": {"red": {"path": "blue", "width": 8, "height": 8}}}}
 ],
 "animations": {
  "spin": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 2, "angle": -180}]}}},
  "hold": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 90}, {"time": 1, "angle": 90}]}}}
 }
})";

inline constexpr const char* SpineAtlas =
    "\nhero.png\nsize: 16,8\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n"
    "red\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n"
    "blue\n  rotate: false\n  xy: 8, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n";

} // namespace Quillora::Testing::SkeletalFixtures
