// From the resource list to a playing chapter: the download cache and the remote provider, the
// season choice, the chapter download with its progress, and play with the nickname and the ad
// between chapters.
#include <cmath>
#include <filesystem>
#include <system_error>

#include "AppController.h"
#include "AppControllerRun.h"
#include "app/AdsManager.h"
#include "download/RemoteDataProvider.h"
#include "host/core/Input.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/render/Texture.h"
#include "host/storage/Prefs.h"
#include "host/storage/Storage.h"
#include "platform/AnalyticsTracker.h"
#include "player/engine/Engine.h"
#include "player/modules/BacklogRecorder.h"
#include "player/stage/Scene2D.h"
#include "player/story/StoryDataLoader.h"
#include "resources/AssetCache.h"
#include "resources/TextureLoader.h"

namespace Quillora::Player::Tellcore {

namespace fs = std::filesystem;
using Drama::DramaData;

// ---- Resource provider ----

void AppController::MoveLegacyCache(const std::string& legacyRoot, const std::string& package) {
    // The package comes from the server: only one plain name segment makes a folder here.
    auto target = RemoteDataProvider::CacheFolderForPackage(package);
    // A package name that CacheFolderForPackage turns down ends the move here, before the name is
    // joined to the legacy path below. An empty root also means there is nothing to move.
    if (!target || legacyRoot.empty()) return;
    std::error_code error;
    fs::path legacy = fs::path(legacyRoot) / package;
    // symlink_status does not follow links, so a legacy folder that is itself a symbolic link is
    // left alone, along with whatever it points to. A folder that is missing, for example after an
    // earlier move, ends here too.
    if (!fs::is_directory(fs::symlink_status(legacy, error))) return;
    if (!fs::exists(*target, error) && !fs::create_directories(*target, error)) return;
    if (error) return;
    // Two error codes are kept apart: error belongs to the walk through the folder and ends the
    // loop, fileError belongs to one file and does not.
    for (fs::directory_iterator it(legacy, error), end; !error && it != end; it.increment(error)) {
        std::error_code fileError;
        // is_regular_file follows links, so a link to a file would pass it; the is_symlink test is
        // needed as well. Subfolders are not moved.
        if (!it->is_regular_file(fileError) || it->is_symlink(fileError)) continue;
        fs::path to = fs::path(*target) / it->path().filename();
        // A file already in the cache stays; the older copy goes with the folder.
        if (fs::exists(fs::symlink_status(to, fileError))) continue;
        fs::rename(it->path(), to, fileError);
    }
    // A walk that broke off may have left files unvisited, so the legacy folder is kept and the
    // next call can go on with it.
    if (error) return;
    fs::remove_all(legacy, error);
}

// Moves the old cache first, then asks for the resource list and builds the provider from it. On
// failure the retry runs the whole method again; the repeated move ends early once the legacy
// folder is gone.
void AppController::SetupResourcesProvider(const std::string& package,
                                           std::function<void(std::shared_ptr<RemoteDataProvider>)> next) {
    LoadingScreen(true);
    // The root from services wins over the default folder under the temporary cache path. An empty
    // string there switches the move off, because MoveLegacyCache returns on an empty root.
    std::string legacyRoot = services.legacyCacheRoot
                                 ? *services.legacyCacheRoot
                                 : (fs::path(Host::Storage::TemporaryCachePath()) / LegacyAssetsFolder).string();
    MoveLegacyCache(legacyRoot, package);
    auto token = alive.Token();
    session->DownloadResourcesList(
        Host::Guarded(token,
                      [this, package, next](std::shared_ptr<const std::vector<ResourceFile>> files) {
                          // A null list is treated like an empty one: the provider is still
                          // created and next still runs.
                          std::vector<RemoteDataProvider::Entry> entries;
                          if (files)
                              for (const auto& f : *files)
                                  entries.push_back({f.name, f.hash, f.url, f.key, false, f.size});
                          auto created = std::make_shared<RemoteDataProvider>(
                              std::move(entries), true, RemoteDataProvider::CacheFolderForPackage(package), std::nullopt);
                          created->DeleteUnusedFiles();
                          provider = created;
                          // The member and the global provider share one object, and both are set
                          // before next, which may start loading through either.
                          ResourceProvider::SetProvider(created);
                          next(created);
                      }),
        Host::Guarded(token, [this, package, next](std::string error) {
            ShowNetworkError(error, [this, package, next] { SetupResourcesProvider(package, next); });
        }));
}

// ---- Seasons ----

void AppController::SetupSeasons(std::shared_ptr<DramaData> drama, std::function<void(std::shared_ptr<SaveData>)> next) {
    if (!drama) return;
    // With one episode there is nothing to choose: the menu gets no season list and the save of
    // that episode is loaded directly.
    if (drama->episodes.size() == 1) {
        if (menu) menu->SetSeasons(std::nullopt);
        LoadSaveData(drama, next);
        return;
    }
    thumbnails = std::make_shared<AssetCache>();
    for (const auto& e : drama->episodes)
        if (e && !e->thumbnail.empty()) thumbnails->Add<TextureLoader>(e->thumbnail, {});
    // The callback holds its own pointer, so it reads its textures from this cache even if another
    // call has replaced the member meanwhile.
    auto cache = thumbnails;
    thumbnails->LoadAll(Host::Guarded(alive.Token(), [this, drama, next, cache] {
        std::vector<SeasonInfo> seasons;
        // The index also counts null entries, which are skipped, so a season's number is its
        // position in the drama and not in the menu list.
        for (std::size_t i = 0; i < drama->episodes.size(); ++i) {
            const auto& e = drama->episodes[i];
            if (!e) continue;
            SeasonInfo info;
            info.id = e->id;
            info.title = e->name;
            if (!e->thumbnail.empty()) info.thumbnail = cache->Get<Host::TexturePtr>(e->thumbnail, {});
            // The numbered title is the last resort, used when there is neither a picture nor a
            // name. The third episode has i = 2 and gets the number 3.
            if (!info.thumbnail && info.title.empty()) info.title = ReplaceArgument(SeasonTitle, std::to_string(i + 1));
            // The season choice: the progress of the episode being left reaches the server first.
            info.onChosen = Host::Guarded(alive.Token(), [this, drama, next, id = e->id] {
                Spinner(true);
                // UploadSave also runs this callback at once when there is nothing to send, so the
                // switch goes on without a request. With showErrors set, a failed upload goes to
                // ShowNetworkError together with the same callback.
                UploadSave(
                    [this, drama, next, id] {
                        Spinner(false);
                        if (menu) menu->CloseAll();
                        // Chosen from the episode-end panel: the panel must not stay over the new season.
                        if (services.bridge) services.bridge->CloseModals();
                        // The engine drops the old chapter before the new save is requested;
                        // playing stays false until PlayChapter has loaded the new position.
                        Engine::Reset();
                        playing = false;
                        SelectEpisode(drama, id, next);
                    },
                    true);
            });
            seasons.push_back(std::move(info));
        }
        if (menu) {
            menu->SetSeasons(std::move(seasons));
            // No season is marked at this point; PlayChapter marks one once it knows the episode
            // of the save.
            menu->SelectSeason(std::nullopt);
        }
        auto save = saveStore ? saveStore->GetSaveData() : nullptr;
        // The choice is skipped only if the stored episode count still matches and the save names
        // an episode. The default of -1 matches no drama, so a first run shows the choice, and so
        // does a drama that grew from 3 episodes to 4.
        if (Host::Prefs::GetInt(EpisodeCountKey, -1) == static_cast<int>(drama->episodes.size()) && save &&
            save->episodeId && !save->episodeId->empty()) {
            SelectEpisode(drama, *save->episodeId, next);
            return;
        }
        LoadingScreen(false);
        if (menu) menu->ShowSeasonSelection(false);
    }));
}

// Loads the progress of the first episode; an empty list or a null first entry sends no episode
// id. Both this method and SelectEpisode need saveStore to be set, as their callbacks use it
// unchecked.
void AppController::LoadSaveData(std::shared_ptr<DramaData> drama, std::function<void(std::shared_ptr<SaveData>)> next) {
    std::optional<std::string> first;
    if (!drama->episodes.empty() && drama->episodes.front()) first = drama->episodes.front()->id;
    auto token = alive.Token();
    session->LoadGameProgress(first,
                              Host::Guarded(token,
                                            [this, next](std::shared_ptr<SaveData> save) {
                                                // The server's save goes through the store first,
                                                // and next gets what the store holds afterwards
                                                // rather than the object just received.
                                                saveStore->ApplyServerSave(save);
                                                next(saveStore->GetSaveData());
                                            }),
                              Host::Guarded(token, [this, drama, next](std::string error) {
                                  ShowNetworkError(error, [this, drama, next] { LoadSaveData(drama, next); });
                              }));
}

// Works like LoadSaveData but for a named episode, and also records the episode count that
// SetupSeasons compares. A failed request leaves the count as it was, so an unfinished choice is
// not remembered.
void AppController::SelectEpisode(std::shared_ptr<DramaData> drama, std::string episodeId,
                                  std::function<void(std::shared_ptr<SaveData>)> next) {
    LoadingScreen(true);
    auto token = alive.Token();
    session->LoadGameProgress(
        episodeId,
        Host::Guarded(token,
                      [this, drama, next](std::shared_ptr<SaveData> save) {
                          saveStore->ApplyServerSave(save);
                          int count = static_cast<int>(drama->episodes.size());
                          // The preferences are written only when the count has changed, not on
                          // each season switch.
                          if (Host::Prefs::GetInt(EpisodeCountKey, -1) != count) {
                              Host::Prefs::SetInt(EpisodeCountKey, count);
                              Host::Prefs::Save();
                          }
                          next(saveStore->GetSaveData());
                      }),
        Host::Guarded(token, [this, drama, episodeId, next](std::string error) {
            ShowNetworkError(error, [this, drama, episodeId, next] { SelectEpisode(drama, episodeId, next); });
        }));
}

// ---- Download ----

void AppController::LoadResources(std::shared_ptr<RemoteDataProvider> p, std::shared_ptr<DramaData::Chapter> chapter,
                                  Action next) {
    LoadingScreen(true);
    if (!chapter || !p) {
        // The save names no chapter of the drama: nothing to download; play reports it.
        next();
        return;
    }
    double started = clock->MonotonicSeconds();
    // The counter is shared because the callback outlives this call. A retry enters LoadResources
    // again and so starts with a new counter and a new start time.
    auto reports = std::make_shared<int>(0);
    auto retry = [this, p, chapter, next] { LoadResources(p, chapter, next); };
    p->Download(
        chapter->assets,
        Host::Guarded(alive.Token(),
                      [this, started, reports, retry, next](int size, int total, bool outOfSpace, bool finished) {
                          // Without a known total there is no fraction to show, and the division
                          // below would be by zero. Such a report counts only as the end of the
                          // download.
                          if (total <= 0) {
                              if (finished) next();
                              return;
                          }
                          ++*reports;
                          if (services.loading) {
                              services.loading->SetDataSize(size, total);
                              // For example, 25 of 100 gives a progress of 0.25.
                              services.loading->SetProgress(static_cast<float>(size) / static_cast<float>(total));
                          }
                          if (!finished) return;
                          // A download can finish short of its total, say 80 of 100. That is a
                          // failure, and next must not run; the player gets the space message or
                          // the network error, each with the retry.
                          if (size != total) {
                              if (outOfSpace) {
                                  if (services.loading)
                                      services.loading->ShowMessage(std::nullopt, Text(NotEnoughSpaceKey),
                                                                    Host::Guarded(alive.Token(), retry));
                              } else {
                                  ShowNetworkError(ResourceDownloadError, retry);
                              }
                              return;
                          }
                          // The duration is in whole milliseconds, rounded down: 2.5 seconds
                          // become 2500. It covers this attempt alone, as does the number of
                          // reports.
                          if (analytics)
                              analytics->TrackAssetDownload(
                                  *reports, static_cast<int>(std::floor((clock->MonotonicSeconds() - started) * 1000.0)));
                          next();
                      }),
        0);
}

// ---- Play ----

std::string AppController::BacklogKey(const DramaData& drama, const std::optional<std::string>& episodeId,
                                      const std::string& language) {
    // The first episode uses the key without a number. The others add their position counted from
    // 1, so the second episode ends in 2. A missing or unknown episode id falls through to 0,
    // which no real position uses.
    if (!drama.episodes.empty() && drama.episodes.front() && episodeId == drama.episodes.front()->id)
        return language + BacklogSuffix;
    int position = 0;
    for (std::size_t i = 0; i < drama.episodes.size(); ++i)
        if (drama.episodes[i] && episodeId == drama.episodes[i]->id) {
            position = static_cast<int>(i) + 1;
            break;
        }
    return language + BacklogSuffix + std::to_string(position);
}

// The host callback takes true for landscape; with no callback set, the orientation is left
// unchanged.
void AppController::SetOrientation(DramaData::Orientation orientation) {
    if (services.setOrientation) services.setOrientation(orientation == DramaData::Orientation::Landscape);
}

// Updates the engine variable and the menu together so that both show the same name. The save is
// not touched: a caller with a new name has to store it itself.
void AppController::UpdatePlayerName(const std::string& name) {
    Engine::Variables()[LocalSaveStore::PlayerVariable] = name;
    if (menu) menu->SetPlayerName(name);
}

// Starts the chapter the save points to. The steps run as a chain of callbacks: stage data,
// chapter, engine, nickname, ad and finally Engine::Load. Missing data at any of the loading steps
// ends the chain in a network error whose retry calls this method again from the top.
void AppController::PlayChapter(std::shared_ptr<RemoteDataProvider> p, std::shared_ptr<DramaData> drama,
                                std::string language) {
    playing = false;
    // A screen that is already wide stays landscape whatever the drama asks for. Without a host
    // callback the size decides: 800 by 600 is landscape, a square screen is not.
    bool landscape = services.isLandscape ? services.isLandscape() : Host::Screen::Width() > Host::Screen::Height();
    SetOrientation(landscape ? DramaData::Orientation::Landscape : drama->orientation);
    auto save = saveStore->GetSaveData();
    if (menu) menu->SelectSeason(save ? save->episodeId : std::nullopt);
    auto chapter = FindChapter(drama, save ? save->episodeId : std::nullopt, save ? save->chapterId : std::nullopt);
    // Each start gets its own recorder. Its storage key depends on language and episode, so the
    // backlogs of two seasons or two languages do not mix.
    auto recorder = std::make_shared<BacklogRecorder>();
    recorder->wrapCjk = playController->IsJapaneseText();
    Engine::RegisterModule(recorder, true, 0);
    recorder->SetStorageKey(BacklogKey(*drama, save ? save->episodeId : std::nullopt, language));
    backlog = recorder;
    // From here on UploadSave really sends; before this flag is set it only runs its callback.
    gameStarted = true;
    // The chapter is not captured, so a retry looks it up again from the save as it is then.
    auto retry = [this, p, drama, language] { PlayChapter(p, drama, language); };
    if (!chapter) {
        ShowNetworkError(ChapterDataLoadError, retry);
        return;
    }
    auto scene = chapter->modules.find(Scene2DModule);
    // Kept as a function because both stage branches below end in it; it must not run before the
    // canvas has been set up.
    auto loadChapter = [this, p, drama, language, chapter, recorder, retry] {
        StoryDataLoader::LoadChapter(chapter->path, Host::Guarded(alive.Token(), [this, p, drama, language, recorder,
                                                                                 retry](std::shared_ptr<Chapter> loaded) {
            if (!loaded) {
                ShowNetworkError(ChapterDataLoadError, retry);
                return;
            }
            Engine::SetChapter(loaded, Host::Guarded(alive.Token(), [this, p, drama, language, recorder] {
                // The save is read again, since time has passed since the lookup above. If there
                // is none, an empty one is put in the store so that the steps below have a save to
                // work with.
                auto kept = saveStore->GetSaveData();
                if (!kept) {
                    kept = std::make_shared<SaveData>();
                    saveStore->SetSaveData(kept);
                }
                if (kept->variables)
                    for (const auto& [k, v] : *kept->variables) Engine::Variables()[k] = v;
                // This comes after the saved variables are copied, so the nickname wins over an
                // old value of the player variable among them.
                UpdatePlayerName(kept->nickName ? *kept->nickName : drama->defaultPlayerName);
                // A command id that the loaded chapter does not contain cannot be resumed. It is
                // cleared, and the backlog that led up to it is emptied and stored too. A save
                // with no command id keeps its backlog.
                if (!kept->commandId || !Engine::HasId(*kept->commandId)) {
                    if (kept->commandId) {
                        saveStore->SetCommandId(std::nullopt, false, nullptr);
                        recorder->Clear();
                        recorder->Save();
                    }
                }
                PlayController::Context context;
                context.drama = drama;
                context.uploadSave = Host::Guarded(alive.Token(), [this] { UploadSave(nullptr, true); });
                // Reads the save when called, not the one this chapter started from, so it can
                // lead to another chapter. That chapter's assets are downloaded before PlayChapter
                // runs.
                context.playFromSave = Host::Guarded(alive.Token(), [this, p, drama, language] {
                    if (menu) menu->CloseAll();
                    Engine::Reset();
                    playing = false;
                    auto current = saveStore->GetSaveData();
                    LoadResources(p,
                                  FindChapter(drama, current ? current->episodeId : std::nullopt,
                                              current ? current->chapterId : std::nullopt),
                                  [this, p, drama, language] { PlayChapter(p, drama, language); });
                });
                // The context gets plain pointers to the session and the store, which the
                // controller goes on owning; they must not be replaced while playController still
                // uses this context.
                context.client = session.get();
                context.ui = menu;
                context.save = saveStore.get();
                context.backlog = recorder;
                context.updateUserStatus = Host::Guarded(alive.Token(), [this](PlayerStatus s) { UpdateStatus(s, nullptr); });
                context.showNetworkError = Host::Guarded(alive.Token(), [this](std::string message, Action retryAction) {
                    ShowNetworkError(message, std::move(retryAction));
                });
                playController->Init(std::move(context));
                // Loading is put off into a function so that an ad can come first. An empty
                // command id stands for a save without a position. Only the engine's callback sets
                // playing.
                auto loadGame = Host::Guarded(alive.Token(), [this, kept] {
                    Engine::Load(kept->commandId.value_or(""), Host::Guarded(alive.Token(), [this] {
                                     LoadingScreen(false);
                                     playing = true;
                                 }));
                });
                SetupNickname(drama, [this, loadGame] {
                    if (saveStore->HasNickname()) {
                        LoadingScreen(false);
                        // The first start of the run asks for the launch ad. Later starts prefer
                        // the segmented interstitial if it is ready, then the menu's ad, and
                        // without a menu go straight to loading.
                        if (hasPlayed) {
                            // loadGame is passed for both outcomes, so the chapter starts even
                            // when the ad fails.
                            if (ads && ads->IsReady(AdKind::SegmentedInterstitial))
                                ads->Show(AdKind::SegmentedInterstitial, loadGame, loadGame);
                            else if (menu) menu->ShowAd(AdPlacement::PlayStart, [loadGame](bool) { loadGame(); });
                            else loadGame();
                        } else if (menu) {
                            menu->ShowAd(AdPlacement::Launch, [loadGame](bool) { loadGame(); });
                        } else {
                            loadGame();
                        }
                    } else {
                        loadGame();
                    }
                    // Set after the branch above has been chosen, so the first start still sees
                    // false. ProcessApplicationPause also reads it to decide on an ad when the app
                    // returns.
                    hasPlayed = true;
                });
            }));
        }));
    };
    if (scene == chapter->modules.end()) {
        // A chapter without a stage: an empty canvas.
        Scene2D::Install(Drama::Scene2DData{});
        loadChapter();
        return;
    }
    // The stage data arrives later, so loadChapter is called from the callback, after size, layers
    // and descriptions have been applied.
    StoryDataLoader::LoadScene2DData(scene->second, Host::Guarded(alive.Token(), [retry, loadChapter, this](
                                                                                     std::shared_ptr<Drama::Scene2DData> data) {
        if (!data) {
            ShowNetworkError(SceneDataLoadError, retry);
            return;
        }
        Scene2D::SetCanvasSize(data->width, data->height);
        Scene2D::SetLayerDescriptions(data->layers);
        Scene2D::SetDescriptions(data->descriptions, nullptr);
        loadChapter();
    }));
}

// Runs next once a name is known: at once if the save has one, otherwise after the player's entry.
// The continuation sits in a shared holder because the menu keeps the handler and may call it
// again later.
void AppController::SetupNickname(std::shared_ptr<DramaData> drama, Action next) {
    auto pending = std::make_shared<Action>(std::move(next));
    auto onName = Host::Guarded(alive.Token(), [this, drama, pending](const std::optional<std::string>& entered) {
        auto save = saveStore->GetSaveData();
        if (!save) {
            save = std::make_shared<SaveData>();
            saveStore->SetSaveData(save);
        }
        // An empty entry never erases a name. It brings in the drama's default only when the save
        // has none.
        if (!entered || entered->empty()) {
            if (!save->nickName || save->nickName->empty()) {
                save->nickName = drama->defaultPlayerName;
                saveStore->SetSaveData(save);
                UpdatePlayerName(*save->nickName);
            }
        } else if (save->nickName != entered) {
            // Reached only for a name that differs from the saved one, so confirming the same name
            // writes nothing.
            save->nickName = *entered;
            saveStore->SetSaveData(save);
            UpdatePlayerName(*entered);
        }
        // The holder is emptied before the call, so next runs once. A later rename from the menu
        // updates the name without starting the chapter again.
        if (*pending) std::exchange(*pending, nullptr)();
    });
    // Installed even when a name exists, so that the menu can change it later.
    if (menu) menu->SetOnNameEntered(onName);
    auto save = saveStore->GetSaveData();
    if (!save || !save->nickName || save->nickName->empty()) {
        if (menu) {
            menu->SetPlayerName(drama->defaultPlayerName);
            // The loading screen has to go first, or it would cover the name input. The chapter
            // start now waits for the handler.
            LoadingScreen(false);
            menu->ShowNameInput(false);
        } else {
            onName(std::nullopt); // no menu to ask in: the default name
        }
        return;
    }
    // Taking the action out here as well keeps a later rename from running it a second time.
    std::exchange(*pending, nullptr)();
}

} // namespace Quillora::Player::Tellcore
