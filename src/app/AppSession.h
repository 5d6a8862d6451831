#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/SaveData.h"
#include "app/SessionCache.h"
#include "app/SessionModels.h"
#include "app/SessionServices.h"
#include "app/SessionSettings.h"
#include "host/core/Alive.h"
#include "server/ServerApi.h"

namespace Quillora::Player::Tellcore {

// The session's analytics source of the facade: forwards one to one to the tracker's queue.
class AnalyticsUploadAdapter : public Server::ServerApi::IAnalyticsQueue {
public:
    explicit AnalyticsUploadAdapter(std::shared_ptr<AnalyticsQueue> queue) : queue(std::move(queue)) {}
    bool HasData() override { return queue && queue->HasPending(); }
    std::string GetJson() override { return queue ? queue->Get() : std::string(); }
    // The ids as a sorted set, none for none.
    void Acknowledge(const Server::ApiList<Server::ApiText>& ids) override;
    void Disable() override {
        if (queue) queue->Disable();
    }

private:
    std::shared_ptr<AnalyticsQueue> queue;
};

// The app side of the content server and the only user of the API facade. Every operation takes
// its arguments, a success callback and a failure callback with a message; exactly one of them
// runs, inside the call when the answer is at hand, else later on the main thread. A maintenance
// or update-required answer runs the installed handler instead, and neither callback. Every reply
// becomes one of the session's models. Main thread only; the caller runs one operation at a time.
class AppSession {
public:
    using Failure = std::function<void(std::string message)>;
    using MaintenanceHandler =
        std::function<void(std::int32_t till, std::optional<std::string> link, std::optional<std::string> linkRu)>;
    using Texts = std::map<std::string, std::string>;
    using LoginFinished = std::function<void(std::shared_ptr<Drama::DramaData> drama, ServerConstants constants,
                                             LoginBonusData loginData, PlayerStatus status)>;
    using SaveFinished = std::function<void(std::shared_ptr<SaveData> save)>;
    // A request that moves the reader: the new save and the status when one came back.
    using MoveFinished = std::function<void(std::shared_ptr<SaveData> save, std::optional<PlayerStatus> status)>;
    using MoveRequest = std::function<void(std::shared_ptr<SaveData> save, MoveFinished onFinished, Failure onFailure)>;
    // Picks a number below n (n >= 1); the mini-game's symbol draw.
    using RandomSource = std::function<int(int n)>;

    // The platform services the session reads; absent ones are the platform's own.
    struct Platform {
        std::shared_ptr<DeviceInfo> device;
        std::shared_ptr<CrashReporting> crash;
        RandomSource random; // empty: a fresh random engine per spin
    };

    // ---- Cache files and texts ----
    static constexpr const char* DramaCacheFile = "drama.dat";
    static constexpr const char* TextCacheFile = "lang.dat";
    static constexpr const char* ConstantsCacheFile = "const.dat";
    static constexpr const char* ConstantsVersionKey = "constants_version";
    static constexpr const char* RemapSuffix = ".remap";
    static constexpr const char* MaleNameKey = "DEFAULT_MALE_NAME";
    static constexpr const char* FemaleNameKey = "DEFAULT_FEMALE_NAME";
    static constexpr const char* BlPrefix = "yaoi";
    static constexpr std::int32_t FallbackLanguageId = 1;
    static constexpr std::int32_t SaveSlot = 1;
    static constexpr std::int32_t VkLanguageId = 6;

    // ---- Failure texts ----
    static constexpr const char* LanguageNotFound = "Language not found: ";
    static constexpr const char* LanguageNotSet = "Language not set before login";
    static constexpr const char* InvalidResponseData = "invalid response data";
    static constexpr const char* CdnError = "CDN_ERROR";
    static constexpr const char* ManifestParseError = "Unable to parse manifest";
    static constexpr const char* DramaNotConverted = "Drama data must be converted first.";
    static constexpr const char* ResourcesListFailed = "Unable to download resources list";
    static constexpr const char* DramaAssetMissing = "Unable to find drama data asset.";
    static constexpr const char* DramaParseError = "Unable to parse drama data";
    static constexpr const char* ResourcesNoDrama = "Unable to download resources list: drama data is not loaded";
    static constexpr const char* LoadNoDrama = "Unable to load game progress: drama data is not loaded";
    static constexpr const char* LoadNoEpisodes = "Unable to load game progress: episode data is not loaded";
    static constexpr const char* SaveIsNull = "data is null";
    static constexpr const char* SaveNoDrama = "Unable to save game progress: drama data is not loaded";
    static constexpr const char* ChapterPrefix = "Chapter ";
    static constexpr const char* NotFoundSuffix = " not found";
    static constexpr const char* NoLocalProducts = "Unable to get local products";
    static constexpr const char* InvalidLocalProduct = "Invalid local product";
    static constexpr const char* LocalProductNotFound = "Local product not found";
    static constexpr const char* ProductWithId = "Product with id ";
    static constexpr const char* ProductNotFoundSuffix = " not Found";

