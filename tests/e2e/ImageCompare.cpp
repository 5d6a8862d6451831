// The end-to-end scenarios' image compare: a frame the player wrote against its golden image.
//   quillora-e2e-compare ACTUAL GOLDEN [--tolerance N] [--allow N] [--diff FILE]
// Channels may differ by the tolerance (default 3); at most --allow pixels (default 0) may differ by
// more. Exit status 0: the images match; 1: they differ (the count and the worst difference are
// printed, and the difference image is written when --diff names a file); 2: an image is missing,
// unreadable or of another size, or the arguments are wrong.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/render/Image.h"
#include "support/ImageDiff.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: quillora-e2e-compare ACTUAL GOLDEN [--tolerance N] [--allow N] [--diff FILE]\n");
    return 2;
}

bool Number(const char* text, int& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0 || v > 1 << 30) return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    std::string actualPath = argv[1], goldenPath = argv[2], diffPath;
    int tolerance = 3, allowed = 0;
    for (int i = 3; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (i + 1 >= argc) return Usage();
        if (arg == "--tolerance") {
            if (!Number(argv[++i], tolerance)) return Usage();
        } else if (arg == "--allow") {
            if (!Number(argv[++i], allowed)) return Usage();
        } else if (arg == "--diff") diffPath = argv[++i];
        else return Usage();
    }
    auto actual = Host::Image::ReadFile(actualPath);
    auto golden = Host::Image::ReadFile(goldenPath);
    if (!actual || !golden) {
        std::fprintf(stderr, "cannot read %s\n", actual ? goldenPath.c_str() : actualPath.c_str());
        return 2;
    }
    if (actual->width != golden->width || actual->height != golden->height) {
        std::fprintf(stderr, "%s is %dx%d, its golden %dx%d\n", actualPath.c_str(), actual->width, actual->height,
                     golden->width, golden->height);
        return 2;
    }
    auto compared = Quillora::Testing::CompareImages(*actual, *golden, tolerance);
    if (compared.differing <= allowed) return 0;
    std::printf("%d pixels differ by more than %d (worst %d)\n", compared.differing, tolerance, compared.worst);
    if (!diffPath.empty() && !compared.diff.WritePng(diffPath)) std::fprintf(stderr, "cannot write %s\n", diffPath.c_str());
    return 1;
}
