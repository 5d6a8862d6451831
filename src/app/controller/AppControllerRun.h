#pragma once

// The per-run state the controller's steps share; private to the controller's sources.

#include "AppController.h"

namespace Quillora::Player::Tellcore {

// Per-run state of the start sequence: what the steps hand along and what the menu's hooks of
// this run are bound to.
struct AppController::Run {
    std::string package;
    std::shared_ptr<LocalUserSettings> settings;
    std::vector<std::string> languages;
    LanguagesReady languagesReady;
    std::shared_ptr<Drama::DramaData> drama;
    ServerConstants constants;
    LoginBonusData loginData;
    PlayerStatus status;
};

} // namespace Quillora::Player::Tellcore