    AppSession(std::string appId, std::string userName, std::string password,
               std::shared_ptr<SessionAnalytics> analytics, SessionSettings settings, Platform platform = {});
    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;

    // ---- Construction, login and cached data ----
    void SetOnMaintenance(MaintenanceHandler handler);
    void SetOnUpdateRequired(std::function<void()> handler);
    void DownloadLanguageList(std::function<void(std::vector<std::string> titles)> onFinished, Failure onFailure);
    // The title must match exactly.
    void SetLanguage(const std::optional<std::string>& language, std::function<void()> onFinished, Failure onFailure);
    std::optional<Texts> GetCachedI18N();
    void DownloadI18N(std::function<void(Texts texts)> onFinished, Failure onFailure);
    void Login(std::string accountId, std::string packageName, std::optional<std::string> referrer,
               LoginFinished onFinished, Failure onFailure);
    void DownloadResourcesList(std::function<void(std::shared_ptr<const std::vector<ResourceFile>>)> onFinished,
                               Failure onFailure);

    // The files of the assets whose hash the reply lists, in asset order (a hash listed twice keeps
    // its first entry).
    static std::vector<ResourceFile> JoinResources(const std::map<std::string, std::string>& assets,
                                                   const Server::ApiList<std::shared_ptr<Server::ResourceEntry>>& reply);
    static PlayerStatus ConvertUserStatus(const Server::UserStatus* status);
    static PlayerStatus ConvertUserStatus(const std::shared_ptr<Server::UserStatus>& status) {
        return ConvertUserStatus(status.get());
    }
    static std::vector<std::string> ConvertLanguageList(const Server::ApiList<std::shared_ptr<Server::LanguageInfo>>& list);

    // ---- Progress and premium choices ----
    // (episode index, chapter index) from 0, or (-1, -1).
    std::pair<int, int> FindChapter(const std::optional<std::string>& chapterId) const;
    // (episode number, chapter number) from 1, or (0, 0).
    std::pair<int, int> GetChapterNumbers(const std::optional<std::string>& chapterId) const;
    std::int32_t GetGlobalEpisodeId(const std::optional<std::string>& chapterId) const;
    // Takes the next upload counter.
    Server::ServerApi::SavePoint MakeSavePoint(const SaveData& save);
    void UpdateChoiceContext(const SaveData* save);

    void LoadGameProgress(std::optional<std::string> episodeId, SaveFinished onFinished, Failure onFailure);
    void ConvertSaveData(std::shared_ptr<Server::SaveRecord> record, std::optional<std::string> nickname,
                         SaveFinished onResult);
    void SaveGameProgress(std::shared_ptr<SaveData> save, SaveFinished onFinished, Failure onFailure);
    void EndChapter(std::shared_ptr<SaveData> save, std::function<void(ChapterEndBonus, PlayerStatus)> onFinished,
                    Failure onFailure);
    void NextChapter(std::shared_ptr<SaveData> save, MoveFinished onFinished, Failure onFailure);
    void JumpToChapter(std::string chapterId, std::shared_ptr<SaveData> save, MoveFinished onFinished,
                       Failure onFailure);
    void RestartChapter(std::shared_ptr<SaveData> save, MoveFinished onFinished, Failure onFailure);
    void ResetGameProgress(std::shared_ptr<SaveData> save, SaveFinished onFinished, Failure onFailure);
    void GetLocalProducts(std::function<void(std::vector<LocalProduct>)> onFinished, Failure onFailure);
    void RequestLocalPurchase(const std::optional<std::string>& productId, std::int32_t count,
                              std::function<void(std::vector<LocalProduct>, PlayerStatus)> onFinished,
                              Failure onFailure);

    static std::optional<std::vector<ChapterLocalProduct>> ConvertLocalProducts(
        const Server::ApiList<std::shared_ptr<Server::PurchasedProduct>>& products);
    static std::optional<std::vector<LocalProduct>> ConvertLocalProducts(
        const std::optional<std::vector<ChapterLocalProduct>>& products);

