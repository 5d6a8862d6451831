// The server session: construction, the handlers, languages and texts, the login with its cached
// data files and the story data refresh, and the download list.
#include "app/AppSession.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <unordered_map>

#include "app/AppRecords.h"
#include "app/ContentManifest.h"
#include "app/PlatformServices.h"
#include "download/RemoteDataProvider.h"
#include "host/core/Log.h"
#include "player/story/StoryRecords.h"
#include "resources/BinarySerializer.h"

namespace Quillora::Player::Tellcore {

namespace {

// A cache file as a record: the file, else its backup. A copy that is there but does not read
// counts as absent, with one warning.
template <class T>
std::shared_ptr<T> LoadCache(const char* name) {
    StoredRecord<T> stored = ReadStoredRecord<T>(name);
    // A null record with an empty error text returns null without a warning, so the log speaks
    // only of copies that were there and failed to read.
    if (!stored.record && !stored.error.empty())
        Host::Log::Warning(std::string("The cache file ") + name + " does not read and counts as absent: " + stored.error);
    return stored.record;
}

// A failed write is ignored: the cache is refreshed next time.
template <class T>
void StoreCache(const char* name, const T& record) {
    if (!WriteStoredRecord(name, record)) Host::Log::Warning(std::string("Unable to write the cache file ") + name);
}

using ConstantsMap = std::map<std::string, std::optional<std::string>>;

// "const.dat" holds the constants map itself as the image's root: the file, else its backup.
std::optional<ConstantsMap> LoadConstantsCache() {
    for (std::string file : {std::string(AppSession::ConstantsCacheFile),
                             std::string(AppSession::ConstantsCacheFile) + LocalDataStore::BackupSuffix}) {
        std::optional<ByteArray> bytes = LocalDataStore::LoadFile(file, false);
        if (!bytes) continue;
        try {
            // An exception and an empty result end the same way: both fall through to the warning
            // below, and the loop moves on to the backup or, after that, to the empty return.
            if (auto map = BinarySerializer::Deserialize<ConstantsMap>(*bytes)) return map;
        } catch (const std::exception&) {
        }
        Host::Log::Warning(std::string("The cache file ") + file + " does not read and counts as absent");
    }
    return std::nullopt;
}

// The write never fails the login. A throwing serializer leaves the image empty, which takes the
// same warning path as a failed save.
void StoreConstantsCache(const ConstantsMap& map) {
    BinarySerializer::WriteOptions options;
    options.compression = BinarySerializer::Compression::Deflate;
    std::optional<ByteArray> image;
    try {
        image = BinarySerializer::Serialize(map, options);
    } catch (const std::exception&) {
    }
    if (!image || !LocalDataStore::SaveFile(AppSession::ConstantsCacheFile, *image, true))
        Host::Log::Warning(std::string("Unable to write the cache file ") + AppSession::ConstantsCacheFile);
}

// The text must be a number from its first to its last character. "12" gives 12 and true; "12px"
// stops at the p and returns false although out already holds 12, so a caller must not use out
// after a false. Leading spaces, a plus sign and values beyond 32 bits also return false.
bool ParseWhole(const std::string& text, std::int32_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && ptr == end && !text.empty();
}

// The same rule for fractions. The parse ignores the locale, so the separator is a point: "1.5"
// gives 1.5, while "1,5" stops at the comma and returns false.
bool ParseWhole(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && ptr == end && !text.empty();
}

// Overwrites the field only with a fully parsed value. A missing key, a null value or unreadable
// text keeps what the field held before, which is its default on a fresh ServerConstants. The type
// of the field picks the ParseWhole overload.
template <class T>
void ApplyConstant(const ConstantsMap& map, const char* key, T& field) {
    auto it = map.find(key);
    if (it == map.end() || !it->second) return;
    // Parsed into a temporary because ParseWhole may write its output and still return false;
    // passing the field itself would let "12px" change it to 12.
    T value{};
    if (ParseWhole(*it->second, value)) field = value;
}

} // namespace

// ---- Models ----

void ServerConstants::Apply(const ConstantsMap& map) {
    // Each key stands alone: one that is absent or unreadable leaves its own field as it was and
    // does not stop the others.
    ApplyConstant(map, AppOpenTimeoutKey, appOpenTimeout);
    ApplyConstant(map, MaxNameSizeKey, maxNameSize);
    ApplyConstant(map, DownloadLimitKey, downloadLimit);
    ApplyConstant(map, RequiredFreeBufferKey, requiredFreeBuffer);
    ApplyConstant(map, RequiredFreeSpaceKey, requiredFreeSpace);
}

PlayerStatus AppSession::ConvertUserStatus(const Server::UserStatus* status) {
    PlayerStatus out;
    // No status gives a default PlayerStatus rather than a failure, so callers need no null check
    // of their own.
    if (!status) return out;
    out.userId = status->identifier;
    out.points = status->point;
    out.tickets = status->ticket;
    out.rubies = status->ruby;
    out.freeTicketTime = status->free_ticket_time_stamp;
    out.videoBonusTime = status->video_bonus_time_stamp;
    return out;
}

std::vector<std::string> AppSession::ConvertLanguageList(
    const Server::ApiList<std::shared_ptr<Server::LanguageInfo>>& list) {
    std::vector<std::string> titles;
    // An absent list gives no titles. Null entries are dropped and an entry without a title
    // becomes an empty string, so a title's position need not match its entry's: of three entries
    // with the second null, the third comes out at index 1.
    if (!list) return titles;
    for (const auto& info : *list)
        if (info) titles.push_back(info->title.value_or(""));
    return titles;
}

// ---- Construction and handlers ----

AppSession::AppSession(std::string appId, std::string userName, std::string password,
                       std::shared_ptr<SessionAnalytics> tracker, SessionSettings s, Platform p)
    : settings(std::move(s)), platform(std::move(p)), packageName(std::move(appId)), analytics(std::move(tracker)) {
    // The defaults go in before anything else because the version name handed to the API below is
    // read from the device service.
    if (!platform.device) platform.device = std::make_shared<PlatformDeviceInfo>();
    if (!platform.crash) platform.crash = std::make_shared<PlatformCrashReporting>();
    // Stays null when the session has no analytics, so the API gets no queue at all instead of an
    // adapter around nothing.
    std::shared_ptr<Server::ServerApi::IAnalyticsQueue> adapter;
    if (analytics) adapter = std::make_shared<AnalyticsUploadAdapter>(analytics->Queue());
    std::optional<std::string> version = platform.device ? platform.device->GetVersionName() : std::nullopt;
    api = std::make_unique<Server::ServerApi>(packageName, settings.apiUrl, settings.tokenUrl, settings.clientId,
                                              settings.clientSecret, std::move(userName), std::move(password), version,
                                              std::move(adapter), Server::ServerApi::AppVariant::Variant0,
                                              settings.transport);
}

void AppSession::SetOnMaintenance(MaintenanceHandler handler) {
    // An empty handler has to be stored as an empty function. Wrapped in the lambda below it would
    // look installed and throw std::bad_function_call when the maintenance answer arrives.
    if (!handler) {
        api->onMaintenance = nullptr;
        return;
    }
    api->onMaintenance = [handler = std::move(handler)](std::int32_t till, Server::ApiText link, Server::ApiText linkRu) {
        handler(till, std::move(link), std::move(linkRu));
    };
}

void AppSession::SetOnUpdateRequired(std::function<void()> handler) { api->onUpdateRequired = std::move(handler); }

// ---- Languages ----

std::shared_ptr<Server::LanguageInfo> AppSession::FindLanguage(const std::optional<std::string>& title) const {
    // A missing title is turned away up front; otherwise it would compare equal to an entry that
    // has no title either.
    if (!title || !languages) return nullptr;
    for (const auto& info : *languages)
        if (info && info->title == title) return info;
    return nullptr;
}

void AppSession::DownloadLanguageList(std::function<void(std::vector<std::string>)> onFinished, Failure onFailure) {
    // A list that is already known answers inside the call. An empty one does not count as known
    // and is requested again.
    if (languages && !languages->empty()) {
        onFinished(ConvertLanguageList(languages));
        return;
    }
    // The success callback writes members through this and may run much later, so it is tied to
    // the session's alive token. The failure callback touches nothing of the session and is passed
    // on as it is.
    api->DownloadLanguageList(
        packageName,
        Host::Guarded(alive.Token(), [this, onFinished](std::shared_ptr<Server::LanguageListApi::Response> reply) {
            languages = reply->languages;
            onFinished(ConvertLanguageList(languages));
        }),
        onFailure);
}

void AppSession::SetLanguage(const std::optional<std::string>& title, std::function<void()> onFinished,
                             Failure onFailure) {
    std::shared_ptr<Server::LanguageInfo> entry = FindLanguage(title);
    if (!entry) {
        onFailure(LanguageNotFound + title.value_or(""));
        return;
    }
    // The choice is recorded before the server answers, so it stands even if the request then
    // fails. An unknown title has returned above and leaves the previous language in place.
    language = title;
    // DownloadResourcesList hands out this list as long as it is set; dropping it makes the next
    // call ask the server again under the new language.
    resources.reset();
    api->SetLanguage(entry->id, [onFinished](std::shared_ptr<Server::SetLanguageApi::Response>) { onFinished(); },
                     onFailure);
}

// ---- Texts ----

void AppSession::LoadCachedTexts() { texts = LoadCache<Data::I18NData>(TextCacheFile); }

// Reads the disk only while no texts are in memory, and tries again on the next call if nothing
// was found. Neither language nor version is checked here, so the texts may belong to a language
// other than the chosen one.
std::optional<AppSession::Texts> AppSession::GetCachedI18N() {
    if (!texts) LoadCachedTexts();
    if (!texts) return std::nullopt;
    return texts->data;
}

void AppSession::DownloadI18N(std::function<void(Texts)> onFinished, Failure onFailure) {
    // The known entry carries the version that RequestI18N compares with the cache, so this path
    // may finish without a download.
    if (std::shared_ptr<Server::LanguageInfo> entry = FindLanguage(language)) {
        RequestI18N(entry->id, entry, std::move(onFinished), std::move(onFailure));
        return;
    }
    // No chosen language the list knows: the fallback language, always downloaded.
    api->SetLanguage(FallbackLanguageId,
                     Host::Guarded(alive.Token(),
                                   [this, onFinished, onFailure](std::shared_ptr<Server::SetLanguageApi::Response>) {
                                       // The null entry is what forces the download: without a
                                       // version to compare, the cached table is never accepted.
                                       // The language member is not changed by this path.
                                       RequestI18N(FallbackLanguageId, nullptr, onFinished, onFailure);
                                   }),
                     onFailure);
}

void AppSession::RequestI18N(std::int32_t languageId, std::shared_ptr<Server::LanguageInfo> entry,
                             std::function<void(Texts)> onFinished, Failure onFailure) {
    if (!texts) LoadCachedTexts();
    // Both the language and the version must match. With version 3 of language 6 in the cache, an
    // entry for language 6 at version 3 is answered at once; version 4, or language 1, goes to the
    // server.
    if (texts && entry && texts->languageId == languageId && texts->version == entry->version) {
        onFinished(texts->data);
        return;
    }
    api->RequestI18N(
        languageId,
        Host::Guarded(alive.Token(),
                      [this, onFinished, onFailure](std::shared_ptr<Server::I18nApi::Response> reply) {
                          // A reply without a table fails before anything is replaced, so the
                          // texts in memory and in the cache file survive it.
                          if (!reply || !reply->texts || !reply->texts->i18n) {
                              onFailure(InvalidResponseData);
                              return;
                          }
                          // The table is filled completely before it replaces texts. It takes the
                          // language and version the reply names, since these are what the next
                          // cache check compares. Entries without a key are skipped, a missing
                          // text becomes empty, and a repeated key keeps its last text.
                          auto table = std::make_shared<Data::I18NData>();
                          table->languageId = reply->texts->language_id;
                          table->version = reply->texts->version;
                          for (const auto& entry : *reply->texts->i18n)
                              if (entry && entry->key) table->data[*entry->key] = entry->text.value_or("");
                          texts = table;
                          StoreCache(TextCacheFile, *table);
                          onFinished(table->data);
                      }),
        onFailure);
}

// ---- Login ----

struct AppSession::LoginReply {
    // One LoginReply is shared by the callbacks of a login, so what the first answer brought is
    // still there when the story data has been fetched and FinishLogin reports it.
    std::shared_ptr<Server::LoginApi::Response> response;
    std::shared_ptr<Server::ManifestEntry> manifest;
    ServerConstants constants;
    LoginBonusData loginData;
    // Null until RefreshStoryData has parsed the manifest. LoadDramaFile reads it without a check
    // and so must run after that; a login served from the cache never sets it.
    std::shared_ptr<ContentManifest> contentManifest;
};

// Searching backwards from position 0 can match only at the very start, which makes this a prefix
// test.
bool AppSession::IsBlApp() const { return packageName.rfind(BlPrefix, 0) == 0; }

void AppSession::Login(std::string accountId, std::string package, std::optional<std::string> referrer,
                       LoginFinished onFinished, Failure onFailure) {
    if (!language) {
        onFailure(LanguageNotSet);
        return;
    }
    // The new package is stored before the language is set again, so the repeated Login finds the
    // names equal and goes on; the detour is taken once. It also needs the language to be in the
    // list, or SetLanguage fails the login.
    if (package != packageName) {
        packageName = package;
        SetLanguage(
            language,
            Host::Guarded(alive.Token(),
                          [this, accountId, package, referrer, onFinished, onFailure] {
                              Login(accountId, package, referrer, onFinished, onFailure);
                          }),
            onFailure);
        return;
    }
    // The list belongs to the assets of the previous story data. Left in place, it would be
    // returned to RefreshStoryData and joined to the wrong manifest.
    resources.reset();
    if (!constants) constants = LoadConstantsCache();
    // The version sent is that of the constants held in memory or in the cache file; "0" stands in
    // when there are none or they carry no version.
    std::string version = "0";
    if (constants)
        if (auto it = constants->find(ConstantsVersionKey); it != constants->end() && it->second) version = *it->second;
    std::optional<std::string> deviceName = platform.device ? platform.device->GetDeviceName() : std::nullopt;
    std::optional<std::string> country = platform.device ? platform.device->GetCountryCode() : std::nullopt;
    api->Login(
        accountId, package, referrer, version, deviceName, country,
        Host::Guarded(alive.Token(),
                      [this, package, onFinished, onFailure](std::shared_ptr<Server::LoginApi::Response> response) {
                          OnLoginReply(std::move(response), package, onFinished, onFailure);
                      }),
        onFailure);
}

void AppSession::OnLoginReply(std::shared_ptr<Server::LoginApi::Response> response, const std::string& package,
                              const LoginFinished& onFinished, const Failure& onFailure) {
    // The drama info with its first manifest and the status are what everything after relies on: a
    // reply without them changes nothing and writes no cache file.
    if (!response || !response->drama || !response->drama->manifest_list || response->drama->manifest_list->empty() ||
        !response->drama->manifest_list->front() || !response->userStatus) {
        onFailure(InvalidResponseData);
        return;
    }
    auto reply = std::make_shared<LoginReply>();
    reply->response = response;
    userId = response->userStatus->identifier;
    if (platform.crash) platform.crash->SetUserId(userId);
    packageName = package;
    const Server::DramaInfo& drama = *response->drama;
    dramaId = drama.drama_id;
    serverEpisodes = drama.episode_list;
    audience = drama.sex;
    shopProducts = response->shopProducts;
    exchangeItems = response->exchangeItems;
    promoApps = response->promoApps ? response->promoApps->dramas : std::nullopt;
    // Later lookups by title search this list, not the one from DownloadLanguageList. If the reply
    // brought none, the next DownloadLanguageList asks the server.
    languages = response->languages;
    reply->manifest = drama.manifest_list->front();

    // Blocks the reply leaves out keep the defaults of LoginBonusData.
    LoginBonusData& bonus = reply->loginData;
    if (response->loginBonus) {
        if (response->loginBonus->bonus) {
            bonus.ticketBonus = response->loginBonus->bonus->ticket;
            bonus.rubyBonus = response->loginBonus->bonus->ruby;
        }
        bonus.isNewUser = response->loginBonus->isNewUser;
    }
    if (response->adBonus) bonus.adBonusPoints = response->adBonus->bonus;
    if (response->minigame) {
        bonus.minigameBadge = response->minigame->badge ? 1 : 0;
        bonus.minigameName = response->minigame->game;
        bonus.minigameAvailable = response->minigame->is_available;
        bonus.minigameAvailableAt = response->minigame->available_at;
    }

    // New constants replace the whole map rather than merging into it; without any, the cached
    // ones stay in force. They are written to disk only with a version, because the next login
    // reads the version to send from that file.
    if (response->constants) {
        constants = *response->constants;
        if (constants->contains(ConstantsVersionKey)) StoreConstantsCache(*constants);
    }
    if (constants) reply->constants.Apply(*constants);

    std::shared_ptr<Data::DramaData> cached = LoadCache<Data::DramaData>(DramaCacheFile);
    // The cached hash must be present as well as equal, since two absent hashes would also compare
    // equal. Assets and at least one episode are required too, so a matching hash alone does not
    // skip the download.
    if (cached && cached->hash && cached->hash == reply->manifest->hash && cached->assets && cached->drama &&
        !cached->drama->episodes.empty()) {
        dramaData = cached;
        FinishLogin(*reply, onFinished);
        return;
    }
    if (cached && cached->hash == reply->manifest->hash)
        Host::Log::Warning("The cached story data holds no story and is downloaded again");
    RefreshStoryData(std::move(reply), onFinished, onFailure);
}

// Expects dramaData to hold a story: the cache path sets it just before the call, and
// LoadDramaFile fills it in before calling here.
void AppSession::FinishLogin(const LoginReply& reply, const LoginFinished& onFinished) {
    onFinished(dramaData->drama, reply.constants, reply.loginData, ConvertUserStatus(reply.response->userStatus));
}

// ---- Story data refresh ----

namespace {

// The size stays 0 for the manifest, which RefreshStoryData requests without one; LoadDramaFile
// passes the size from the resource list.
RemoteDataProvider::Entry EntryOf(const std::string& name, const std::string& hash, const std::string& url,
                                  const std::string& key, int size = 0) {
    RemoteDataProvider::Entry e;
    e.name = name;
    e.hash = hash;
    e.url = url;
    e.encryptionKey = key;
    e.size = size;
    return e;
}

} // namespace

void AppSession::RefreshStoryData(std::shared_ptr<LoginReply> reply, LoginFinished onFinished, Failure onFailure) {
    const Server::ManifestEntry& m = *reply->manifest;
    // The manifest has no file name of its own here, so its hash serves as both the name to load
    // and the hash of the entry.
    std::string hash = m.hash.value_or("");
    auto provider = std::make_shared<RemoteDataProvider>(
        std::vector<RemoteDataProvider::Entry>{EntryOf(hash, hash, m.url.value_or(""), m.key.value_or(""))}, true,
        std::nullopt, std::nullopt);
    ResourceProvider::LoadTextFrom(
        provider, hash,
        Host::Guarded(alive.Token(), [this, provider, reply, hash, onFinished,
                                      onFailure](std::optional<std::string> text) {
            if (!text || text->empty()) {
                onFailure(CdnError);
                return;
            }
            std::shared_ptr<ContentManifest> manifest = ContentManifest::ParseManifest(*text);
            if (!manifest) {
                onFailure(ManifestParseError);
                return;
            }
            reply->contentManifest = manifest;
            auto data = std::make_shared<Data::DramaData>();
            data->hash = hash;
            data->assets.emplace();
            for (const ContentManifest::Asset& asset : manifest->AllAssets())
                (*data->assets)[*asset.path] = asset.hash.value_or("");
            const auto& excluded = settings.choiceMetricsExcluded;
            // An empty map marks the package as one that collects choice metrics, and
            // LoadDramaFile fills it. For an excluded package the optional stays unset and that
            // step is skipped.
            if (std::find(excluded.begin(), excluded.end(), packageName) == excluded.end()) data->choiceMetrics.emplace();
            // Must be set before DownloadResourcesList, which takes the hashes from dramaData.
            // Until LoadDramaFile succeeds the record has assets but no story, so Story() returns
            // null.
            dramaData = data;
            std::string dramaFile = manifest->data.value_or("");
            if (dramaFile.empty()) {
                onFailure(DramaNotConverted);
                return;
            }
            DownloadResourcesList(
                Host::Guarded(alive.Token(),
                              [this, reply, dramaFile, onFinished,
                               onFailure](std::shared_ptr<const std::vector<ResourceFile>> files) {
                                  if (!files) {
                                      onFailure(ResourcesListFailed);
                                      return;
                                  }
                                  LoadDramaFile(reply, files, onFinished, onFailure);
                              }),
                onFailure);
        }));
}

void AppSession::LoadDramaFile(std::shared_ptr<LoginReply> reply, std::shared_ptr<const std::vector<ResourceFile>> files,
                               LoginFinished onFinished, Failure onFailure) {
    std::string dramaFile = reply->contentManifest->data.value_or("");
    auto file = std::find_if(files->begin(), files->end(), [&](const ResourceFile& f) { return f.name == dramaFile; });
    // JoinResources leaves out assets whose hash the server did not list, so a path named by the
    // manifest can still be missing here.
    if (file == files->end()) {
        onFailure(DramaAssetMissing);
        return;
    }
    auto provider = std::make_shared<RemoteDataProvider>(
        std::vector<RemoteDataProvider::Entry>{EntryOf(file->name, file->hash, file->url, file->key, file->size)}, true,
        std::nullopt, std::nullopt);
    // Holds on to the record that belongs to this manifest, so the callback fills that one
    // whatever dramaData points to by then.
    std::shared_ptr<Data::DramaData> data = dramaData;
    ResourceProvider::LoadDataBufferedFrom(
        provider, file->name,
        Host::Guarded(alive.Token(), [this, provider, reply, data, onFinished, onFailure](
                                         ByteArray* buffer, std::int32_t length, std::function<void()> release) {
            // The release function has to run on every way out, including this one without a
            // buffer, and may itself be empty.
            if (!buffer) {
                if (release) release();
                onFailure(CdnError);
                return;
            }
            RegisterStoryRecords();
            std::shared_ptr<Drama::DramaData> drama;
            try {
                // Only the first length bytes are read, not the whole buffer. An exception leaves
                // drama null, which is reported after the buffer has been released.
                drama = BinarySerializer::Deserialize<Drama::DramaData>(
                    std::span<const std::uint8_t>(buffer->data(), static_cast<std::size_t>(length)));
            } catch (const std::exception& e) {
                Host::Log::Warning(std::string("The story data file does not read: ") + e.what());
            }
            // Comes after the read, which still needs the bytes, and before the null check, so a
            // failed read gives the buffer back as well.
            if (release) release();
            if (!drama) {
                onFailure(DramaParseError);
                return;
            }
            data->drama = drama;
            // Done before the story is stored, so the cached copy already carries the name; a
            // login served from the cache does not pass through here. Without texts, or without
            // the key in them, the name stays empty.
            if (drama->defaultPlayerName.empty() && texts) {
                bool male = IsBlApp() || audience == Server::DramaAudience::Male;
                auto it = texts->data.find(male ? MaleNameKey : FemaleNameKey);
                if (it != texts->data.end()) drama->defaultPlayerName = it->second;
            }
            if (data->choiceMetrics) {
                const auto& episodes = reply->contentManifest->episodes;
                bool stop = false;
                // Manifest and story are paired by position. The first manifest chapter with no
                // counterpart ends both loops and keeps what was gathered: if the manifest lists
                // two chapters in episode 0 and the story has one, chapter 0 is recorded, index 1
                // sets stop, and episode 1 is not looked at.
                for (std::size_t i = 0; episodes && i < episodes->size() && !stop; ++i) {
                    const auto& chapters = (*episodes)[i].chapters;
                    for (std::size_t j = 0; chapters && j < chapters->size(); ++j) {
                        if (i >= drama->episodes.size() || !drama->episodes[i] ||
                            j >= drama->episodes[i]->chapters.size() || !drama->episodes[i]->chapters[j]) {
                            stop = true;
                            break;
                        }
                        const auto& metrics = (*chapters)[j].metrics;
                        // A chapter without metrics gets no entry, while one with an empty list
                        // gets an empty entry.
                        if (!metrics) continue;
                        Data::DramaData::Metrics pairs;
                        for (const auto& m : *metrics)
                            if (m.k) pairs[*m.k] = m.v.value_or("");
                        (*data->choiceMetrics)[drama->episodes[i]->chapters[j]->id] = std::move(pairs);
                    }
                }
            }
            // Stored last, when hash, assets, story, name and metrics are all in place. An earlier
            // write would leave a file without the story, which OnLoginReply refuses.
            StoreCache(DramaCacheFile, *data);
            FinishLogin(*reply, onFinished);
        }));
}

// ---- Resource list ----

void AppSession::DownloadResourcesList(std::function<void(std::shared_ptr<const std::vector<ResourceFile>>)> onFinished,
                                       Failure onFailure) {
    if (resources) {
        onFinished(resources);
        return;
    }
    if (!dramaData || !dramaData->assets) {
        onFailure(ResourcesNoDrama);
        return;
    }
    // Several paths may share one hash, and the server is asked for each hash once: a and b with
    // hash X and c with hash Y send X and Y.
    std::vector<Server::ApiText> hashes;
    std::set<std::string> seen;
    for (const auto& [path, hash] : *dramaData->assets)
        if (seen.insert(hash).second) hashes.emplace_back(hash);
    // The reply is joined to the assets whose hashes were sent, even if dramaData has been
    // replaced in the meantime.
    std::shared_ptr<Data::DramaData> data = dramaData;
    api->DownloadResourcesList(
        dramaId, packageName, std::move(hashes),
        Host::Guarded(alive.Token(), [this, data, onFinished](std::shared_ptr<Server::ResourcesListApi::Response> reply) {
            auto list = std::make_shared<std::vector<ResourceFile>>(JoinResources(*data->assets, reply->resources));
            resources = list;
            onFinished(resources);
        }),
        onFailure);
}

std::vector<ResourceFile> AppSession::JoinResources(const std::map<std::string, std::string>& assets,
                                                   const Server::ApiList<std::shared_ptr<Server::ResourceEntry>>& reply) {
    // The keys are views into the hash strings of the reply, so the map must not outlive it. Null
    // entries and entries without a hash are left out.
    std::unordered_map<std::string_view, const Server::ResourceEntry*> byHash;
    if (reply) {
        byHash.reserve(reply->size());
        for (const auto& entry : *reply)
            if (entry && entry->hash) byHash.emplace(*entry->hash, entry.get());
    }
    std::vector<ResourceFile> list;
    list.reserve(assets.size());
    // Walks the assets, not the reply, so paths sharing a hash each get their own file with the
    // same url and key. With a and b on hash X, c on Y and a reply listing only X, the result is a
    // and b.
    for (const auto& [path, hash] : assets) {
        auto it = byHash.find(hash);
        if (it == byHash.end()) continue;
        const Server::ResourceEntry& e = *it->second;
        list.push_back({path, hash, e.url.value_or(""), e.key.value_or(""), e.size});
    }
    return list;
}

void AnalyticsUploadAdapter::Acknowledge(const Server::ApiList<Server::ApiText>& ids) {
    if (!queue) return;
    // An absent list and an empty one are different messages: the first passes no set to Remove,
    // the second an empty set. Null ids inside a list are skipped.
    if (!ids) {
        queue->Remove(std::nullopt);
        return;
    }
    std::set<std::string> set;
    for (const auto& id : *ids)
        if (id) set.insert(*id);
    queue->Remove(set);
}

} // namespace Quillora::Player::Tellcore
