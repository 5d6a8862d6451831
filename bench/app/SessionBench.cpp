// The save text against nlohmann-json on the same hand-built object, the download list join
// against a plain hash-map join of the same arrays, and the price lookup of a premium choice.
//   SaveDataJson Write / Read of a 200-variable save <= 1.3x nlohmann-json's dump / parse
//   JoinResources of 10 000 assets <= 1.5x a plain hash-map join
//   GetChoicePrice: 0 allocations
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <unordered_map>

#include "app/AppSession.h"
#include "app/PlayController.h"
#include "app/SaveDataJson.h"
#include "download/RemoteDataProvider.h"
#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "host/net/WebRequest.h"
#include "host/storage/Storage.h"
#include "player/story/StoryRecords.h"
#include "resources/BinarySerializer.h"
#include "support/AllocationCounter.h"
#include "tools/devserver/DevServer.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace Quillora::Player::Tellcore;
using Quillora::Server::ResourceEntry;

// Every third variable holds a text with quotes in it, the others a plain number: var_3 is choice
// "3" and var_4 is 148. That makes 67 of the 200 values need escaping when written and unescaping
// when read.
SaveData TypicalSave() {
    SaveData save;
    save.nickName = "Ann";
    save.episodeId = "episode_0001";
    save.chapterId = "chapter_0007";
    save.commandId = "command_001234";
    SaveData::Variables v;
    for (int i = 0; i < 200; ++i) v["var_" + std::to_string(i)] = i % 3 ? std::to_string(i * 37) : "choice \"" + std::to_string(i) + "\"";
    save.variables = v;
    save.variablesInit = v;
    return save;
}

// The same object as nlohmann-json builds it by hand.
nlohmann::ordered_json HandBuilt(const SaveData& s) {
    // The ordered kind keeps members in the order they are added here. All six members of the save
    // must be set, as each is dereferenced without a test.
    nlohmann::ordered_json o;
    o["nickName"] = *s.nickName;
    o["episodeId"] = *s.episodeId;
    o["chapterId"] = *s.chapterId;
    o["commandId"] = *s.commandId;
    o["variables"] = *s.variables;
    o["variablesInit"] = *s.variablesInit;
    return o;
}

void BM_SaveJsonWrite(benchmark::State& state) {
    SaveData save = TypicalSave();
    for (auto _ : state) benchmark::DoNotOptimize(SaveDataJson::Write(save));
}
BENCHMARK(BM_SaveJsonWrite);

void BM_NlohmannWrite(benchmark::State& state) {
    SaveData save = TypicalSave();
    // The object is built inside the loop on purpose: SaveDataJson::Write also starts from a
    // SaveData, so leaving the building out would compare unequal work.
    for (auto _ : state) benchmark::DoNotOptimize(HandBuilt(save).dump());
}
BENCHMARK(BM_NlohmannWrite);

void BM_SaveJsonRead(benchmark::State& state) {
    // BM_NlohmannRead makes its text in the same way, so both readers get the same bytes.
    std::string text = SaveDataJson::Write(TypicalSave());
    for (auto _ : state) benchmark::DoNotOptimize(SaveDataJson::Read(text));
}
BENCHMARK(BM_SaveJsonRead);

// Parse and take the members into a save, as a reader must.
void BM_NlohmannRead(benchmark::State& state) {
    std::string text = SaveDataJson::Write(TypicalSave());
    for (auto _ : state) {
        // The text must hold all six names. On a non-const object the [] operator adds a null for
        // a missing one, and get then throws a type error.
        auto j = nlohmann::json::parse(text);
        auto save = std::make_shared<SaveData>();
        save->nickName = j["nickName"].get<std::string>();
        save->episodeId = j["episodeId"].get<std::string>();
        save->chapterId = j["chapterId"].get<std::string>();
        save->commandId = j["commandId"].get<std::string>();
        save->variables = j["variables"].get<SaveData::Variables>();
        save->variablesInit = j["variablesInit"].get<SaveData::Variables>();
        benchmark::DoNotOptimize(save);
    }
}
BENCHMARK(BM_NlohmannRead);

