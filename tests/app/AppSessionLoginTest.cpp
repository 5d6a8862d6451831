// The server session's road to a login: languages, texts, the login with its cache files and the
// story data refresh, and the download list.
#include "SessionTestSupport.h"

#include "app/AppRecords.h"
#include "host/core/Log.h"
#include "resources/LocalDataStore.h"

// Faults are written with designated initializers that leave the other members at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace Quillora::Testing {
namespace {

using Player::LocalDataStore;
using Player::Tellcore::LoginBonusData;
using Player::Tellcore::ServerConstants;

struct AppSessionLoginTest : SessionFixture {
    struct LoginOutcome {
        std::shared_ptr<Player::Drama::DramaData> drama;
        ServerConstants constants;
        LoginBonusData bonus;
        PlayerStatus status;
        std::string error;
    };
    LoginOutcome Login(AppSession& session, const std::string& package = Package) {
        LoginOutcome out;
        bool done = false;
        session.Login("", package, std::nullopt,
                      [&](auto drama, ServerConstants c, LoginBonusData b, PlayerStatus s) {
                          out = {drama, c, b, s, ""};
                          done = true;
                      },
                      [&](std::string e) {
                          out.error = e;
                          done = true;
                      });
        Await(done);
        return out;
    }
};

TEST_F(AppSessionLoginTest, NewThenReturningUser) {
    auto session = NewSession();
    // Login before a language: nothing sent.
    EXPECT_EQ(Login(*session).error, AppSession::LanguageNotSet);
    EXPECT_EQ(dev->ApiCalls(), 0);

    std::vector<std::string> titles;
    bool done = false;
    session->DownloadLanguageList([&](std::vector<std::string> t) { titles = t, done = true; }, [](std::string) {});
    Await(done);
    EXPECT_EQ(titles, (std::vector<std::string>{"English", "Deutsch"}));
    // The comparison is exact.
    EXPECT_EQ(Fails([&](auto fail) { session->SetLanguage("english", [] {}, fail); }), "Language not found: english");
    Choose(*session, "Deutsch");
    EXPECT_EQ(Texts(*session).at("menu.start"), "Los");
    EXPECT_TRUE(LocalDataStore::LoadFile(AppSession::TextCacheFile, false));

    auto login = Login(*session);
    ASSERT_EQ(login.error, "");
    ASSERT_TRUE(login.drama);
    EXPECT_EQ(login.drama->episodes.size(), 2u);
    EXPECT_TRUE(login.bonus.isNewUser);
    EXPECT_EQ(login.bonus.ticketBonus, 3);
    EXPECT_EQ(login.bonus.adBonusPoints, 10);
    EXPECT_EQ(login.bonus.minigameName, "slots");
    EXPECT_EQ(login.status.rubies, 100);
    EXPECT_EQ(login.status.userId, session->UserId());
    EXPECT_EQ(session->DramaId(), 1);
    // The metrics of the first chapter (the later duplicate wins); the manifest's fourth chapter
    // has no counterpart in the story, so the walk stops there.
    auto data = session->CurrentDramaData();
    ASSERT_TRUE(data && data->choiceMetrics);
    EXPECT_EQ(data->choiceMetrics->size(), 1u);
    EXPECT_EQ(data->choiceMetrics->at("c1").at("q1"), "brave");
    EXPECT_EQ(data->assets->at("drama.bin"), dramaHash);
    EXPECT_TRUE(LocalDataStore::LoadFile(AppSession::DramaCacheFile, false));
    EXPECT_TRUE(LocalDataStore::LoadFile(AppSession::ConstantsCacheFile, false));

    // After a login the language list is at hand without a request.
    std::int64_t calls = dev->ApiCalls();
    done = false;
    session->DownloadLanguageList([&](std::vector<std::string> t) { titles = t, done = true; }, [](std::string) {});
    Await(done);
    EXPECT_EQ(titles.size(), 2u);
    EXPECT_EQ(dev->ApiCalls(), calls);
    // A returning user with the same manifest: the login alone, no refresh.
    session.reset();
    auto again = NewSession();
    Choose(*again, "Deutsch");
    calls = dev->ApiCalls();
    login = Login(*again);
    ASSERT_EQ(login.error, "");
    EXPECT_FALSE(login.bonus.isNewUser);
    EXPECT_EQ(dev->ApiCalls(), calls + 1);
    EXPECT_EQ(login.drama->episodes[1]->chapters[1]->id, "c5");
    // The login cleared the resource list: asked for once, however often it is wanted.
    calls = dev->ApiCalls();
    int lists = 0;
    std::shared_ptr<const std::vector<Player::Tellcore::ResourceFile>> files;
    for (int i = 0; i < 2; ++i) {
        done = false;
        again->DownloadResourcesList([&](auto f) { files = f, ++lists, done = true; }, [](std::string) {});
        Await(done);
    }
    EXPECT_EQ(lists, 2);
    EXPECT_EQ(dev->ApiCalls(), calls + 1);
    ASSERT_TRUE(files);
    ASSERT_EQ(files->size(), 2u);
    EXPECT_EQ((*files)[0].name, "c1.dat.remap");
    EXPECT_EQ((*files)[1].hash, dramaHash);
}

TEST_F(AppSessionLoginTest, TextsFromTheCacheOnlyForTheChosenLanguageAndItsVersion) {
    auto session = NewSession();
    // No language: language 1 is set and downloaded, even though "lang.dat" will hold it.
    EXPECT_EQ(Texts(*session).at("menu.start"), "Start");
    std::int64_t calls = dev->ApiCalls();
    EXPECT_EQ(Texts(*session).at("menu.start"), "Start");
    EXPECT_EQ(dev->ApiCalls(), calls + 2);
    // The chosen language at the cached version: from the cache, nothing sent.
    Choose(*session, "English");
    calls = dev->ApiCalls();
    EXPECT_EQ(Texts(*session).at("menu.shop"), "Shop");
    EXPECT_EQ(dev->ApiCalls(), calls);
    // A fresh session reads the cache file too; a cached table of another language is not used.
    session.reset();
    auto again = NewSession();
    ASSERT_TRUE(again->GetCachedI18N());
    Choose(*again, "Deutsch");
    calls = dev->ApiCalls();
    EXPECT_EQ(Texts(*again).at("menu.shop"), "Laden");
    EXPECT_EQ(dev->ApiCalls(), calls + 1);
}

TEST_F(AppSessionLoginTest, ReplyFaults) {
    // A text reply without its bundle.
    {
        auto session = NewSession();
        dev->AddFault({.code = "070002", .xStatus = 1, .body = std::string(1, '\x80')});
        EXPECT_EQ(Fails([&](auto fail) { session->DownloadI18N([](auto) { ADD_FAILURE(); }, fail); }),
                  AppSession::InvalidResponseData);
        dev->ClearFaults();
    }
    // A login reply without the drama info, or without a manifest: nothing kept, no cache file.
    for (std::string body : {std::string("\x81\xa6" "050001\x80", 9), std::string("\x80", 1)}) {
        ClearAppFiles();
        auto session = NewSession();
        Choose(*session, "English");
        dev->AddFault({.code = "010001", .xStatus = 1, .body = body});
        EXPECT_EQ(Login(*session).error, AppSession::InvalidResponseData);
        EXPECT_FALSE(LocalDataStore::LoadFile(AppSession::DramaCacheFile, false));
        EXPECT_FALSE(LocalDataStore::LoadFile(AppSession::ConstantsCacheFile, false));
        EXPECT_EQ(session->DramaId(), -1);
        dev->ClearFaults();
    }
}

TEST_F(AppSessionLoginTest, MaintenanceAndUpdateRunTheHandlerOnceAndNeitherCallback) {
    auto session = NewSession();
    int maintenance = 0, update = 0;
    std::int32_t till = 0;
    std::optional<std::string> link;
    session->SetOnMaintenance([&](std::int32_t t, std::optional<std::string> l, std::optional<std::string>) {
        ++maintenance, till = t, link = l;
    });
    session->SetOnUpdateRequired([&] { ++update; });
    dev->AddFault({.code = "070001", .xStatus = 100, .headers = {{"X-MaintenanceTill", "1700000000"}, {"X-MaintenanceFb", "https://fb"}}});
    dev->AddFault({.code = "050001", .xStatus = 3});
    int callbacks = 0;
    session->DownloadLanguageList([&](auto) { ++callbacks; }, [&](auto) { ++callbacks; });
    session->GetUserStatus([&](auto) { ++callbacks; }, [&](auto) { ++callbacks; });
    for (int i = 0; i < 20000 && maintenance + update < 2; ++i) {
        loop.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    for (int i = 0; i < 30; ++i) loop.Step(); // a callback after the handler would show now
    EXPECT_EQ(maintenance, 1);
    EXPECT_EQ(update, 1);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(till, 1700000000);
    EXPECT_EQ(link, "https://fb");
}

// Damaged cache files read as absent and are refreshed.
TEST_F(AppSessionLoginTest, DamagedDramaCacheIsRefreshed) {
    {
        auto session = NewSession();
        LogIn(*session);
    }
    auto good = StoredFile(AppSession::DramaCacheFile);
    ASSERT_FALSE(good.empty());
    auto image = [](const Data::DramaData& record) { return *Player::Tellcore::WriteRecordImage(record); };
    Data::DramaData noDrama;
    noDrama.hash = manifestHash;
    noDrama.assets.emplace();
    Data::DramaData noEpisodes = noDrama;
    noEpisodes.drama = std::make_shared<Player::Drama::DramaData>();
    Player::Tellcore::SaveData wrongRoot;
    struct Case {
        const char* name;
        std::optional<Player::ByteArray> image; // none: the stored file cut in half
    };
    std::vector<Case> cases = {
        {"truncated", std::nullopt},
        {"garbage image", Player::ByteArray(64, 0x5a)},
        {"wrong root", *Player::Tellcore::WriteRecordImage(wrongRoot)},
        {"no drama", image(noDrama)},
        {"no episodes", image(noEpisodes)},
    };
    for (const auto& c : cases) {
        std::string name = AppSession::DramaCacheFile;
        std::filesystem::remove(LocalDataStore::GetPath(name + LocalDataStore::BackupSuffix));
        if (c.image) {
            LocalDataStore::SaveFile(name, *c.image, false);
        } else {
            auto cut = good;
            cut.resize(cut.size() / 2);
            PutFile(name, cut);
        }
        Host::LogCapture log;
        auto session = NewSession();
        std::int64_t calls = dev->ApiCalls();
        LogIn(*session);
        // Languages, set language, login and the resource list of the refresh.
        EXPECT_EQ(dev->ApiCalls(), calls + 4) << c.name;
        ASSERT_TRUE(session->CurrentDramaData() && session->CurrentDramaData()->drama) << c.name;
        auto stored = Player::Tellcore::ReadStoredRecord<Data::DramaData>(name);
        ASSERT_TRUE(stored.record && stored.record->drama) << c.name;
        EXPECT_EQ(stored.record->drama->episodes.size(), 2u) << c.name;
        // One warning for a file whose frame checks but whose content does not serve; a cut frame
        // reads as no file.
        EXPECT_EQ(log.Count(Host::LogLevel::Warning), c.image ? 1u : 0u) << c.name;
    }
}

TEST_F(AppSessionLoginTest, StoryDataRefreshFailures) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::string error;
    };
    auto content = dir.Path() / "content";
    std::vector<Case> cases = {
        {"manifest is no XML", [&] { std::ofstream(content / "manifest.xml") << "not xml"; }, AppSession::ManifestParseError},
        {"manifest without data file",
         [&] { std::ofstream(content / "manifest.xml") << "<manifest><episodes/></manifest>"; }, AppSession::DramaNotConverted},
        {"drama data is no image",
         [&] {
             std::ofstream(content / "drama.bin") << "garbage";
             std::filesystem::remove(content / "manifest.xml");
         },
         AppSession::DramaParseError},
    };
    for (const auto& c : cases) {
        ClearAppFiles();
        dev.reset();
        WriteContent();
        c.damage();
        Start();
        auto session = NewSession();
        Choose(*session, "English");
        EXPECT_EQ(Login(*session).error, c.error) << c.name;
        EXPECT_FALSE(LocalDataStore::LoadFile(AppSession::DramaCacheFile, false)) << c.name;
        Host::WebRequest::CloseIdleConnections();
    }
}

TEST(ServerConstantsTest, TextsThatParseReplaceTheDefaults) {
    ServerConstants c;
    c.Apply({{"max_name_size", "x12"}, {"download_limit", "7"}, {"app_open_timeout", "2.5"}, {"required_free_space", std::nullopt},
             {"required_free_buffer", " 3"}});
    EXPECT_EQ(c.maxNameSize, 10);
    EXPECT_EQ(c.downloadLimit, 7);
    EXPECT_FLOAT_EQ(c.appOpenTimeout, 2.5f);
    EXPECT_EQ(c.requiredFreeSpace, 1);
    EXPECT_EQ(c.requiredFreeBuffer, 1);
}

} // namespace
} // namespace Quillora::Testing
