// Reads arbitrary bytes as a Spine skeleton file and an atlas text: the bytes up to the first zero
// byte are the skeleton, the rest the atlas. A skeleton that reads is made into a skeleton object
// and every animation is played on two tracks with a cross-fade and advanced over odd steps, and
// every skin is shown.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "host/skeletal/Spine.h"

using namespace Host::Skeletal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Host::TestLoop loop;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t split = std::min(text.find('\0'), text.size());
    std::string_view atlasText = split < text.size() ? text.substr(split + 1) : std::string_view{};
    auto document = ParseJsonObject(text.substr(0, split));
    auto asset = std::make_shared<SpineSkeletonDataAsset>();
    asset->atlas = ReadSpineAtlas(atlasText, "fuzz");
    if (asset->atlas) {
        static const Host::MaterialPtr material = Host::Material::Create(SkeletalShader());
        for (auto& page : asset->atlas->pages) {
            page.material = material;
            if (page.width < 2) page.width = 16;
            if (page.height < 2) page.height = 16;
        }
    }
    if (!document) return 0;
    try {
        asset->skeleton = ReadSpineSkeleton(*document, "fuzz", 1);
    } catch (const std::exception&) {
        return 0;
    }
    {
        auto object = SkeletonAnimation::NewSkeletonAnimationGameObject(asset);
        auto* animation = object->GetComponent<SkeletonAnimation>();
        for (const auto& a : asset->skeleton->animations) {
            for (std::int32_t track : {0, 1}) {
                auto entry = animation->State().SetAnimation(track, a.name, track == 0);
                entry->mixDuration = 0.2f;
            }
            for (float dt : {0.0f, 0.1f, 1.0f / 60, 3.0f}) animation->Advance(dt);
        }
        for (const auto& skin : asset->skeleton->skins) {
            animation->SetSkin(skin.name);
            animation->GetSkeleton().SetSlotsToSetupPose();
            animation->Advance(0.001f);
        }
        animation->State().ClearTracks();
        object->Destroy();
    }
    loop.Step();
    return 0;
}
