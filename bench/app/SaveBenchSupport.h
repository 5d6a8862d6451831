#pragma once

// The save the app benchmarks measure, the data folder they write into and an engine to run in.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/SaveData.h"
#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "host/storage/Storage.h"
#include "player/engine/Engine.h"

namespace Bench {

inline void UseBenchFolder() {
    static const bool once = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "quillora-bench-app").string();
        setenv(::Host::Storage::DataDirVariable, dir.c_str(), 1);
        ::Host::Storage::ResetPaths();
        return true;
    }();
    (void)once;
}

// A save as a chapter in the middle of a story leaves it: 200 story variables.
inline Quillora::Player::Tellcore::SaveData::Variables TypicalVariables() {
    Quillora::Player::Tellcore::SaveData::Variables v;
    for (int i = 0; i < 200; ++i) v["var_" + std::to_string(i)] = i % 3 ? std::to_string(i * 37) : "choice_" + std::to_string(i);
    return v;
}

inline std::shared_ptr<Quillora::Player::Tellcore::SaveData> TypicalSave() {
    auto save = std::make_shared<Quillora::Player::Tellcore::SaveData>();
    save->nickName = "Ann";
    save->episodeId = "episode_0001";
    save->chapterId = "chapter_0007";
    save->commandId = "command_001234";
    save->variables = TypicalVariables();
    save->variablesInit = TypicalVariables();
    return save;
}

struct EngineHost {
    ::Host::TestLoop loop;
    std::shared_ptr<::Host::GameObject> root = ::Host::GameObject::Create("play");
    Quillora::Player::Engine* engine = root->AddComponent<Quillora::Player::Engine>();
    ~EngineHost() { root->DestroyImmediate(); }
};

} // namespace Bench
