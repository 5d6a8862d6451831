// The banner cache's name-to-path step and the weighted banner pick over a banner list from the
// server. Input: one byte of placement, then lines: the first is a banner name (an address), each
// further line a banner as "weight placements", the placements one digit each.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/menu/controller/BannerCache.h"
#include "ui/menu/controller/MenuController.h"

using namespace Quillora::Player::UI;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 8192) return 0;
    const auto placement = static_cast<AdPlacement>(data[0] % 7);
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t split = text.find('\n');
    const std::string name = text.substr(0, split);

    static BannerCache cache("/nonexistent-banner-folder");
    const std::string path = cache.CachePath(name);
    // The copy always lies inside the folder: Base64 has no "." and no "..".
    if (!name.empty() && (path.rfind("/nonexistent-banner-folder/", 0) != 0 || path.find("..") != std::string::npos))
        __builtin_trap();
    if (name.empty() != path.empty()) __builtin_trap();

    std::vector<AdBanner> banners;
    for (std::size_t at = split; at != std::string::npos && at < text.size();) {
        std::size_t end = text.find('\n', at + 1);
        std::string line = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        at = end;
        AdBanner banner;
        std::size_t space = line.find(' ');
        try {
            banner.weight = std::stoi(line.substr(0, space));
        } catch (...) {
            banner.weight = 0;
        }
        banner.placements.emplace();
        if (space != std::string::npos)
            for (char c : line.substr(space + 1))
                if (c >= '0' && c <= '9') banner.placements->push_back(static_cast<AdPlacement>(c - '0'));
        banners.push_back(std::move(banner));
    }
    static Host::Random random(1);
    const AdBanner* picked = MenuController::PickBanner(banners, placement, random);
    if (picked) {
        // Only a banner for the placement with a positive weight can be chosen.
        bool eligible = false;
        for (AdPlacement p : *picked->placements) eligible |= p == placement;
        if (!eligible || picked->weight <= 0) __builtin_trap();
    }
    return 0;
}