    // ---- Status, bonuses, shop and links ----
    void GetUserStatus(std::function<void(PlayerStatus)> onFinished, Failure onFailure);
    void RequestTicketRefill(std::function<void(bool granted, PlayerStatus)> onFinished, Failure onFailure);
    void RequestVideoBonus(std::function<void(bool granted, PlayerStatus)> onFinished, Failure onFailure);
    void RequestMinigameStart(std::function<void(MinigameResult, PlayerStatus)> onFinished, Failure onFailure);
    void RequestMinigameAdBonus(std::function<void(PlayerStatus)> onFinished, Failure onFailure);
    void RequestExchange(const std::string& offerId, std::function<void(PlayerStatus)> onFinished, Failure onFailure);
    void GetShopProducts(std::function<void(std::optional<std::vector<ShopOffer>>,
                                            std::optional<std::vector<ExchangeOffer>>)> onFinished,
                         Failure onFailure);
    void GetAdBanners(std::function<void(std::optional<std::vector<AdBanner>>)> onFinished, Failure onFailure);
    void GetSocialUrls(std::function<void(SocialLinks)> onFinished, Failure onFailure);

    static Currency ConvertCurrency(Server::AssetGroup group);
    // The symbol of a prize (1 to 5), the pair's member picked by random; none for another prize.
    static std::optional<std::string> PrizeSymbol(std::int32_t prize, const RandomSource& random);

    // ---- State (read by the app controller and tests) ----
    const std::string& PackageName() const { return packageName; }
    const std::optional<std::string>& Language() const { return language; }
    const std::optional<std::string>& UserId() const { return userId; }
    std::int32_t DramaId() const { return dramaId; }
    Server::DramaAudience Audience() const { return audience; }
    std::int32_t UploadCounter() const { return uploadCounter; }
    std::shared_ptr<Data::DramaData> CurrentDramaData() const { return dramaData; }
    const std::optional<std::map<std::string, std::optional<std::string>>>& Constants() const { return constants; }
    Server::ServerApi& Api() { return *api; }

private:
    struct LoginReply;
    void RequestI18N(std::int32_t languageId, std::shared_ptr<Server::LanguageInfo> entry,
                     std::function<void(Texts)> onFinished, Failure onFailure);
    void OnLoginReply(std::shared_ptr<Server::LoginApi::Response> response, const std::string& package,
                      const LoginFinished& onFinished, const Failure& onFailure);
    void RefreshStoryData(std::shared_ptr<LoginReply> reply, LoginFinished onFinished, Failure onFailure);
    void LoadDramaFile(std::shared_ptr<LoginReply> reply, std::shared_ptr<const std::vector<ResourceFile>> files,
                       LoginFinished onFinished, Failure onFailure);
    void FinishLogin(const LoginReply& reply, const LoginFinished& onFinished);
    void ResumeFromRemap(std::shared_ptr<SaveData> save, std::shared_ptr<Server::SaveRecord> record,
                         SaveFinished onResult);
    // Uploads the new save of a move and answers with it.
    void UploadMovedSave(std::shared_ptr<SaveData> moved, std::optional<PlayerStatus> status, MoveFinished onFinished,
                         Failure onFailure);
    std::shared_ptr<Drama::DramaData> Story() const { return dramaData ? dramaData->drama : nullptr; }
    std::shared_ptr<Server::LanguageInfo> FindLanguage(const std::optional<std::string>& title) const;
    std::optional<std::string> FirstChapterOf(const std::optional<std::string>& episodeId) const;
    // Loads "lang.dat" into texts when it reads.
    void LoadCachedTexts();
    bool IsBlApp() const;

    SessionSettings settings;
    Platform platform;
    std::string packageName;
    std::shared_ptr<SessionAnalytics> analytics;
    std::unique_ptr<Server::ServerApi> api;
    std::optional<std::string> language;
    Server::ApiList<std::shared_ptr<Server::LanguageInfo>> languages;
    std::optional<std::string> userId;
    std::int32_t dramaId = -1;
    Server::ApiList<std::shared_ptr<Server::EpisodeInfo>> serverEpisodes;
    Server::DramaAudience audience = static_cast<Server::DramaAudience>(1);
    Server::ApiList<std::shared_ptr<Server::ShopProduct>> shopProducts;
    Server::ApiList<std::shared_ptr<Server::ExchangeItem>> exchangeItems;
    Server::ApiList<std::shared_ptr<Server::PromoApp>> promoApps;
    std::optional<std::map<std::string, std::optional<std::string>>> constants;
    std::shared_ptr<Data::I18NData> texts;
    std::shared_ptr<Data::DramaData> dramaData;
    std::shared_ptr<const std::vector<ResourceFile>> resources;
    std::optional<std::vector<ChapterLocalProduct>> localProducts;
    std::int32_t uploadCounter = 0;
    Host::Alive alive;
};

} // namespace Quillora::Player::Tellcore
