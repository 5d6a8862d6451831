/*
 * Runs a real client session against a development server inside the test process. The fixture
 * writes a small story with its manifest to a temporary folder, starts the server on it and hands
 * out sessions pointed at the server's address. Requests make progress only while the test loop is
 * stepped, so the helpers start a call, step frames until a callback sets a flag, and then return
 * the result as a plain value. Sessions share one fixed user, so a later session finds what an
 * earlier one left on the server. Choose, Texts and Login have to run in that order, which LogIn
 * does.
 */
#pragma once

// The server session against the development server on loopback, frame by frame on the test loop.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppTestSupport.h"
#include "app/AppSession.h"
#include "download/RemoteDataProvider.h"
#include "host/net/WebRequest.h"
#include "player/story/StoryRecords.h"
#include "resources/BinarySerializer.h"
#include "server/ApiHttpClient.h"
#include "support/TempDir.h"
#include "tools/devserver/DevServer.h"

namespace Quillora::Testing {

using Player::Tellcore::AppSession;
using Player::Tellcore::PlayerStatus;
using Player::Tellcore::SaveData;

// Writes the bytes and returns their MD5 as hex, the form in which the manifest names its assets.
// The stream is a temporary, so the file is flushed and closed before the hash is returned.
inline std::string WriteImage(const std::filesystem::path& path, const Player::ByteArray& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Player::RemoteDataProvider::Md5Hex(bytes);
}

// The story of the tests: episode "ep1" with chapters c1 to c3, "ep2" with c4 and c5.
inline std::shared_ptr<Player::Drama::DramaData> TestStory() {
    auto drama = std::make_shared<Player::Drama::DramaData>();
    drama->id = "drama";
    for (auto [episode, chapters] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"ep1", {"c1", "c2", "c3"}}, {"ep2", {"c4", "c5"}}}) {
        auto e = std::make_shared<Player::Drama::DramaData::Episode>();
        e->id = episode;
        for (const auto& id : chapters) {
            auto c = std::make_shared<Player::Drama::DramaData::Chapter>();
            c->id = id;
            // The path has to match the chapter path in the manifest: c1 becomes "c1.dat", under
            // which its metrics are listed.
            c->path = id + ".dat";
            e->chapters.push_back(c);
        }
        drama->episodes.push_back(e);
    }
    return drama;
}

// Fixed device values, so that nothing a session reports depends on the machine running the tests.
struct FakeDevice : Player::Tellcore::DeviceInfo {
    std::optional<std::string> GetVersionName() override { return "1.0"; }
    std::optional<std::string> GetDeviceName() override { return "test device"; }
    std::optional<std::string> GetCountryCode() override { return "DE"; }
};

struct SessionFixture : testing::Test {
    static constexpr const char* Package = "com.quillora.sample";
    // User and password stay the same for each session of a test, so a session made after a
    // restart meets the same account, purchases and save.
    static constexpr const char* User = "device-uuid";
    static constexpr const char* Password = "device-guid";

    // Declared before the server and so destroyed after it, which keeps the database's folder in
    // place while the server runs.
    TempDir dir{"session"};
    std::unique_ptr<DevServer::DevServer> dev;
    Host::TestLoop loop;
    std::string dramaHash, remapHash, manifestHash;

