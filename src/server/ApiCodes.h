#pragma once

namespace Quillora::Server {

// Six-digit codes: the same code names a command in a request and the section of the answer that
// the command fills. Groups by leading digits: 01 login and app, 02 dramas and content, 04
// bonuses, 05 user progress, 06 shop, 07 languages, 08 story purchases with in-game currency,
// 011 reports, 012 miscellaneous, 013 the mini-game. Codes no record uses are kept for
// completeness and never sent.
struct ApiCodes {
    static constexpr const char* Account = "010001";       // login account command, login bonus section
    static constexpr const char* AppUrl = "010003";
    static constexpr const char* PromoApps = "010004";
    static constexpr const char* Notice = "010005";
    static constexpr const char* Config = "010006";        // constants map
    static constexpr const char* AdBonus = "010007";
    static constexpr const char* DramaInfo = "020001";
    static constexpr const char* ResourcesList = "020002";
    static constexpr const char* Code020003 = "020003";
    static constexpr const char* DramaCatalog = "020004";
    static constexpr const char* DramaSearch = "020005";
    static constexpr const char* Code020006 = "020006";
    static constexpr const char* ManifestList = "020007";
    static constexpr const char* Code030001 = "030001";
    static constexpr const char* Code030002 = "030002";
    static constexpr const char* Code030003 = "030003";
    static constexpr const char* Code040001 = "040001";
    static constexpr const char* DailyBonus = "040002";
    static constexpr const char* UserStatus = "050001";
    static constexpr const char* Code050002 = "050002";
    static constexpr const char* Code050003 = "050003";
    static constexpr const char* SaveProgress = "050004";
    static constexpr const char* SaveList = "050005";
    static constexpr const char* RestartEpisode = "050006";
    static constexpr const char* SetLanguage = "050007";
    static constexpr const char* LoadProgress = "050008";
    static constexpr const char* RestartChapter = "050009";
    static constexpr const char* Code050010 = "050010";
    static constexpr const char* TicketRefill = "050011";
    static constexpr const char* Code050012 = "050012";
    static constexpr const char* Code050013 = "050013";
    static constexpr const char* NicknameList = "050014";
    static constexpr const char* SetNickname = "050015";
    static constexpr const char* Code050016 = "050016";
    static constexpr const char* EndChapter = "050017";
    static constexpr const char* VideoBonus = "050018";
    static constexpr const char* JumpToChapter = "050019";
    static constexpr const char* ShopProducts = "060001";
    static constexpr const char* ExchangeItems = "060002";
    static constexpr const char* ShopProduct = "060003";
    static constexpr const char* Exchange = "060004";
    static constexpr const char* LanguageList = "070001";
    static constexpr const char* I18n = "070002";
    static constexpr const char* ProductList = "080001";
    static constexpr const char* LocalPurchase = "080002";
    static constexpr const char* Code090001 = "090001";
    static constexpr const char* Code011001 = "011001";
    static constexpr const char* Analytics = "011002";
    static constexpr const char* EventLog = "011003";
    static constexpr const char* ErrorReport = "011004";
    static constexpr const char* LogReport = "011005";
    static constexpr const char* VolumeReport = "011006";
    static constexpr const char* Misc012001 = "012001";
    static constexpr const char* Misc012002 = "012002";
    static constexpr const char* AssetNum = "012003";
    static constexpr const char* IdList = "012004";
    static constexpr const char* MinigameStart = "013001";
    static constexpr const char* MinigameAdBonus = "013002";
    static constexpr const char* MinigameInfo = "013003";
};

} // namespace Quillora::Server
