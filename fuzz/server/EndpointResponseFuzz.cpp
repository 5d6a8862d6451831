// Decodes arbitrary bytes as the reply of one endpoint; the first byte picks the endpoint. A decode
// either gives a record or fails with the decoder's error, and a record it gives writes back and
// reads back again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ResponseRoundTrip.h"
#include "server/ServerApi.h"

using namespace Quillora::Server;

namespace {

template <class... T>
struct Types {
    static constexpr std::size_t Count = sizeof...(T);
    static void Run(std::size_t pick, const std::vector<std::uint8_t>& bytes) {
        std::size_t i = 0;
        ((i++ == pick ? RoundTrip<T>(bytes) : void()), ...);
    }
};

using Responses =
    Types<LoginApi::Response, LanguageListApi::Response, I18nApi::Response, SetLanguageApi::Response,
          ResourcesListApi::Response, DramaInfoApi::Response, ManifestListApi::Response, DramaSearchApi::Response,
          AppUrlApi::Response, LoadGameProgressApi::Response, LoadSavesApi::Response, SaveGameProgressApi::Response,
          EndChapterApi::Response, RestartChapterApi::Response, RestartEpisodeApi::Response, JumpToChapterApi::Response,
          ShopCatalogApi::Response, ShopProductApi::Response, ExchangeApi::Response, LocalPurchaseApi::Response,
          VideoBonusApi::Response, TicketRefillApi::Response, MinigameStartApi::Response, MinigameAdBonusApi::Response,
          AssetNumApi::Response, Misc012001Api::Response, Misc012002Api::Response, IdListApi::Response,
          LogReportApi::Response, EventLogApi::Response, EventLogApi::Request, BannerRef>;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    Responses::Run(data[0] % Responses::Count, bytes);
    return 0;
}