// The two sides of the join: 10 000 paths with their hashes, and a server reply with one entry for
// each hash, so every path finds its match.
struct Lists {
    std::map<std::string, std::string> assets;
    // Starts as an empty list and not as an absent one, because the constructor pushes into it
    // through the arrow operator.
    Quillora::Server::ApiList<std::shared_ptr<ResourceEntry>> reply = std::vector<std::shared_ptr<ResourceEntry>>{};
    Lists() {
        for (int i = 0; i < 10000; ++i) {
            // Counting from i + 1 gives 1000000007 for the first file and a different hash for
            // each later one. The ull keeps the product in 64 bits.
            std::string hash = std::to_string(1000000007ull * (i + 1));
            // The map sorts by path text, so file_10 comes before file_2, while the reply stays in
            // number order. The join therefore cannot simply walk both lists side by side.
            assets["assets/file_" + std::to_string(i) + ".png"] = hash;
            // The url, hash and key all get a value, since BM_PlainHashJoin dereferences them
            // without a test.
            auto e = std::make_shared<ResourceEntry>();
            e->url = "https://cdn.example/" + hash;
            e->hash = hash;
            e->key = "";
            e->size = i;
            reply->push_back(e);
        }
    }
};

void BM_JoinResources(benchmark::State& state) {
    Lists lists;
    for (auto _ : state) benchmark::DoNotOptimize(AppSession::JoinResources(lists.assets, lists.reply));
}
BENCHMARK(BM_JoinResources)->Unit(benchmark::kMicrosecond);

