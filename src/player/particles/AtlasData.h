#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Quillora::Player::Particles {

// The atlas file: the named frames of one texture and that texture's name.
struct AtlasData {
    struct Pos {
        float x = 0, y = 0;
    };
    struct Size {
        float w = 0, h = 0;
    };
    struct PosSize {
        float x = 0, y = 0, w = 0, h = 0;
    };

    struct Frame {
        PosSize frame;
        bool rotated = false;
        bool trimmed = false;
        PosSize spriteSourceSize;
        Size sourceSize;
        Pos pivot;
    };

    struct Meta {
        std::string image;
        Size size;
        std::string format;
        std::string version;
        std::string scale;
    };

    // Keyed by frame name, in ordinal (byte) order of the names; a name given twice keeps the last.
    std::map<std::string, Frame, std::less<>> frames;
    Meta meta;
    bool hasMeta = false;   // the file has a `meta` object

    // The frame named exactly `name`, or null.
    const Frame* FindFrame(std::string_view name) const;
    // The frames of the animation `stem`: every key starting with "mc_" + stem + "_", in ordinal
    // order of the keys (so "_10" comes before "_2").
    std::vector<const Frame*> FindSequence(std::string_view stem) const;
};

} // namespace Quillora::Player::Particles
