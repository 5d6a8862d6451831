// The facade's endpoint methods: each builds its request, runs its setters and sends it.
#include "server/ServerApi.h"

namespace Quillora::Server {

namespace {

// Copies the seven fields of a save point into a request, for SaveGameProgress and EndChapter. It
// is a template because it relies on matching setter names rather than on a shared base type, so a
// Request that lacks one of these setters fails to compile. The record is taken by reference,
// which lets the caller set further fields before sending it.
template <class Request>
void SetPlace(Request& r, const ServerApi::SavePoint& point) {
    r.SetDramaId(point.dramaId);
    r.SetEpisodeId(point.episodeId);
    r.SetChapterId(point.chapterId);
    // The story and command ids are what a save point adds to the drama, episode, chapter and slot
    // that Place sets, together with the data text below.
    r.SetStoryId(point.storyId);
    r.SetCommandId(point.commandId);
    r.SetSaveSlot(point.saveSlot);
    r.SetData(point.data);
}

// Makes a new request that holds just a position, for calls that name a place without sending
// progress. Request can't be deduced from the arguments, so callers spell it out. All four
// parameters are plain integers: swapping two still compiles and addresses another place, so keep
// the order drama, episode, chapter, slot.
template <class Request>
std::shared_ptr<Request> Place(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                               std::int32_t saveSlot) {
    auto r = std::make_shared<Request>();
    r->SetDramaId(dramaId);
    r->SetEpisodeId(episodeId);
    r->SetChapterId(chapterId);
    r->SetSaveSlot(saveSlot);
    return r;
}

} // namespace

// The account id, constants version and app type travel in the body, while the referrer, device
// name and country code go to the header filler. The package name goes to both.
void ServerApi::Login(ApiText accountId, ApiText packageName, ApiText referrer, ApiText constantsVersion,
                      ApiText deviceName, ApiText countryCode, ResultOf<LoginApi> onResult, FailureCallback onFailure) {
    auto r = std::make_shared<LoginApi::Request>();
    r->SetAccountId(std::move(accountId));
    // Copied, not moved, because the same text is passed to SendEndpoint below for the headers; a
    // move here would leave that argument with a moved-from value.
    r->SetPackageName(packageName);
    r->SetConstantsVersion(std::move(constantsVersion));
    // The record takes the app type as a number, hence the cast. An appType that AppTypeOf made
    // from Variant1 goes out as 2, and one made from a value outside 0 to 2 goes out as 0.
    r->SetAppTypeId(static_cast<std::int32_t>(appType));
    SendEndpoint<LoginApi>(std::move(r), std::move(onResult), std::move(onFailure), referrer, packageName, deviceName,
                           countryCode);
}

// Sends the same single field as RequestI18N. What tells the two calls apart is the Api type given
// to SendEndpoint, which selects the header names, the request record and the type the reply is
// decoded as.
void ServerApi::SetLanguage(std::int32_t languageId, ResultOf<SetLanguageApi> onResult, FailureCallback onFailure) {
    auto r = std::make_shared<SetLanguageApi::Request>();
    r->SetLanguageId(languageId);
    SendEndpoint<SetLanguageApi>(std::move(r), std::move(onResult), std::move(onFailure));
}

// The package name is used here as a header value and is not put in the body, which carries the
// app type alone.
void ServerApi::DownloadLanguageList(ApiText packageName, ResultOf<LanguageListApi> onResult, FailureCallback onFailure) {
    auto r = std::make_shared<LanguageListApi::Request>();
    r->SetAppTypeId(static_cast<std::int32_t>(appType));
    // The nullopt holds the referrer's position. The optional header arguments share one type, so
    // without it the package name would compile as the referrer.
    SendEndpoint<LanguageListApi>(std::move(r), std::move(onResult), std::move(onFailure), std::nullopt, packageName);
}

void ServerApi::RequestI18N(std::int32_t languageId, ResultOf<I18nApi> onResult, FailureCallback onFailure) {
    auto r = std::make_shared<I18nApi::Request>();
    r->SetLanguageId(languageId);
    SendEndpoint<I18nApi>(std::move(r), std::move(onResult), std::move(onFailure));
}

// Unlike DownloadLanguageList, this puts the package name in the body and gives no header
// arguments. The hash list arrives by value and is moved into the record, so a caller that no
// longer needs its list can move it in and avoid a copy.
void ServerApi::DownloadResourcesList(std::int32_t dramaId, ApiText packageName, ApiList<ApiText> hashList,
                                      ResultOf<ResourcesListApi> onResult, FailureCallback onFailure) {
    auto r = std::make_shared<ResourcesListApi::Request>();
    r->SetDramaId(dramaId);
    r->SetPackageName(std::move(packageName));
    r->SetHashList(std::move(hashList));
    SendEndpoint<ResourcesListApi>(std::move(r), std::move(onResult), std::move(onFailure));
}

// The reply comes later through one of the callbacks, but a request that can't be encoded throws
// straight out of this call, as it does for the other endpoint methods.
void ServerApi::LoadGameProgress(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                                 std::int32_t saveSlot, ResultOf<LoadGameProgressApi> onResult, FailureCallback onFailure) {
    SendEndpoint<LoadGameProgressApi>(Place<LoadGameProgressApi::Request>(dramaId, episodeId, chapterId, saveSlot),
                                      std::move(onResult), std::move(onFailure));
}

// The save point is copied into the record before the call returns, so the caller may change or
// drop its own afterwards. The two volumes are passed to the record as given, without scaling.
void ServerApi::SaveGameProgress(const SavePoint& point, ApiText nickname, float systemVolume, float appVolume,
                                 ResultOf<SaveGameProgressApi> onResult, FailureCallback onFailure) {
    auto r = std::make_shared<SaveGameProgressApi::Request>();
    SetPlace(*r, point);
    r->SetNickname(std::move(nickname));
    r->SetSystemVolume(systemVolume);
    r->SetAppVolume(appVolume);
    SendEndpoint<SaveGameProgressApi>(std::move(r), std::move(onResult), std::move(onFailure));
}

// Sends the full save point, as SaveGameProgress does, but without nickname and volumes.
void ServerApi::EndChapter(const SavePoint& point, ResultOf<EndChapterApi> onResult, FailureCallback onFailure) {
    auto r = std::make_shared<EndChapterApi::Request>();
    SetPlace(*r, point);
    SendEndpoint<EndChapterApi>(std::move(r), std::move(onResult), std::move(onFailure));
}

// The chapter is named by its whole path. For example, RestartChapter(3, 2, 5, 1) asks for drama
// 3, episode 2, chapter 5 in save slot 1.
void ServerApi::RestartChapter(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                               std::int32_t saveSlot, ResultOf<RestartChapterApi> onResult, FailureCallback onFailure) {
    SendEndpoint<RestartChapterApi>(Place<RestartChapterApi::Request>(dramaId, episodeId, chapterId, saveSlot),
                                    std::move(onResult), std::move(onFailure));
}

// There is no chapter to name here, so the three fields are set directly instead of through Place,
// which would also set a chapter id.
void ServerApi::RestartEpisode(std::int32_t dramaId, std::int32_t episodeId, std::int32_t saveSlot,
                               ResultOf<RestartEpisodeApi> onResult, FailureCallback onFailure) {
    auto r = std::make_shared<RestartEpisodeApi::Request>();
    r->SetDramaId(dramaId);
    r->SetEpisodeId(episodeId);
    r->SetSaveSlot(saveSlot);
    SendEndpoint<RestartEpisodeApi>(std::move(r), std::move(onResult), std::move(onFailure));
}

void ServerApi::JumpToChapter(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                              std::int32_t saveSlot, ResultOf<JumpToChapterApi> onResult, FailureCallback onFailure) {
    SendEndpoint<JumpToChapterApi>(Place<JumpToChapterApi::Request>(dramaId, episodeId, chapterId, saveSlot),
                                   std::move(onResult), std::move(onFailure));
}

// Two pairs describe the trade: assetId with assetNum, and exchangeAssetGroup with
// exchangeAssetNum. The second pair names a group rather than a single asset, and its enum is
// handed to the setter without a cast, unlike the app type in Login.
void ServerApi::Exchange(std::int32_t assetId, std::int32_t assetNum, AssetGroup exchangeAssetGroup,
                         std::int32_t exchangeAssetNum, ResultOf<ExchangeApi> onResult, FailureCallback onFailure) {
    auto r = std::make_shared<ExchangeApi::Request>();
    r->SetAssetId(assetId);
    r->SetAssetNum(assetNum);
    r->SetExchangeAssetGroup(exchangeAssetGroup);
    r->SetExchangeAssetNum(exchangeAssetNum);
    SendEndpoint<ExchangeApi>(std::move(r), std::move(onResult), std::move(onFailure));
}

// Besides the product and its count, the request carries the drama, episode and chapter passed by
// the caller. No save slot is sent, which is why Place is not used.
void ServerApi::RequestLocalPurchase(ApiText productKey, std::int32_t productNum, std::int32_t dramaId,
                                     std::int32_t episodeId, std::int32_t chapterId, ResultOf<LocalPurchaseApi> onResult,
                                     FailureCallback onFailure) {
    auto r = std::make_shared<LocalPurchaseApi::Request>();
    r->SetProductKey(std::move(productKey));
    r->SetProductNum(productNum);
    r->SetDramaId(dramaId);
    r->SetEpisodeId(episodeId);
    r->SetChapterId(chapterId);
    SendEndpoint<LocalPurchaseApi>(std::move(r), std::move(onResult), std::move(onFailure));
}

// The request has no fields to fill here, yet a record must still be made: SendRequest encodes it
// and, if its type is an analytics carrier, attaches pending analytics to it. The next three
// methods work the same way.
void ServerApi::RequestVideoBonus(ResultOf<VideoBonusApi> onResult, FailureCallback onFailure) {
    SendEndpoint<VideoBonusApi>(std::make_shared<VideoBonusApi::Request>(), std::move(onResult), std::move(onFailure));
}
void ServerApi::RequestTicketRefill(ResultOf<TicketRefillApi> onResult, FailureCallback onFailure) {
    SendEndpoint<TicketRefillApi>(std::make_shared<TicketRefillApi::Request>(), std::move(onResult), std::move(onFailure));
}
void ServerApi::RequestMinigameStart(ResultOf<MinigameStartApi> onResult, FailureCallback onFailure) {
    SendEndpoint<MinigameStartApi>(std::make_shared<MinigameStartApi::Request>(), std::move(onResult),
                                   std::move(onFailure));
}
void ServerApi::RequestMinigameAdBonus(ResultOf<MinigameAdBonusApi> onResult, FailureCallback onFailure) {
    SendEndpoint<MinigameAdBonusApi>(std::make_shared<MinigameAdBonusApi::Request>(), std::move(onResult),
                                     std::move(onFailure));
}

// ---- Offered, not called ----

void ServerApi::GetShopCatalog(ResultOf<ShopCatalogApi> onResult, FailureCallback onFailure) {
    SendEndpoint<ShopCatalogApi>(std::make_shared<ShopCatalogApi::Request>(), std::move(onResult), std::move(onFailure));
}

// Sends the product id alone, with no count, whereas RequestLocalPurchase takes a text key and a
// number.
void ServerApi::BuyShopProduct(std::int32_t shopProductId, ResultOf<ShopProductApi> onResult, FailureCallback onFailure) {
    auto r = std::make_shared<ShopProductApi::Request>();
    r->SetShopProductId(shopProductId);
    SendEndpoint<ShopProductApi>(std::move(r), std::move(onResult), std::move(onFailure));
}

void ServerApi::GetDramaInfo(std::int32_t dramaId, ResultOf<DramaInfoApi> onResult, FailureCallback onFailure) {
    auto r = std::make_shared<DramaInfoApi::Request>();
    r->SetDramaId(dramaId);
    SendEndpoint<DramaInfoApi>(std::move(r), std::move(onResult), std::move(onFailure));
}

// The serial is sent beside the drama id as the caller gave it; this method keeps no record of
// earlier serials.
void ServerApi::GetManifestList(std::int32_t dramaId, std::int32_t serial, ResultOf<ManifestListApi> onResult,
                                FailureCallback onFailure) {
    auto r = std::make_shared<ManifestListApi::Request>();
    r->SetDramaId(dramaId);
    r->SetSerial(serial);
    SendEndpoint<ManifestListApi>(std::move(r), std::move(onResult), std::move(onFailure));
}

void ServerApi::SearchDramas(ApiText keyword, ResultOf<DramaSearchApi> onResult, FailureCallback onFailure) {
    auto r = std::make_shared<DramaSearchApi::Request>();
    r->SetKeyword(std::move(keyword));
    SendEndpoint<DramaSearchApi>(std::move(r), std::move(onResult), std::move(onFailure));
}

void ServerApi::GetAppUrl(ApiText packageName, ResultOf<AppUrlApi> onResult, FailureCallback onFailure) {
    auto r = std::make_shared<AppUrlApi::Request>();
    r->SetPackageName(std::move(packageName));
    SendEndpoint<AppUrlApi>(std::move(r), std::move(onResult), std::move(onFailure));
}

// Takes the same four values as LoadGameProgress but is a separate endpoint with its own reply
// type, so the two callbacks are not interchangeable.
void ServerApi::LoadSaves(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId, std::int32_t saveSlot,
                          ResultOf<LoadSavesApi> onResult, FailureCallback onFailure) {
    SendEndpoint<LoadSavesApi>(Place<LoadSavesApi::Request>(dramaId, episodeId, chapterId, saveSlot), std::move(onResult),
                               std::move(onFailure));
}

// Sends one asset id and number. If an Api type declares AppliesOnce, SendEndpoint makes a new
// request id per call, so calling such a method twice counts as two operations, while transport
// repeats of one call share an id.
void ServerApi::SendAssetNum(std::int32_t assetId, std::int32_t assetNum, ResultOf<AssetNumApi> onResult,
                             FailureCallback onFailure) {
    auto r = std::make_shared<AssetNumApi::Request>();
    r->SetAssetId(assetId);
    r->SetAssetNum(assetNum);
    SendEndpoint<AssetNumApi>(std::move(r), std::move(onResult), std::move(onFailure));
}

void ServerApi::SendMisc012001(ResultOf<Misc012001Api> onResult, FailureCallback onFailure) {
    SendEndpoint<Misc012001Api>(std::make_shared<Misc012001Api::Request>(), std::move(onResult), std::move(onFailure));
}
void ServerApi::SendMisc012002(ResultOf<Misc012002Api> onResult, FailureCallback onFailure) {
    SendEndpoint<Misc012002Api>(std::make_shared<Misc012002Api::Request>(), std::move(onResult), std::move(onFailure));
}
void ServerApi::GetIdList(ResultOf<IdListApi> onResult, FailureCallback onFailure) {
    SendEndpoint<IdListApi>(std::make_shared<IdListApi::Request>(), std::move(onResult), std::move(onFailure));
}

// The values map comes by const reference and is not moved, so the caller's map stays unchanged;
// the description is owned by this method and moved into the record.
void ServerApi::LogEvent(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId, ApiText description,
                         const ApiIntMap& values, ResultOf<EventLogApi> onResult, FailureCallback onFailure) {
    auto r = std::make_shared<EventLogApi::Request>();
    r->SetDramaId(dramaId);
    r->SetEpisodeId(episodeId);
    r->SetChapterId(chapterId);
    r->SetDescription(std::move(description));
    r->SetValues(values);
    SendEndpoint<EventLogApi>(std::move(r), std::move(onResult), std::move(onFailure));
}

// All three parameters are texts of the same type, so a swapped pair compiles and is reported
// under the wrong field.
void ServerApi::ReportLog(ApiText condition, ApiText type, ApiText trace, ResultOf<LogReportApi> onResult,
                          FailureCallback onFailure) {
    auto r = std::make_shared<LogReportApi::Request>();
    r->SetCondition(std::move(condition));
    r->SetType(std::move(type));
    r->SetTrace(std::move(trace));
    SendEndpoint<LogReportApi>(std::move(r), std::move(onResult), std::move(onFailure));
}

} // namespace Quillora::Server
