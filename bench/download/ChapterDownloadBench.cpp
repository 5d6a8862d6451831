// A chapter of 30 files (64 KB to 16 MB) downloaded from loopback into an empty cache, with the
// frame loop run unpaced, against a bare libcurl easy loop that fetches the same files and does
// the same MD5 check and crash-safe write per file.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

#include "download/RemoteDataProvider.h"
#include "host/core/Loop.h"
#include "host/net/WebRequest.h"
#include "host/storage/Storage.h"

namespace {

namespace fs = std::filesystem;
using Quillora::Player::ByteArray;
using Quillora::Player::RemoteDataProvider;

// Fills a text with pseudo-random bytes that are the same for the same seed. The + 1 matters for
// seed 0: a state of zero would stay zero through every shift and xor, and the whole file would be
// zero bytes.
std::string Noise(std::size_t size, std::uint64_t seed) {
    std::string text(size, '\0');
    std::uint64_t state = seed * 0x9e3779b97f4a7c15ull + 1;
    for (std::size_t i = 0; i < size; i += 8) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        // The last step copies only the bytes that are left when the size is not a multiple of
        // eight.
        std::memcpy(text.data() + i, &state, std::min<std::size_t>(8, size - i));
    }
    return text;
}

// A loopback server with the 30 files and the entries that describe them. The bodies are complete
// before the server thread starts and do not change afterwards, so the handlers read them without
// a lock.
struct Chapter {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::vector<std::string> bodies;
    std::vector<RemoteDataProvider::Entry> entries;
    std::size_t totalBytes = 0;

    Chapter() {
        for (int i = 0; i < 30; ++i) {
            // Sizes grow by a constant factor of about 1.21, from 65 536 bytes at i = 0 to 16 MiB
            // at i = 29, roughly 92 MiB in all.
            auto size = static_cast<std::size_t>(64.0 * 1024 * std::pow(256.0, i / 29.0));
            bodies.push_back(Noise(size, static_cast<std::uint64_t>(i)));
            totalBytes += size;
        }
        server.Get(R"(/f(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
            const std::string& body = bodies.at(std::stoul(request.matches[1]));
            // Sends straight from the stored body instead of copying it into the response. The
            // reference stays valid because the bodies outlive the server's thread.
            response.set_content_provider(body.size(), "application/octet-stream",
                                          [&body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                              // Hands over at most 1 MiB per call; the library
                                              // calls again with a higher offset until everything
                                              // is sent.
                                              return sink.write(body.data() + offset, std::min<std::size_t>(length, 1 << 20));
                                          });
        });
        server.set_tcp_nodelay(true);
        port = server.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until the server is stopped, so it needs a thread of its own.
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A second loop, because the addresses need the port, which is known only after the bind.
        for (int i = 0; i < 30; ++i) {
            std::string url = "http://127.0.0.1:" + std::to_string(port) + "/f" + std::to_string(i);
            auto hash = RemoteDataProvider::Md5Hex(std::span<const std::uint8_t>(
                reinterpret_cast<const std::uint8_t*>(bodies[i].data()), bodies[i].size()));
            // The size is given in whole KiB: 64 for the first file, 16384 for the last.
            entries.push_back({"chapter/f" + std::to_string(i), hash, url, "", false,
                               static_cast<int>(bodies[i].size() / 1024)});
        }
    }
    ~Chapter() {
        // Idle connections are closed first, so that the server's workers are not left waiting on
        // them. Then stop makes listen_after_bind return, and the join must come before the
        // members go, as destroying a running thread object ends the program.
        Host::WebRequest::CloseIdleConnections();
        server.stop();
        thread.join();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : entries) names.push_back(e.name);
        return names;
    }
};

// Built at first use and shared by both benchmarks, so they fetch the same files and the noise is
// made and hashed once.
Chapter& TheChapter() {
    static Chapter chapter;
    return chapter;
}

// Removes the folder and does not make it again; that is left to the code that writes into it.
std::string EmptyCache(const char* name) {
    std::string folder = (fs::temp_directory_path() / name).string();
    fs::remove_all(folder);
    return folder;
}

void BM_ChapterDownload(benchmark::State& state) {
    Chapter& chapter = TheChapter();
    // Replaces the probe for the whole process, so the real free space of the disk plays no part.
    RemoteDataProvider::SetFreeSpaceProbe([](const std::string&) { return -1; });
    for (auto _ : state) {
        state.PauseTiming();
        std::string folder = EmptyCache("quillora-bench-chapter");
        // A new provider on a removed folder for each pass, made while the clock is paused, so no
        // file is already cached.
        auto provider = std::make_shared<RemoteDataProvider>(chapter.entries, true, folder, std::nullopt);
        state.ResumeTiming();
        bool finished = false;
        int size = 0, total = -1;
        // The callback writes to locals by reference. They live long enough because the frame loop
        // below does not end before the download reports that it has finished.
        provider->Download(chapter.Names(), [&](int s, int t, bool, bool f) {
            size = s, total = t, finished = f;
        }, 0);
        while (!finished) Host::Loop::RunFrame(0.0f);
        if (size != total) state.SkipWithError("a file failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(chapter.totalBytes));
}
// Real time is used because much of the work is waiting or done on other threads, which the CPU
// time of this thread would miss.
BENCHMARK(BM_ChapterDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Called by libcurl for each piece received, with the body set as CURLOPT_WRITEDATA. It must
// return the full number of bytes, as any other number makes the transfer fail.
std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<ByteArray*>(user);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}

void BM_BareCurlLoop(benchmark::State& state) {
    Chapter& chapter = TheChapter();
    // One handle serves all files, which lets libcurl keep its connection open from one to the
    // next.
    CURL* easy = curl_easy_init();
    for (auto _ : state) {
        state.PauseTiming();
        std::string folder = EmptyCache("quillora-bench-curl");
        state.ResumeTiming();
        for (const auto& entry : chapter.entries) {
            ByteArray body;
            curl_easy_setopt(easy, CURLOPT_URL, entry.url.c_str());
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
            // The order keeps bad data out of the folder: the hash is checked only after a
            // complete transfer, and the file is written only if the hash matches.
            if (curl_easy_perform(easy) != CURLE_OK || RemoteDataProvider::Md5Hex(body) != entry.hash ||
                !Host::Storage::ReplaceFile(folder + "/" + entry.hash, body)) {
                state.SkipWithError("a file failed");
                break;
            }
        }
    }
    curl_easy_cleanup(easy);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(chapter.totalBytes));
}
BENCHMARK(BM_BareCurlLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
