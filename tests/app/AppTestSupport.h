#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "host/storage/Prefs.h"
#include "host/storage/Storage.h"
#include "player/engine/Engine.h"
#include "resources/LocalDataStore.h"

namespace Quillora::Testing {

// Every test starts with an empty local data store and preference store.
inline void ClearAppFiles() {
    std::filesystem::remove_all(Player::LocalDataStore::GetDataFolder());
    std::filesystem::remove(Host::Prefs::FilePath());
    Host::Prefs::Reload();
}

inline std::string StoredPath(const std::string& name) { return Player::LocalDataStore::GetPath(name); }

inline Player::ByteArray StoredFile(const std::string& name) {
    return Host::Storage::ReadFile(StoredPath(name)).value_or(Player::ByteArray{});
}

inline void PutFile(const std::string& name, const Player::ByteArray& bytes) {
    Host::Storage::ReplaceFile(StoredPath(name), bytes);
}

// A story engine whose live variables the checkpoints take.
struct EngineHost {
    Host::TestLoop loop;
    std::shared_ptr<Host::GameObject> root = Host::GameObject::Create("play");
    Player::Engine* engine = root->AddComponent<Player::Engine>();
    ~EngineHost() { root->DestroyImmediate(); }
};

} // namespace Quillora::Testing