    // Old app files and the shared request queue go first, so no state of an earlier test is
    // picked up. The content is written before the server that serves it starts.
    SessionFixture() {
        ClearAppFiles();
        Server::ApiHttpClient::ResetSharedQueue();
        WriteContent();
        Start();
    }
    ~SessionFixture() override {
        // Requests still out (an error report after a refusal) end before the server stops.
        for (int i = 0; i < 2000 && Host::WebRequest::ActiveCount() > 0; ++i) {
            loop.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        // Idle connections still lead to this server, so they are closed before it goes away.
        Host::WebRequest::CloseIdleConnections();
        dev.reset();
        Server::ApiHttpClient::ResetSharedQueue();
    }

    // drama.bin, the remap of c1 (10 -> r10, 60 -> r60, 90 -> r90) and a manifest with metrics.
    void WriteContent() {
        // The record types are registered before the first Serialize call, which has to know them
        // to write the story.
        Player::RegisterStoryRecords();
        auto content = dir.Path() / "content";
        dramaHash = WriteImage(content / "drama.bin", *Player::BinarySerializer::Serialize(*TestStory()));
        std::map<std::int32_t, std::string> remap = {{10, "r10"}, {60, "r60"}, {90, "r90"}};
        remapHash = WriteImage(content / "c1.dat.remap", *Player::BinarySerializer::Serialize(remap));
        // Built after both assets, as it contains their hashes. The key q1 appears twice in c1,
        // giving it two values, and extra.dat is a chapter that the test story does not have.
        std::string xml = "<manifest data=\"drama.bin\"><episodes><episode><assets>"
                          "<asset hash=\"" + dramaHash + "\" path=\"drama.bin\"/>"
                          "<asset hash=\"" + remapHash + "\" path=\"c1.dat.remap\"/></assets><chapters>"
                          "<chapter path=\"c1.dat\"><metrics><m k=\"q1\" v=\"kind\"/><m k=\"q1\" v=\"brave\"/></metrics></chapter>"
                          "<chapter path=\"c2.dat\"/><chapter path=\"c3.dat\"/>"
                          "<chapter path=\"extra.dat\"><metrics><m k=\"x\" v=\"y\"/></metrics></chapter>"
                          "</chapters></episode></episodes></manifest>";
        manifestHash = WriteImage(content / "manifest.xml", Player::ByteArray(xml.begin(), xml.end()));
    }

    void Start() {
        DevServer::DevServer::Settings s;
        // The database lies in the test's own folder, so balances and saves do not reach other
        // tests.
        s.database = dir / "store.sqlite";
        s.contentFolder = dir / "content";
        s.passwordIterations = 1000;
        // Client id and secret have to agree with what Settings() gives the session, or the server
        // would not know the client.
        s.clientId = Player::Tellcore::SessionSettings::ClientId;
        s.clientSecret = "dev-secret";
        dev = std::make_unique<DevServer::DevServer>(s);
    }

    Player::Tellcore::SessionSettings Settings() const {
        // Reads the server's address at the time of the call, so the server must be running. The
        // three link sets differ in each value, which makes a mix-up between them visible.
        Player::Tellcore::SessionSettings s;
        s.apiUrl = dev->BaseUrl() + "/api";
        s.tokenUrl = dev->BaseUrl() + "/token";
        s.clientSecret = "dev-secret";
        s.storePageUrl = "https://store.example/app?id=";
        s.defaultLinks = {"https://fb.example/q", "https://ig.example/q", "https://tw.example/q", "1234", "quill"};
        s.maleLinks = {"https://fb.example/m", "https://ig.example/m", "https://tw.example/m", "5678", "quillm"};
        s.blLinks = {"https://fb.example/b", "https://ig.example/b", "https://tw.example/b", "9", "quillb"};
        s.vkGroupUrl = "https://vk.example/q";
        return s;
    }

    std::unique_ptr<AppSession> NewSession(std::shared_ptr<Player::Tellcore::SessionAnalytics> tracker = nullptr,
                                           AppSession::Platform platform = {}) {
        // A test may bring its own device; without one the fixed fake is filled in, so the session
        // does not get a null device.
        if (!platform.device) platform.device = std::make_shared<FakeDevice>();
        return std::make_unique<AppSession>(Package, User, Password, std::move(tracker), Settings(), std::move(platform));
    }

    // Steps frames until the flag is set (and a few more, so a second callback would show).
    void Await(const bool& done, int maxFrames = 20000) {
        // The flag is taken by reference because a callback changes it during Step. The limit of
        // 20000 frames is at least two seconds.
        for (int i = 0; i < maxFrames && !done; ++i) {
            loop.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        for (int i = 0; i < 5; ++i) loop.Step();
        // A failed ASSERT leaves this helper alone; the calling test runs on with the failure
        // recorded.
        ASSERT_TRUE(done) << "no answer";
    }

    // ---- One operation, awaited: the failure text, or empty on success ----
    std::string Fails(const std::function<void(AppSession::Failure)>& call) {
        bool done = false;
        std::string error;
        call([&](std::string e) {
            // An empty failure text is replaced, so a caller can still tell it from no failure at
            // all.
            error = e.empty() ? "(empty)" : e;
            done = true;
        });
        Await(done);
        return error;
    }

    // The language list and a language.
    void Choose(AppSession& session, const std::string& language) {
        bool done = false;
        // The list of languages is fetched before one of them is set.
        session.DownloadLanguageList([&](std::vector<std::string>) { done = true; }, [&](std::string e) { FAIL() << e; });
        Await(done);
        // The flag serves both calls and has to be cleared, or the second wait would end at once.
        done = false;
        session.SetLanguage(language, [&] { done = true; }, [&](std::string e) { FAIL() << e; });
        Await(done);
    }
    AppSession::Texts Texts(AppSession& session) {
        bool done = false;
        AppSession::Texts texts;
        session.DownloadI18N(
            [&](AppSession::Texts t) {
                texts = t;
                done = true;
            },
            [&](std::string e) {
                ADD_FAILURE() << e;
                // Set on failure too: the wait then ends at once, and the caller gets empty texts
                // along with the recorded failure.
                done = true;
            });
        Await(done);
        return texts;
    }

    // Languages, texts and login; the session stays logged in.
    void LogIn(AppSession& session, const std::string& language = "English") {
        // Language and texts come before the login, whose answer must carry the story.
        Choose(session, language);
        Texts(session);
        bool done = false;
        session.Login("", Package, std::nullopt,
                      [&](auto drama, auto, auto, auto) {
                          EXPECT_TRUE(drama);
                          done = true;
                      },
                      [&](std::string e) {
                          ADD_FAILURE() << e;
                          done = true;
                      });
        Await(done);
    }

    // Returns null when the load fails, with a test failure recorded. The episode can be left out
    // by passing nullopt.
    std::shared_ptr<SaveData> Load(AppSession& session, std::optional<std::string> episode = "ep1") {
        bool done = false;
        std::shared_ptr<SaveData> save;
        session.LoadGameProgress(
            episode,
            [&](std::shared_ptr<SaveData> s) {
                save = s;
                done = true;
            },
            [&](std::string e) {
                ADD_FAILURE() << e;
                done = true;
            });
        Await(done);
        return save;
    }

    // Runs a move (next, jump, restart): the new save, or null with the text in *error.
    std::shared_ptr<SaveData> Move(const std::function<void(AppSession::MoveFinished, AppSession::Failure)>& call,
                                   std::string* error = nullptr, std::optional<PlayerStatus>* status = nullptr) {
        bool done = false;
        std::shared_ptr<SaveData> save;
        // A failure is a normal result here and does not fail the test, so refused moves can be
        // checked: the save is null and the text lands in *error.
        call(
            [&](std::shared_ptr<SaveData> s, std::optional<PlayerStatus> st) {
                save = s;
                // Both out pointers may be null; a caller names just the ones it needs.
                if (status) *status = st;
                done = true;
            },
            [&](std::string e) {
                if (error) *error = e;
                done = true;
            });
        Await(done);
        return save;
    }

    // Asks the server directly and not through a session, so tests can compare it with what the
    // client shows. A user the server does not know yet counts as default balances.
    DevServer::DevServer::Balances Balances() { return dev->BalancesOf(User).value_or(DevServer::DevServer::Balances{}); }
};

// The variables and the initial variables are present but empty by default, which is not the same
// as absent. A command of nullopt means that no checkpoint was reached in the chapter.
inline std::shared_ptr<SaveData> MakeSave(std::string episode, std::string chapter, std::optional<std::string> command,
                                          SaveData::Variables vars = {}, std::optional<SaveData::Variables> init = SaveData::Variables{}) {
    auto save = std::make_shared<SaveData>();
    save->nickName = "Ann";
    save->episodeId = std::move(episode);
    save->chapterId = std::move(chapter);
    save->commandId = std::move(command);
    save->variables = std::move(vars);
    save->variablesInit = std::move(init);
    return save;
}

} // namespace Quillora::Testing
