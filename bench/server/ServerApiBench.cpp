// The record codec next to hand-written msgpack-cxx packing and unpacking of the same tree into
// the same structs (10 000 five-int arrays and 5 000 text pairs), in the same run; skipping a
// 1 MB section the record does not know, counting heap allocations; and a status call over
// loopback next to a bare web request POST of the same bytes.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <msgpack.hpp>

#include <thread>

#include "host/core/TestLoop.h"
#include "host/net/WebRequest.h"
#include "server/ApiFormatterRegistry.h"
#include "server/ServerApi.h"
#include "support/AllocationCounter.h"

namespace Quillora::Server {

// Rows travel as arrays without names, so the order of the members in the macro below is the order
// on the wire. HandPack and HandUnpack repeat it by hand and must change with it.
struct BenchRow {
    std::int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
};
QUILLORA_API_ARRAY(BenchRow, &BenchRow::a, &BenchRow::b, &BenchRow::c, &BenchRow::d, &BenchRow::e)
struct BenchPair {
    ApiText key, text;
};
QUILLORA_API_ARRAY(BenchPair, &BenchPair::key, &BenchPair::text)
struct BenchTree {
    ApiList<std::shared_ptr<BenchRow>> rows;
    ApiList<std::shared_ptr<BenchPair>> pairs;
};
// These key names are repeated as literals in HandPack and HandUnpack; the three must agree for
// both codecs to handle the same tree.
QUILLORA_API_MAP(BenchTree, ApiKey("rows", &BenchTree::rows), ApiKey("pairs", &BenchTree::pairs))

} // namespace Quillora::Server