void BM_PlainHashJoin(benchmark::State& state) {
    Lists lists;
    for (auto _ : state) {
        // Built anew in each pass, because making the index is part of the cost of a join.
        std::unordered_map<std::string, const ResourceEntry*> index;
        // The index holds bare pointers, which stay valid because the lists own the entries for
        // the whole run. If a hash came twice, emplace would keep the first entry.
        for (const auto& e : *lists.reply) index.emplace(*e->hash, e.get());
        std::vector<ResourceFile> out;
        // The result comes out in path order, and a path whose hash is not in the index is left
        // out.
        for (const auto& [path, hash] : lists.assets)
            if (auto it = index.find(hash); it != index.end())
                out.push_back({path, hash, *it->second->url, *it->second->key, it->second->size});
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_PlainHashJoin)->Unit(benchmark::kMicrosecond);

// A menu that shows nothing, to give the controller a UI without a screen. The callbacks passed to
// it are dropped and never called, so nothing may wait for one of them.
struct QuietMenu : MenuController {
    void SetRubyHeaderVisible(bool) override {}
    void SetTicketHeaderVisible(bool) override {}
    void SetOnRestartGame(Action) override {}
    void SetButtonsVisible(bool) override {}
    void SetMenuVisible(bool) override {}
    void SetBackHandler(std::function<bool()>) override {}
    void ShowEpisodeBonus(int, int, Action) override {}
    void ShowReview(Action) override {}
    // The only method with an answer: it says yes whatever it is asked.
    bool CheckRequiredAssets(int, int, int, const std::optional<std::string>&) override { return true; }
    void ShowConfirm(const std::optional<std::string>&, const std::string&, std::function<void(bool)>) override {}
    void OpenDramaList() override {}
    void ShowSeasonSelection(bool) override {}
};

// A session logged in to the development server with the drama's products loaded.
struct LoggedIn {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "quillora-bench-session";
    // Declared before the server and the session, so the loop is destroyed after both.
    Host::TestLoop loop;
    std::unique_ptr<Quillora::DevServer::DevServer> dev;
    std::unique_ptr<AppSession> session;

    // Runs frames until a callback sets the flag. The flag is taken by reference, since a copy
    // would never change. After 20000 frames, at least two seconds of sleeping, it gives up
    // without a word, and the price check in BM_GetChoicePrice is what notices a login that did
    // not work.
    void Until(const bool& done) {
        for (int i = 0; i < 20000 && !done; ++i) {
            loop.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    LoggedIn() {
        // Clears what an earlier run left, so that each session starts with an empty data folder
        // and fresh content.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "content");
        setenv(Host::Storage::DataDirVariable, (dir / "data").c_str(), 1);
        // Must follow the setenv, so that the paths are worked out from the new folder.
        Host::Storage::ResetPaths();
        Quillora::Player::RegisterStoryRecords();
        Quillora::Player::Drama::DramaData drama;
        auto e = std::make_shared<Quillora::Player::Drama::DramaData::Episode>();
        e->chapters.push_back(std::make_shared<Quillora::Player::Drama::DramaData::Chapter>());
        drama.episodes.push_back(e);
        auto bytes = *Quillora::Player::BinarySerializer::Serialize(drama);
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the server is created on the folder.
        std::ofstream(dir / "content/drama.bin", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                          static_cast<std::streamsize>(bytes.size()));
        Quillora::DevServer::DevServer::Settings ds;
        ds.contentFolder = (dir / "content").string();
        ds.passwordIterations = 1000;
        ds.clientId = SessionSettings::ClientId;
        dev = std::make_unique<Quillora::DevServer::DevServer>(ds);
        SessionSettings settings;
        // The address is known only once the server exists, so the session's settings are filled
        // in after it. The client secret comes from the server's own settings, which keeps both
        // sides in agreement.
        settings.apiUrl = dev->BaseUrl() + "/api";
        settings.tokenUrl = dev->BaseUrl() + "/token";
        settings.clientSecret = ds.clientSecret;
        session = std::make_unique<AppSession>("com.quillora.sample", "bench", "bench", nullptr, settings);
        bool done = false;
        // Success and failure both set the flag, so a refused request ends the wait at once
        // instead of running to the limit.
        session->DownloadLanguageList([&](auto) { done = true; }, [&](auto) { done = true; });
        Until(done);
        // Cleared before each request; left true, it would make the next Until return without
        // running a frame.
        done = false;
        session->SetLanguage("English", [&] { done = true; }, [&](auto) { done = true; });
        Until(done);
        done = false;
        session->Login("", "com.quillora.sample", std::nullopt, [&](auto, auto, auto, auto) { done = true; },
                       [&](auto) { done = true; });
        Until(done);
        done = false;
        session->LoadGameProgress(std::nullopt, [&](auto) { done = true; }, [&](auto) { done = true; });
        Until(done);
    }
    ~LoggedIn() {
        // The order matters: the session goes first, then the idle connections it may have left
        // open, and the server they lead to last. Destroying the members by default would not
        // close the connections in between.
        session.reset();
        Host::WebRequest::CloseIdleConnections();
        dev.reset();
    }
};

// The in-game UI asks for the price of every choice it adds: a priced product, found and shown.
void BM_GetChoicePrice(benchmark::State& state) {
    // Declared before the controller, which is given a bare pointer to the session, so the session
    // outlives it.
    LoggedIn logged;
    PlayController controller(nullptr, PlayUI{});
    PlayController::Context c;
    c.client = logged.session.get();
    c.ui = std::make_shared<QuietMenu>();
    controller.Init(std::move(c));
    auto host = controller.Callbacks();
    // Made once, so that building the string is not counted as part of a lookup.
    std::string id = "premium.route";
    // Proves that the product was loaded before anything is measured; without it, a failed login
    // would be timed as a very quick lookup.
    if (host->GetChoicePrice(id) != 35) state.SkipWithError("the products did not load");
    Bench::AllocationScope scope;
    for (auto _ : state) benchmark::DoNotOptimize(host->GetChoicePrice(id));
    state.counters["allocs/iter"] = scope.PerIteration(state.iterations());
}
BENCHMARK(BM_GetChoicePrice);

} // namespace
