// Reads arbitrary bytes as a DragonBones armature file and an atlas file: the bytes up to the
// first zero byte are the armature, the rest the atlas. Every armature read (up to four) is built,
// each animation played and advanced over odd time steps, and the default skin put on again, so
// hostile timelines, weights and draw orders cannot crash, hang or grow without end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/core/TestLoop.h"
#include "host/skeletal/DragonBones.h"

using namespace Host::Skeletal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Host::TestLoop loop;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t split = std::min(text.find('\0'), text.size());
    auto armature = ParseJsonObject(text.substr(0, split));
    auto atlasJson = split < text.size() ? ParseJsonObject(text.substr(split + 1)) : nullptr;
    if (!armature) return 0;
    auto file = ReadDragonBonesFile(*armature, "fuzz", 1);
    if (!file) return 0;
    AtlasList atlases;
    if (atlasJson)
        if (auto atlas = ReadDragonBonesAtlas(*atlasJson, "fuzz", 1)) {
            static const Host::MaterialPtr material = Host::Material::Create(SkeletalShader());
            for (auto& page : atlas->pages) {
                page.material = material;
                if (page.width < 2) page.width = 16;
                if (page.height < 2) page.height = 16;
            }
            atlases.push_back(atlas);
        }
    std::size_t built = 0;
    for (const auto& data : file->armatures) {
        if (++built > 4) break;
        ArmatureDisplay display(data, atlases, nullptr);
        for (const auto& animation : data->animations) {
            display.Play(animation.name);
            for (float dt : {0.0f, 0.37f, 1.0f / 60, 5.0f, -1.0f}) display.AdvanceTime(dt);
        }
        if (const SkinData* skin = data->DefaultSkin()) display.ReplaceSkin(*skin, data, atlases, false);
        display.AdvanceTime(0.1f);
    }
    loop.Step(); // frees the scene objects
    return 0;
}
