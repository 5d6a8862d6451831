/*
 * Builds small skeletal assets in memory and hands them out through the asset source interface, so
 * stage tests can show skeletal nodes without reading files. Each Add method pairs parsed fixture
 * texts with a generated texture and files a loader under the asset's names; GetLoader then finds
 * it by the same list. The source owns the loaders, so it has to outlive whatever uses the
 * returned pointers.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/skeletal/Json.h"
#include "player/stage/DragonbonesNode.h"
#include "player/stage/SpineNode.h"
#include "stage/StageFixture.h"
#include "support/SkeletalFixtures.h"
#include "support/TestTextures.h"

namespace Quillora::Testing {

// Loaded skeletal assets by their asset-cache names, as a loaded cache hands them out.
struct SkeletalAssets : Player::AssetSource {
    // The whole name list is the key, in order: one name for DragonBones, skeleton then atlas for
    // Spine. Adding under a list already present replaces and destroys its former loader.
    std::map<std::vector<std::string>, std::unique_ptr<Player::AssetLoader>> loaders;

    // The fixture armature with its 16 x 8 page: red on the left, blue then transparent on the
    // right (so "blue" is half transparent).
    void AddHero(const std::string& path = "hero_ske.json") {
        auto data = std::make_shared<Player::Scene2DNodes::DragonbonesNode::DragonBonesData>();
        data->armature = Host::Skeletal::ParseJsonObject(SkeletalFixtures::DragonBonesArmature);
        data->atlases.emplace_back(Host::Skeletal::ParseJsonObject(SkeletalFixtures::DragonBonesAtlas), HeroPage());
        AddDragonBones(path, data);
    }
    void AddSkin(const std::string& path = "skin_ske.json") {
        auto data = std::make_shared<Player::Scene2DNodes::DragonbonesNode::DragonBonesData>();
        data->armature = Host::Skeletal::ParseJsonObject(SkeletalFixtures::DragonBonesSkin);
        // The 64 entries fill the 8 x 8 page, all opaque green.
        data->atlases.emplace_back(Host::Skeletal::ParseJsonObject(SkeletalFixtures::DragonBonesSkinAtlas),
                                   MakeTexture(8, 8, std::vector<Host::Color32>(64, {0, 200, 0, 255})));
        AddDragonBones(path, data);
    }
    void AddDragonBones(const std::string& path, Player::Scene2DNodes::DragonbonesNode::DragonBonesDataPtr data) {
        auto loader = std::make_unique<Player::Scene2DNodes::DragonbonesNode::Loader>();
        loader->asset = std::move(data);
        loaders[{path}] = std::move(loader);
    }
    // The defaults are the paths the Spine tests write into their node descriptions, so change
    // both together.
    void AddSpine(const std::string& path = "hero.json", const std::string& atlas = "hero.atlas") {
        auto page = HeroPage();
        page->SetName("hero");
        auto asset = std::make_shared<Host::Skeletal::SpineSkeletonDataAsset>();
        asset->atlas = Host::Skeletal::MakeSpineAtlasAsset(
            SkeletalFixtures::SpineAtlas, {page}, Host::Material::Create(Host::Skeletal::SkeletalShader()), atlas);
        asset->skeleton = Host::Skeletal::ReadSpineSkeleton(
            *Host::Skeletal::ParseJsonObject(SkeletalFixtures::SpineSkeleton), "hero", 1);
        auto loader = std::make_unique<Player::Scene2DNodes::SpineNode::Loader>();
        loader->asset = std::move(asset);
        loaders[{path, atlas}] = std::move(loader);
    }
    static Host::TexturePtr HeroPage() {
        std::vector<Host::Color32> pixels;
        // Rows outside, columns inside: columns 0 to 7 are red, 8 to 11 blue and 12 to 15 clear,
        // so the right half starts at u = 8 / 16 = 0.5.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                pixels.push_back(x < 8 ? Host::Color32{220, 30, 30, 255}
                                 : x < 12 ? Host::Color32{30, 60, 220, 255}
                                          : Host::Color32{0, 0, 0, 0});
        return MakeTexture(16, 8, pixels);
    }
    // The list has to match in full and in order; an unknown one gives null.
    Player::AssetLoader* GetLoader(const std::vector<std::string>& names) override {
        auto it = loaders.find(names);
        return it == loaders.end() ? nullptr : it->second.get();
    }
};

} // namespace Quillora::Testing
