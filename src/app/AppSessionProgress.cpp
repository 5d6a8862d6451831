// The server session: the reader's place in the story to and from the server, and the products of
// premium choices.
#include "app/AppSession.h"

#include "app/SaveDataJson.h"
#include "download/RemoteDataProvider.h"
#include "host/core/Log.h"
#include "resources/BinarySerializer.h"

namespace Quillora::Player::Tellcore {

namespace {

// Builds a save that holds a name and a place and nothing else. Variables, starting variables and
// command stay at their defaults, so a caller that wants to carry them over must copy them itself.
std::shared_ptr<SaveData> NewSave(const std::optional<std::string>& nickName, const std::optional<std::string>& episodeId,
                                  const std::optional<std::string>& chapterId) {
    auto save = std::make_shared<SaveData>();
    save->nickName = nickName;
    save->episodeId = episodeId;
    save->chapterId = chapterId;
    return save;
}

} // namespace

// ---- Places ----

std::pair<int, int> AppSession::FindChapter(const std::optional<std::string>& chapterId) const {
    std::shared_ptr<Drama::DramaData> story = Story();
    if (!story || !chapterId) return {-1, -1};
    for (std::size_t e = 0; e < story->episodes.size(); ++e) {
        // A null episode is skipped but still counts as a position, so the indexes stay aligned
        // with the server's numbering.
        if (!story->episodes[e]) continue;
        const auto& chapters = story->episodes[e]->chapters;
        for (std::size_t c = 0; c < chapters.size(); ++c)
            if (chapters[c] && chapters[c]->id == *chapterId) return {static_cast<int>(e), static_cast<int>(c)};
    }
    return {-1, -1};
}

// Turns the indexes into positions from 1. A chapter found at {0, 2} becomes {1, 3}, and an
// unknown chapter comes out as {0, 0}, which is why callers can test for episode 0.
std::pair<int, int> AppSession::GetChapterNumbers(const std::optional<std::string>& chapterId) const {
    auto [e, c] = FindChapter(chapterId);
    return {e + 1, c + 1};
}

// Looks up the server's own episode id by position: the server's list must hold its episodes in
// the same order as the story. Returns 0 when the chapter is unknown or the server's list has no
// entry there.
std::int32_t AppSession::GetGlobalEpisodeId(const std::optional<std::string>& chapterId) const {
    int e = FindChapter(chapterId).first;
    if (!serverEpisodes || e < 0 || static_cast<std::size_t>(e) >= serverEpisodes->size() || !(*serverEpisodes)[e])
        return 0;
    return (*serverEpisodes)[e]->episode_id;
}

// Gives no value when the story or episode is missing, or when the episode's first chapter slot is
// empty or null. It does not go on to a later chapter in that case.
std::optional<std::string> AppSession::FirstChapterOf(const std::optional<std::string>& episodeId) const {
    std::shared_ptr<Drama::DramaData> story = Story();
    if (!story) return std::nullopt;
    for (const auto& episode : story->episodes)
        if (episode && episode->id == episodeId) {
            if (episode->chapters.empty() || !episode->chapters.front()) return std::nullopt;
            return episode->chapters.front()->id;
        }
    return std::nullopt;
}

// Gathers what an upload needs to name its place, plus the whole save as JSON text. Calling it has
// a side effect: each call uses up one upload number, so call it once per request and not to
// inspect a save.
Server::ServerApi::SavePoint AppSession::MakeSavePoint(const SaveData& save) {
    Server::ServerApi::SavePoint point;
    auto [episode, chapter] = GetChapterNumbers(save.chapterId);
    point.dramaId = dramaId;
    point.episodeId = GetGlobalEpisodeId(save.chapterId);
    point.storyId = episode;
    point.chapterId = chapter;
    // Incremented before use. If the loaded record had command number 7, the next upload carries
    // 8; with no record the counter starts from 0 and the first upload carries 1. A failed upload
    // does not give its number back.
    point.commandId = ++uploadCounter;
    point.saveSlot = SaveSlot;
    point.data = SaveDataJson::Write(save);
    return point;
}

// Tells analytics where the reader is. Does nothing without a save or an analytics object; an
// unknown chapter is reported as place 0, 0.
void AppSession::UpdateChoiceContext(const SaveData* save) {
    if (!save || !analytics) return;
    // Stays empty when the chapter has no metrics entry, and is passed on like that, so the values
    // of an earlier chapter are not sent again with the new place.
    std::optional<SessionAnalytics::Metrics> metrics;
    if (dramaData && dramaData->choiceMetrics && save->chapterId) {
        auto it = dramaData->choiceMetrics->find(*save->chapterId);
        if (it != dramaData->choiceMetrics->end()) {
            metrics.emplace();
            for (const auto& [k, v] : it->second) (*metrics)[k] = v;
        }
    }
    auto [episode, chapter] = GetChapterNumbers(save->chapterId);
    analytics->SetContext(episode, chapter, metrics);
}

// ---- Loading an episode ----

void AppSession::LoadGameProgress(std::optional<std::string> episodeId, SaveFinished onFinished, Failure onFailure) {
    std::shared_ptr<Drama::DramaData> story = Story();
    if (!dramaData) {
        onFailure(LoadNoDrama);
        return;
    }
    // Without the server's list the global episode id would come out as 0, and the request and the
    // record filter below would both use that wrong id.
    if (!serverEpisodes) {
        onFailure(LoadNoEpisodes);
        return;
    }
    std::shared_ptr<Drama::DramaData::Episode> episode;
    if (story)
        for (const auto& e : story->episodes)
            if (e && e->id == episodeId) {
                episode = e;
                break;
            }
    // An unknown or absent episode id falls back to the first episode of the story.
    if (!episode && story && !story->episodes.empty()) episode = story->episodes.front();
    if (!episode || episode->chapters.empty() || !episode->chapters.front()) {
        onFailure(LoadNoDrama);
        return;
    }
    // The id of the episode chosen above, which is the story's first one only after the fallback.
    std::optional<std::string> firstEpisodeId = episode->id;
    std::optional<std::string> chapterId = episode->chapters.front()->id;
    std::int32_t globalEpisode = GetGlobalEpisodeId(chapterId);
    std::int32_t chapterNumber = GetChapterNumbers(chapterId).second;
    // The reply handler writes to members of the session, so it is tied to the alive token.
    api->LoadGameProgress(
        dramaId, globalEpisode, chapterNumber, SaveSlot,
        Host::Guarded(alive.Token(), [this, globalEpisode, firstEpisodeId, chapterId,
                                      onFinished](std::shared_ptr<Server::LoadGameProgressApi::Response> reply) {
            std::optional<std::string> nickname;
            if (reply->nicknames)
                for (const auto& n : *reply->nicknames)
                    if (n && n->drama_id == dramaId) {
                        nickname = n->nickname;
                        break;
                    }
            std::shared_ptr<Server::SaveRecord> record;
            if (reply->saves)
                for (const auto& r : *reply->saves) {
                    // A reply may list other saves too. A record counts only if drama, global
                    // episode and slot all match.
                    if (!r || r->drama_id != dramaId || r->episode_id != globalEpisode || r->save_slot != SaveSlot) continue;
                    // Records carry a language id while the session keeps a title, so the id is
                    // translated through the language list before comparing. A record in another
                    // language is passed over and the search goes on.
                    std::optional<std::string> recordLanguage;
                    if (languages)
                        for (const auto& l : *languages)
                            if (l && l->id == r->language_id) {
                                recordLanguage = l->title;
                                break;
                            }
                    if (recordLanguage != language) continue;
                    record = r;
                    break;
                }
            // Products are stored before the save is converted, so they are already in place when
            // onFinished runs.
            localProducts = ConvertLocalProducts(reply->products);
            // Continues the numbering of the loaded record. This holds even if its data then
            // proves unusable and a new save is handed out, so the next upload still gets a higher
            // number than the record on the server.
            uploadCounter = record ? record->command_id : 0;
            // The common end of the load: a null save is replaced by a new one, then analytics
            // gets the place before the caller gets the save.
            auto finish = [this, nickname, firstEpisodeId, chapterId, onFinished](std::shared_ptr<SaveData> save) {
                if (!save) save = NewSave(nickname, firstEpisodeId, chapterId);
                UpdateChoiceContext(save.get());
                onFinished(save);
            };
            if (!record) {
                finish(nullptr);
                return;
            }
            // Conversion may have to wait for downloads, so finish, which uses the session, gets a
            // token check of its own.
            ConvertSaveData(record, nickname, Host::Guarded(alive.Token(), finish));
        }),
        onFailure);
}

// Tries the forms of a record in order: JSON text that names its own place, then older variable
// data placed by the server's numbers. Null means that no place could be worked out, and the
// caller then starts afresh.
void AppSession::ConvertSaveData(std::shared_ptr<Server::SaveRecord> record, std::optional<std::string> nickname,
                                 SaveFinished onResult) {
    if (!record) {
        onResult(nullptr);
        return;
    }
    std::shared_ptr<Drama::DramaData> story = Story();
    // The episode and chapter at the server's positions (both from 1), or null.
    auto placeOf = [&story](std::int32_t storyId, std::int32_t chapterId) -> std::shared_ptr<Drama::DramaData::Chapter> {
        // The positions come from the server, so both ends are checked before 1 is subtracted. In
        // a story of 3 episodes, 1 to 3 are accepted and give indexes 0 to 2.
        if (!story || storyId < 1 || static_cast<std::size_t>(storyId) > story->episodes.size()) return nullptr;
        const auto& episode = story->episodes[storyId - 1];
        if (!episode || chapterId < 1 || static_cast<std::size_t>(chapterId) > episode->chapters.size()) return nullptr;
        return episode->chapters[chapterId - 1];
    };
    std::shared_ptr<Drama::DramaData::Chapter> serverChapter = placeOf(record->story_id, record->chapter_id);
    const std::string data = record->data.value_or("");
    if (!data.empty()) {
        std::shared_ptr<SaveData> save = SaveDataJson::Read(data);
        // Text without an episode or chapter id cannot be resumed as it stands and falls through
        // to the older form below.
        if (save && save->episodeId && !save->episodeId->empty() && save->chapterId && !save->chapterId->empty()) {
            auto [episode, chapter] = GetChapterNumbers(save->chapterId);
            // Both sides count from 1. When they agree, the save is used untouched, including its
            // command.
            if (episode == record->story_id && chapter == record->chapter_id) {
                onResult(save);
                return;
            }
            if (serverChapter) {
                // The server's place wins over the place inside the text.
                save->episodeId = story->episodes[record->story_id - 1]->id;
                save->chapterId = serverChapter->id;
                // The command belongs to the chapter named in the text. After the move to another
                // chapter it would point at the wrong spot, so the save resumes from the chapter's
                // start.
                save->commandId.reset();
                onResult(save);
                return;
            }
        }
    }
    // The older form: variables without a place, placed by the server's numbers.
    if (!serverChapter) {
        onResult(nullptr);
        return;
    }
    // The older data has no place, so the ids come from the story at the server's positions. The
    // place lookup has already checked both indexes.
    auto save = NewSave(nickname, story->episodes[record->story_id - 1]->id, serverChapter->id);
    // Both maps exist from here on, empty if the data is missing or unreadable, so a failed read
    // loses the variables but keeps the place.
    save->variables.emplace();
    save->variablesInit.emplace();
    if (!data.empty())
        if (std::optional<Data::LegacyVarsData> legacy = Data::LegacyVarsData::Read(data)) {
            // The merged values also become the starting values, which a later restart of the
            // chapter goes back to.
            SaveData::Variables merged = legacy->Merged();
            save->variables = merged;
            save->variablesInit = std::move(merged);
        }
    // With a command number of 1 or less there is no position to look up, so the save starts at
    // the beginning of its chapter and nothing is downloaded.
    if (record->command_id <= 1) {
        onResult(save);
        return;
    }
    ResumeFromRemap(save, record, std::move(onResult));
}

// Translates the record's numeric command into a command id through a map file stored beside the
// chapter. Two kinds of failure differ: if the resource list cannot be fetched the result is null,
// but if just the map is missing or unreadable the save is returned without a command and starts
// at the chapter's beginning.
void AppSession::ResumeFromRemap(std::shared_ptr<SaveData> save, std::shared_ptr<Server::SaveRecord> record,
                                 SaveFinished onResult) {
    std::shared_ptr<Drama::DramaData::Chapter> chapter;
    // The indexes are valid for Story() because FindChapter has just searched it. Without a match
    // the chapter stays null and the file name below is the bare suffix.
    if (auto [e, c] = FindChapter(save->chapterId); e >= 0) chapter = Story()->episodes[e]->chapters[c];
    std::int32_t commandId = record->command_id;
    DownloadResourcesList(
        Host::Guarded(alive.Token(), [save, chapter, commandId, onResult](std::shared_ptr<const std::vector<ResourceFile>> files) {
            std::vector<RemoteDataProvider::Entry> entries;
            entries.reserve(files->size());
            for (const ResourceFile& f : *files) {
                RemoteDataProvider::Entry e;
                e.name = f.name;
                e.hash = f.hash;
                e.url = f.url;
                e.encryptionKey = f.key;
                e.size = f.size;
                entries.push_back(std::move(e));
            }
            auto provider = std::make_shared<RemoteDataProvider>(std::move(entries), true, std::nullopt, std::nullopt);
            std::string name = (chapter ? chapter->path : std::string()) + RemapSuffix;
            // The callback holds the provider as well, which keeps it alive until the bytes
            // arrive.
            ResourceProvider::LoadDataFrom(provider, name, [provider, save, commandId, onResult](std::optional<ByteArray> bytes) {
                std::optional<std::map<std::int32_t, std::string>> remap;
                // A map that cannot be decoded is treated like a missing one, so an exception does
                // not stop the load.
                if (bytes) try {
                        remap = BinarySerializer::Deserialize<std::map<std::int32_t, std::string>>(*bytes);
                    } catch (const std::exception&) {
                    }
                if (remap) {
                    // Takes the entry with the first key at or above the number. With keys 5 and
                    // 10, number 7 resumes at the entry for 10, while 12 is past the end and
                    // leaves the command unset.
                    auto it = remap->lower_bound(commandId);
                    if (it != remap->end() && it->first > 0) save->commandId = it->second;
                }
                onResult(save);
            });
        }),
        [onResult](std::string) { onResult(nullptr); });
}

// ---- Uploads and moves ----

void AppSession::SaveGameProgress(std::shared_ptr<SaveData> save, SaveFinished onFinished, Failure onFailure) {
    if (!save) {
        onFailure(SaveIsNull);
        return;
    }
    if (!dramaData || !dramaData->drama || dramaData->drama->episodes.empty()) {
        onFailure(SaveNoDrama);
        return;
    }
    // Analytics moves to the save's place before the request goes out, so the context changes even
    // if the upload fails.
    UpdateChoiceContext(save.get());
    // Volumes are not read on this platform: both go up as 1.
    api->SaveGameProgress(MakeSavePoint(*save), save->nickName, 1.0f, 1.0f,
                          [save, onFinished](std::shared_ptr<Server::SaveGameProgressApi::Response>) { onFinished(save); },
                          onFailure);
}

// Reports the end of the save's chapter. Unlike a plain upload, it updates the analytics context
// after the server has answered, so a failed request leaves the context as it was.
void AppSession::EndChapter(std::shared_ptr<SaveData> save, std::function<void(ChapterEndBonus, PlayerStatus)> onFinished,
                            Failure onFailure) {
    if (!save) {
        onFailure(SaveIsNull);
        return;
    }
    api->EndChapter(MakeSavePoint(*save),
                    Host::Guarded(alive.Token(), [this, save, onFinished](std::shared_ptr<Server::EndChapterApi::Response> reply) {
                        UpdateChoiceContext(save.get());
                        // Either level of the bonus section may be absent; the bonus then keeps
                        // its default values and the caller is still told that the chapter ended.
                        ChapterEndBonus bonus;
                        if (reply->bonus && reply->bonus->bonus) {
                            bonus.ticket = reply->bonus->bonus->ticket;
                            bonus.ruby = reply->bonus->bonus->ruby;
                        }
                        onFinished(bonus, ConvertUserStatus(reply->userStatus));
                    }),
                    onFailure);
}

// The second half of a move between chapters: the server has accepted the move, and now the new
// save is uploaded. The status comes from the first reply and is merely carried through, since the
// upload's reply is not read. If this upload fails the caller gets onFailure although the first
// request succeeded.
void AppSession::UploadMovedSave(std::shared_ptr<SaveData> moved, std::optional<PlayerStatus> status,
                                 MoveFinished onFinished, Failure onFailure) {
    SaveGameProgress(moved,
                     Host::Guarded(alive.Token(), [this, status, onFinished](std::shared_ptr<SaveData> save) {
                         UpdateChoiceContext(save.get());
                         onFinished(save, status);
                     }),
                     onFailure);
}

// Moves on within the same episode and never into the next one. It asks the server for the next
// chapter's progress, then uploads a save placed there.
void AppSession::NextChapter(std::shared_ptr<SaveData> save, MoveFinished onFinished, Failure onFailure) {
    // A null save is treated like an unknown chapter, so both end in the same failure below.
    auto [e, c] = save ? FindChapter(save->chapterId) : std::pair{-1, -1};
    // May be null, but then the search above gave -1, and the test of e comes first in the
    // condition, before the story is used.
    std::shared_ptr<Drama::DramaData> story = Story();
    // The caller asks only when a next chapter exists; otherwise the request cannot be made.
    if (e < 0 || static_cast<std::size_t>(c + 1) >= story->episodes[e]->chapters.size() ||
        !story->episodes[e]->chapters[c + 1]) {
        onFailure(ChapterPrefix + (save ? save->chapterId.value_or("") : std::string()) + NotFoundSuffix);
        return;
    }
    std::optional<std::string> next = story->episodes[e]->chapters[c + 1]->id;
    // The index c counts from 0, so the next chapter's number from 1 is c + 2: from index 0 the
    // request names chapter 2. Of the reply just the user status is used; its saves and products
    // are ignored.
    api->LoadGameProgress(
        dramaId, GetGlobalEpisodeId(next), c + 2, SaveSlot,
        Host::Guarded(alive.Token(), [this, save, next, onFinished, onFailure](
                                         std::shared_ptr<Server::LoadGameProgressApi::Response> reply) {
            SaveData::Variables vars = save->variables.value_or(SaveData::Variables{});
            auto moved = NewSave(save->nickName, save->episodeId, next);
            // The values at the end of the old chapter become both the current and the starting
            // values of the new one, so restarting the new chapter returns to this point.
            moved->variables = vars;
            moved->variablesInit = std::move(vars);
            UploadMovedSave(moved, ConvertUserStatus(reply->userStatus), onFinished, onFailure);
        }),
        onFailure);
}

// Goes to any chapter known to the story. The id is taken by value because the reply handler needs
// its own copy after this call has returned.
void AppSession::JumpToChapter(std::string chapterId, std::shared_ptr<SaveData> save, MoveFinished onFinished,
                               Failure onFailure) {
    auto [episode, chapter] = GetChapterNumbers(chapterId);
    // Episode 0 is how an unknown chapter shows up here, since real positions start at 1.
    if (episode == 0 || !save) {
        onFailure(ChapterPrefix + chapterId + NotFoundSuffix);
        return;
    }
    api->JumpToChapter(dramaId, GetGlobalEpisodeId(chapterId), chapter, SaveSlot,
                       Host::Guarded(alive.Token(), [this, save, chapterId, onFinished, onFailure](
                                                        std::shared_ptr<Server::JumpToChapterApi::Response> reply) {
                           // The episode stays the save's, even for a chapter of another episode.
                           auto moved = NewSave(save->nickName, save->episodeId, chapterId);
                           // Takes the starting values and not the current ones, so changes made
                           // since the start of the chapter being left are dropped.
                           moved->variables = save->variablesInit;
                           moved->variablesInit = save->variablesInit;
                           UploadMovedSave(moved, ConvertUserStatus(reply->userStatus), onFinished, onFailure);
                       }),
                       onFailure);
}

// Puts the reader back at the start of the current chapter. The server is asked first, and the
// rewound save is uploaded once it agrees.
void AppSession::RestartChapter(std::shared_ptr<SaveData> save, MoveFinished onFinished, Failure onFailure) {
    if (!save) {
        onFailure(SaveIsNull);
        return;
    }
    api->RestartChapter(
        dramaId, GetGlobalEpisodeId(save->chapterId), GetChapterNumbers(save->chapterId).second, SaveSlot,
        Host::Guarded(alive.Token(), [this, save, onFinished, onFailure](std::shared_ptr<Server::RestartChapterApi::Response> reply) {
            auto moved = NewSave(save->nickName, save->episodeId, save->chapterId);
            // The command is left unset and the variables return to their starting values. Those
            // are kept as starting values too, so the chapter can be restarted again with the same
            // result.
            moved->variables = save->variablesInit;
            moved->variablesInit = save->variablesInit;
            UploadMovedSave(moved, ConvertUserStatus(reply->userStatus), onFinished, onFailure);
        }),
        Host::Guarded(alive.Token(), [this, save, onFinished, onFailure](std::string error) {
            // Refused on the story's very first chapter: the whole episode starts again instead.
            if (FindChapter(save->chapterId) == std::pair{0, 0}) {
                // The episode reset supplies no status, so the caller gets an empty one and should
                // keep what it shows.
                ResetGameProgress(save, [onFinished](std::shared_ptr<SaveData> reset) { onFinished(reset, std::nullopt); },
                                  onFailure);
                return;
            }
            onFailure(std::move(error));
        }));
}

// Starts the save's episode over with no variables at all. The new save is handed to the caller
// and is not uploaded from here.
void AppSession::ResetGameProgress(std::shared_ptr<SaveData> save, SaveFinished onFinished, Failure onFailure) {
    if (!save) {
        onFailure(SaveIsNull);
        return;
    }
    api->RestartEpisode(dramaId, GetGlobalEpisodeId(save->chapterId), SaveSlot,
                        Host::Guarded(alive.Token(), [this, save, onFinished](std::shared_ptr<Server::RestartEpisodeApi::Response>) {
                            // If the episode is not in the story, the chapter id of the new save
                            // is empty.
                            auto moved = NewSave(save->nickName, save->episodeId, FirstChapterOf(save->episodeId));
                            UpdateChoiceContext(moved.get());
                            onFinished(moved);
                        }),
                        onFailure);
}

// ---- Premium-choice products ----

std::optional<std::vector<ChapterLocalProduct>> AppSession::ConvertLocalProducts(
    const Server::ApiList<std::shared_ptr<Server::PurchasedProduct>>& products) {
    if (!products) return std::nullopt;
    std::vector<ChapterLocalProduct> out;
    out.reserve(products->size());
    for (const auto& p : *products) {
        if (!p) continue;
        ChapterLocalProduct c;
        c.id = p->product_key.value_or("");
        c.dramaId = p->drama_id;
        c.episodeId = p->episode_id;
        c.chapterNumber = p->chapter_id;
        c.rubyPrice = p->ruby_price;
        c.ticketPrice = p->ticket_price;
        c.purchased = p->purchased_count;
        out.push_back(std::move(c));
    }
    return out;
}

// Makes the list for callers out of the stored one, which also holds the drama, episode and
// chapter needed for a purchase. No list stays no list.
std::optional<std::vector<LocalProduct>> AppSession::ConvertLocalProducts(
    const std::optional<std::vector<ChapterLocalProduct>>& products) {
    if (!products) return std::nullopt;
    return std::vector<LocalProduct>(products->begin(), products->end());
}

// Answers at once from the list stored by the last load or purchase, without a request. It
// therefore fails until an episode has been loaded with a product list.
void AppSession::GetLocalProducts(std::function<void(std::vector<LocalProduct>)> onFinished, Failure onFailure) {
    if (!localProducts) {
        onFailure(NoLocalProducts);
        return;
    }
    onFinished(*ConvertLocalProducts(localProducts));
}

// Buys a product from the stored list. The caller gives an id and a count; drama, episode and
// chapter come from the stored entry, so the product must belong to the list loaded last.
void AppSession::RequestLocalPurchase(const std::optional<std::string>& productId, std::int32_t count,
                                      std::function<void(std::vector<LocalProduct>, PlayerStatus)> onFinished,
                                      Failure onFailure) {
    if (!productId) {
        onFailure(InvalidLocalProduct);
        return;
    }
    const ChapterLocalProduct* product = nullptr;
    if (localProducts)
        for (const auto& p : *localProducts)
            if (p.id == *productId) {
                product = &p;
                break;
            }
    if (!product) {
        onFailure(LocalProductNotFound);
        return;
    }
    api->RequestLocalPurchase(product->id, count, product->dramaId, product->episodeId, product->chapterNumber,
                              Host::Guarded(alive.Token(), [this, onFinished](std::shared_ptr<Server::LocalPurchaseApi::Response> reply) {
                                  // The reply's list replaces the stored one as a whole. If the
                                  // reply has none, this caller gets an empty list, but later
                                  // calls to GetLocalProducts fail until a list is loaded again.
                                  localProducts = ConvertLocalProducts(reply->products);
                                  onFinished(ConvertLocalProducts(localProducts).value_or(std::vector<LocalProduct>{}),
                                             ConvertUserStatus(reply->userStatus));
                              }),
                              onFailure);
}

} // namespace Quillora::Player::Tellcore
