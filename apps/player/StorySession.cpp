#include "StorySession.h"

#include <cstdio>
#include <cstdlib>

#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/core/Log.h"
#include "host/core/Loop.h"
#include "host/core/Time.h"
#include "player/modules/Audio.h"
#include "player/modules/Content.h"
#include "player/stage/Scene2D.h"
#include "player/stage/StageRecords.h"
#include "player/stage/StageScene.h"
#include "player/engine/Engine.h"
#include "player/modules/Experimental.h"
#include "player/modules/General.h"
#include "player/modules/QTE.h"
#include "player/story/StoryDataLoader.h"
#include "ui/GameTextUI.h"
#include "ui/GameUIBridge.h"
#include "ui/ModalMessage.h"
#include "ui/ModalUI.h"
#include "host/ui/Selectable.h"
#include "ui/UiElements.h"

namespace Quillora::PlayerApp {

using Player::Drama::DramaData;

StorySession* StorySession::CreatePlayScene(Options options) {
    auto scene = Host::GameObject::Create("Play");
    scene->AddComponent<Player::Engine>();
    scene->AddComponent<Player::Content>();
    scene->AddComponent<Player::QTE>();
    scene->AddComponent<Player::General>();
    scene->AddComponent<Player::Experimental>();
    scene->AddComponent<Player::Audio>();
    Player::RegisterStageRecords();
    Player::StageScene::Create();
    return scene->AddComponent<StorySession>(std::move(options));
}

void StorySession::Start() {
    view = std::make_shared<ConsoleTextBoxView>();
    // Designed for the stage canvas: the size of the chapter's scene, once one is installed.
    layer = Player::UI::GameUILayer::Create({1280, 720});
    bridge = Player::UI::GameUIBridge::Create(view);
    Player::Content::SetListener(std::static_pointer_cast<StorySession>(shared_from_this()));
    auto self = Weak<StorySession>();
    Player::StoryDataLoader::ReadBin<DramaData>(DramaData::FileName, [self](std::shared_ptr<DramaData> loaded) {
        auto session = self.lock();
        if (!session) return;
        if (!loaded || loaded->episodes.empty()) return session->Fail("The story has no readable drama manifest");
        session->drama = loaded;
        for (const auto& e : loaded->episodes)
            if (session->options.episodeId.empty() || e->id == session->options.episodeId) {
                session->episode = e;
                break;
            }
        if (!session->episode) return session->Fail("The story has no episode \"" + session->options.episodeId + "\"");
        if (session->options.playerName.empty()) session->options.playerName = loaded->defaultPlayerName;
        std::printf("\n== %s ==\n\n", session->episode->name.c_str());
        session->PlayChapter(0);
    });
}

void StorySession::PlayChapter(std::size_t index) {
    if (!episode || index >= episode->chapters.size()) {
        finished = true;
        return;
    }
    chapterIndex = index;
    // The variables as the chapter change saves them; the next chapter starts from them, as a
    // resume from a checkpoint does.
    carried = Player::Engine::Variables();
    auto self = Weak<StorySession>();
    const auto& entry = *episode->chapters[index];
    auto sceneFile = entry.modules.find(DramaData::Scene2DModuleKey);
    if (sceneFile == entry.modules.end()) {
        Player::Scene2D::Install(Player::Drama::Scene2DData{}); // a chapter without a stage
        return LoadChapter(entry.path);
    }
    // The chapter's scene data is installed before the chapter plays.
    Player::StoryDataLoader::LoadScene2DData(sceneFile->second, [self, path = entry.path](
                                                                     std::shared_ptr<Player::Drama::Scene2DData> scene) {
        auto session = self.lock();
        if (!session) return;
        if (!scene) return session->Fail("The scene data of a chapter cannot be read");
        Player::Scene2D::Install(*scene);
        session->layer.SetReferenceResolution({static_cast<float>(scene->width), static_cast<float>(scene->height)});
        session->LoadChapter(path);
    });
}

void StorySession::LoadChapter(const std::string& path) {
    auto self = Weak<StorySession>();
    Player::StoryDataLoader::LoadChapter(path, [self](std::shared_ptr<Player::Chapter> chapter) {
        auto session = self.lock();
        if (!session) return;
        if (!chapter) return session->Fail("A chapter of the story cannot be read");
        Player::Engine::SetChapter(chapter, [self] {
            auto s = self.lock();
            if (!s) return;
            Player::Engine::Variables() = s->carried;
            Player::Engine::Variables()[std::string(Player::Content::PlayerVariable)] =
                Player::Content::SafePlayerName(s->options.playerName);
            Player::Engine::Load("");
        });
    });
}

void StorySession::Fail(const std::string& message) {
    Host::Log::Error(message);
    failed = finished = true;
}

void StorySession::Tap() {
    Host::Input::QueuePointer(true, {Host::Screen::Width() * 0.5f, Host::Screen::Height() * 0.5f});
    Host::Input::QueuePointer(false, {Host::Screen::Width() * 0.5f, Host::Screen::Height() * 0.5f});
}

bool StorySession::FollowQuickTimeGame() {
    auto* qte = GetGameObject()->GetComponent<Player::QTE>();
    auto* game = qte ? dynamic_cast<Player::CountGame*>(qte->Game()) : nullptr;
    if (game && !inGame) {
        std::printf("    [ Tap %d times within %.0f seconds! ]\n", game->count, static_cast<double>(game->timeLeft));
        std::fflush(stdout);
    }
    if (!game && inGame) {
        std::printf("    [ %s ]\n", gameWon ? "Made it!" : "Too slow...");
        std::fflush(stdout);
    }
    inGame = game != nullptr;
    if (game) gameWon = game->IsSuccess();
    return inGame;
}

bool StorySession::FollowMessage() {
    const bool open = layer.modals && layer.modals->HasModals();
    if (open && !messagePrinted && layer.message) {
        std::printf("\n  [ %s ]\n  %s\n", layer.message->_caption->GetText().c_str(),
                    layer.message->_message->GetText().c_str());
        std::fflush(stdout);
    }
    messagePrinted = open;
    return open;
}

void StorySession::TapOn(Host::Component& element) {
    Host::Vec2 at = layer.ScreenCenter(*element.GetGameObject());
    Host::Input::QueuePointer(true, at);
    Host::Input::QueuePointer(false, at);
}

void StorySession::Update() {
    if (!view || finished) return;
    view->Update(Host::Time::DeltaTime());
    bool playingGame = FollowQuickTimeGame();
    bool message = FollowMessage();
    if (!options.autoplay) return;
    idle += Host::Time::DeltaTime();
    if (idle < (playingGame ? options.autoDelay / 3 : options.autoDelay)) return;
    idle = 0;
    // A message: its OK button, as a reader presses it.
    if (message) {
        TapOn(*layer.okButton);
        return;
    }
    // Choices and modals: take the first option, as a reader who always goes straight ahead.
    if (!view->Modal().empty() || !view->Questions().empty()) {
        view->Pick(0);
        return;
    }
    // Otherwise tap: it completes the typing, continues a line, or counts in a quick-time game.
    if (Player::Engine::IsRunning()) Tap();
}

void StorySession::OnConsoleLine(const std::string& line) {
    if (!view || finished) return;
    if (layer.modals && layer.modals->HasModals()) {
        if (line.empty()) bridge->CancelTopModal(); // Enter presses OK
        else std::printf("    (press Enter)\n");
        return;
    }
    if (view->Modal().size() == 1 && line.empty()) {
        view->Pick(0); // Enter closes a message
        return;
    }
    if (!view->Modal().empty() || !view->Questions().empty()) {
        char* end = nullptr;
        long n = std::strtol(line.c_str(), &end, 10);
        if (end != line.c_str() && n >= 1 && view->Pick(static_cast<std::size_t>(n - 1))) return;
        std::printf("    (type the number of a choice)\n");
        return;
    }
    Tap();
}

void StorySession::OnInput(const std::string&) {}

bool StorySession::OnChoice(const std::string&, const std::string&, const std::string&) { return true; }

void StorySession::OnChapterEnd(const std::string&) {
    std::printf("\n-- end of chapter --\n\n");
    Host::Loop::Post([self = Weak<StorySession>()] {
        if (auto s = self.lock()) s->PlayChapter(s->chapterIndex + 1);
    });
}

void StorySession::OnJumpToChapter(const std::string&, const std::string& chapterId) {
    std::printf("\n-- end of chapter --\n\n");
    Host::Loop::Post([self = Weak<StorySession>(), chapterId] {
        auto s = self.lock();
        if (!s || !s->episode) return;
        for (std::size_t i = 0; i < s->episode->chapters.size(); ++i)
            if (s->episode->chapters[i]->id == chapterId) return s->PlayChapter(i);
        s->Fail("The story names a chapter it does not have: " + chapterId);
    });
}

void StorySession::OnEpisodeEnd(const std::string&) {
    std::printf("\n== The End ==\n");
    std::fflush(stdout);
    finished = true;
}

void StorySession::OnTextBoxHidden(bool) {}

} // namespace Quillora::PlayerApp