namespace {

using namespace Quillora::Server;

// The row values vary in size so the integer paths are mixed. For i = 200 the row is 200, -200,
// 60000, 7, 72, which HandPack writes in 2, 3, 3, 1 and 1 bytes after a one-byte array header: 11
// bytes.
std::shared_ptr<BenchTree> MakeTree() {
    auto tree = std::make_shared<BenchTree>();
    // The list is optional, so it must be created before anything is pushed through it.
    tree->rows.emplace();
    for (int i = 0; i < 10000; ++i) {
        auto row = std::make_shared<BenchRow>();
        *row = {i, -i, i * 300, 7, i % 128};
        tree->rows->push_back(row);
    }
    tree->pairs.emplace();
    for (int i = 0; i < 5000; ++i) {
        auto pair = std::make_shared<BenchPair>();
        pair->key = "KEY_" + std::to_string(i);
        pair->text = "The text of line " + std::to_string(i) + ", as the language table holds it.";
        tree->pairs->push_back(pair);
    }
    return tree;
}

// Needed before the first Serialize or Deserialize of BenchTree. The benchmarks by hand skip it
// because they never reach the codec.
void Setup() {
    ServerApi::EnsureResolver();
    ApiFormatterRegistry::Register<BenchTree>();
}

// ---- Hand-written msgpack-cxx ----

struct Buffer {
    // Only a reference: the vector must outlive the packer, and bytes are appended to whatever it
    // already holds.
    std::vector<std::uint8_t>& out;
    void write(const char* p, std::size_t n) { out.insert(out.end(), p, p + n); }
};

// Expects both lists, and each pair's key and text, to be present, as MakeTree leaves them; the
// optionals are dereferenced unchecked. The length given to pack_str must match the literal after
// it, 4 for "rows" and 5 for "pairs".
void HandPack(const BenchTree& tree, std::vector<std::uint8_t>& out) {
    Buffer buffer{out};
    msgpack::packer<Buffer> pk(buffer);
    pk.pack_map(2);
    pk.pack_str(4);
    pk.pack_str_body("rows", 4);
    pk.pack_array(static_cast<std::uint32_t>(tree.rows->size()));
    for (const auto& r : *tree.rows) {
        pk.pack_array(5);
        pk.pack_int32(r->a);
        pk.pack_int32(r->b);
        pk.pack_int32(r->c);
        pk.pack_int32(r->d);
        pk.pack_int32(r->e);
    }
    pk.pack_str(5);
    pk.pack_str_body("pairs", 5);
    pk.pack_array(static_cast<std::uint32_t>(tree.pairs->size()));
    for (const auto& p : *tree.pairs) {
        pk.pack_array(2);
        pk.pack_str(static_cast<std::uint32_t>(p->key->size()));
        pk.pack_str_body(p->key->data(), static_cast<std::uint32_t>(p->key->size()));
        pk.pack_str(static_cast<std::uint32_t>(p->text->size()));
        pk.pack_str_body(p->text->data(), static_cast<std::uint32_t>(p->text->size()));
    }
}

// Unpacks in two steps: msgpack builds its own object tree in memory owned by the handle, then the
// values are copied into the structs. Nothing returned points into the handle, which is freed on
// return.
std::shared_ptr<BenchTree> HandUnpack(const std::vector<std::uint8_t>& bytes) {
    msgpack::object_handle handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const msgpack::object& root = handle.get();
    auto tree = std::make_shared<BenchTree>();
    for (std::uint32_t i = 0; i < root.via.map.size; ++i) {
        const auto& kv = root.via.map.ptr[i];
        std::string_view key(kv.key.via.str.ptr, kv.key.via.str.size);
        // Bound before the key is known, but read only in the two branches whose values are
        // arrays.
        const auto& list = kv.val.via.array;
        if (key == "rows") {
            tree->rows.emplace();
            tree->rows->reserve(list.size);
            for (std::uint32_t j = 0; j < list.size; ++j) {
                const auto& e = list.ptr[j].via.array;
                auto row = std::make_shared<BenchRow>();
                // as throws msgpack::type_error if the value is not an integer that fits, so this
                // conversion is checked, unlike the direct via reads around it.
                row->a = e.ptr[0].as<std::int32_t>();
                row->b = e.ptr[1].as<std::int32_t>();
                row->c = e.ptr[2].as<std::int32_t>();
                row->d = e.ptr[3].as<std::int32_t>();
                row->e = e.ptr[4].as<std::int32_t>();
                tree->rows->push_back(std::move(row));
            }
        } else if (key == "pairs") {
            tree->pairs.emplace();
            tree->pairs->reserve(list.size);
            for (std::uint32_t j = 0; j < list.size; ++j) {
                const auto& e = list.ptr[j].via.array;
                auto pair = std::make_shared<BenchPair>();
                // Builds the string in place inside the optional from pointer and length, with no
                // temporary.
                pair->key.emplace(e.ptr[0].via.str.ptr, e.ptr[0].via.str.size);
                pair->text.emplace(e.ptr[1].via.str.ptr, e.ptr[1].via.str.size);
                tree->pairs->push_back(std::move(pair));
            }
        }
    }
    return tree;
}

void BM_EncodeTree(benchmark::State& state) {
    Setup();
    auto tree = MakeTree();
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        // clear keeps the capacity, so after the first iteration the buffer no longer has to grow
        // and the time is that of encoding. BM_EncodeTreeByHand does the same.
        out.clear();
        ApiSerializer::Serialize<BenchTree>(out, tree);
        benchmark::DoNotOptimize(out.data());
    }
    // Each iteration encodes the same tree, so the size of the last output stands for them all.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_EncodeTree)->Unit(benchmark::kMillisecond);

void BM_EncodeTreeByHand(benchmark::State& state) {
    auto tree = MakeTree();
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        out.clear();
        HandPack(*tree, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_EncodeTreeByHand)->Unit(benchmark::kMillisecond);

void BM_DecodeTree(benchmark::State& state) {
    Setup();
    std::vector<std::uint8_t> bytes;
    // The codec encodes its own input here, while BM_DecodeTreeByHand reads what HandPack wrote.
    ApiSerializer::Serialize<BenchTree>(bytes, MakeTree());
    for (auto _ : state) {
        // The tree is local to the loop body, so freeing it is timed too, for both decoders.
        auto tree = ApiSerializer::Deserialize<BenchTree>(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeTree)->Unit(benchmark::kMillisecond);

void BM_DecodeTreeByHand(benchmark::State& state) {
    std::vector<std::uint8_t> bytes;
    HandPack(*MakeTree(), bytes);
    for (auto _ : state) {
        auto tree = HandUnpack(bytes);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeTreeByHand)->Unit(benchmark::kMillisecond);

// A status reply with a 1 MB section under a key it does not know, nested a few levels deep.
std::vector<std::uint8_t> ReplyWithUnknownSection() {
    // The writer and the later Serialize call both append to this one vector, which makes them a
    // single message.
    std::vector<std::uint8_t> bytes;
    ApiWriter w(bytes);
    // Promises two pairs: the large section and the status after it. With the section first, a
    // decoder has to get past it to reach the key it wants.
    w.MapHeader(2);
    w.String("999999");
    w.ArrayHeader(1024);
    // Each element holds a 1000-character string and a few small values, so 1024 of them come to
    // about 1 MB. The nested map and array make Skip follow the structure instead of jumping over
    // one long string.
    for (int i = 0; i < 1024; ++i) {
        w.MapHeader(2);
        w.String("blob");
        w.String(std::string(1000, 'x'));
        w.String("n");
        w.ArrayHeader(3);
        w.Int(i);
        w.Bool(true);
        w.Nil();
    }
    w.String("050001");
    auto status = std::make_shared<UserStatus>();
    ServerApi::EnsureResolver();
    ApiSerializer::Serialize<UserStatus>(bytes, status);
    return bytes;
}

void BM_SkipUnknownSection(benchmark::State& state) {
    auto bytes = ReplyWithUnknownSection();
    // Opened after the reply is built, so the allocations made to build it are not counted.
    Bench::AllocationScope scope;
    for (auto _ : state) {
        ApiReader reader(bytes.data(), bytes.size(), 0);
        // Reading the map header and the first key leaves the reader at the start of the section,
        // which is the value Skip then passes over.
        reader.ReadMapHeader();
        reader.ReadStringBytes();
        reader.Skip(); // the whole megabyte
        benchmark::DoNotOptimize(reader.Position());
    }
    state.counters["allocs/iter"] = scope.PerIteration(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SkipUnknownSection)->Unit(benchmark::kMicrosecond);

// The whole reply decoded: only the status record's own allocations, whatever the section holds.
void BM_DecodeReplyWithUnknownSection(benchmark::State& state) {
    // This call has also run EnsureResolver, so the Deserialize below needs no setup of its own.
    auto bytes = ReplyWithUnknownSection();
    Bench::AllocationScope scope;
    for (auto _ : state) {
        auto reply = ApiSerializer::Deserialize<UserStatusApi::Response>(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(reply);
    }
    state.counters["allocs/iter"] = scope.PerIteration(state.iterations());
}
BENCHMARK(BM_DecodeReplyWithUnknownSection)->Unit(benchmark::kMicrosecond);

// ---- Loopback round trip ----

class Loopback {
public:
    // Prepares the reply once, then binds and starts the server. The constructor returns only when
    // the server is running, so the first request cannot arrive too early.
    Loopback() {
        std::vector<std::uint8_t> reply;
        auto response = std::make_shared<UserStatusApi::Response>();
        response->userStatus = std::make_shared<UserStatus>();
        response->userStatus->ruby = 12;
        ServerApi::EnsureResolver();
        ApiSerializer::Serialize<UserStatusApi::Response>(reply, response);
        std::string body(reply.begin(), reply.end());
        // The handler captures its own copy of the body, because the local one is gone once the
        // constructor returns while requests are still to come.
        server.Post("/api", [body](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Status", "1");
            res.set_content(body, "application/x-msgpack");
        });
        server.Post("/token", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"token_type":"Bearer","expires_in":3600,"access_token":"t","refresh_token":null})",
                            "application/json");
        });
        // Turns off Nagle's algorithm, so small replies leave at once and its delay does not enter
        // the measured round trip.
        server.set_tcp_nodelay(true);
        // The system picks a free port. Binding here, before the thread starts, means the port is
        // known by the time Url is used.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The order matters. Idle client connections are closed first so the server is not left
    // waiting on them, stop makes listen_after_bind return, and only then can join finish. A
    // thread still joinable at its destruction would end the program.
    ~Loopback() {
        Host::WebRequest::CloseIdleConnections();
        server.stop();
        thread.join();
    }
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

void BM_GetUserStatusLoopback(benchmark::State& state) {
    // Declared first and so destroyed last, after the client and the loop that use it.
    Loopback server;
    Host::TestLoop loop;
    ServerApi api("pkg", server.Url("/api"), server.Url("/token"), "c", "s", "u", "p", "1.0", nullptr,
                  ServerApi::AppVariant::Variant0);
    for (auto _ : state) {
        // Success and failure both set the flag, so the wait ends either way. The callbacks hold
        // it by reference, and the loop below keeps it alive until one has run.
        bool done = false;
        api.GetUserStatus([&](auto) { done = true; }, [&](std::string) { done = true; });
        while (!done) loop.Step();
    }
}
BENCHMARK(BM_GetUserStatusLoopback)->Unit(benchmark::kMicrosecond);

void BM_BarePostLoopback(benchmark::State& state) {
    Loopback server;
    Host::TestLoop loop;
    // Encoded once outside the loop, so the record codec adds nothing to the time of the bare
    // request.
    std::vector<std::uint8_t> body = ServerApi::EncodeRequest(std::make_shared<UserStatusApi::Request>());
    for (auto _ : state) {
        // The request stays in a local variable until its callback has run. Stepping the loop is
        // what lets the callback arrive, as in the status call above.
        auto request = Host::WebRequest::Post(server.Url("/api"), body, "application/x-msgpack");
        request->SetRequestHeader("Accept", "application/json");
        request->SetRequestHeader("Authorization", "Bearer t");
        bool done = false;
        request->Send([&](Host::WebRequest&) { done = true; });
        while (!done) loop.Step();
    }
}
BENCHMARK(BM_BarePostLoopback)->Unit(benchmark::kMicrosecond);

} // namespace
