// Endpoint records next to hand-written msgpack-cxx of the same tree, in the same run: decoding a
// 10 000-file resource list and a 5 000-text language table, and encoding a 10 000-hash resource
// list request.
#include <benchmark/benchmark.h>
#include <msgpack.hpp>

#include <cstring>

#include "server/ServerApi.h"

namespace {

using namespace Quillora::Server;

using Packer = msgpack::packer<msgpack::sbuffer>;
// The same bytes into a byte vector, as the record codec gives them.
struct VectorOut {
    std::vector<std::uint8_t> bytes;
    // The interface msgpack::packer expects of its stream. The old size is kept as an offset, not
    // a pointer, because resize may move the storage.
    void write(const char* p, std::size_t n) {
        std::size_t at = bytes.size();
        bytes.resize(at + n);
        std::memcpy(bytes.data() + at, p, n);
    }
};

// A msgpack string is a length header followed by its bytes. pack_str writes only the header, so
// the body must follow at once with the same length, or the rest of the message is misread.
template <class P>
void Str(P& p, std::string_view s) {
    p.pack_str(static_cast<std::uint32_t>(s.size()));
    p.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
}
// Nil becomes an empty optional, while a zero-length string stays a present, empty text. The
// object must be one of these two, since via.str is read without a type check. The bytes are
// copied, so the result outlives the unpacked tree.
ApiText TextOf(const msgpack::object& o) {
    if (o.type == msgpack::type::NIL) return std::nullopt;
    return std::string(o.via.str.ptr, o.via.str.size);
}

// Builds the input of both resource decoders once, outside their timed loops. The second and
// fourth fields hold no text and an empty text, so the two cases TextOf tells apart both occur in
// each entry.
std::vector<std::uint8_t> ResourcesReply() {
    auto reply = std::make_shared<ResourcesListApi::Response>();
    reply->resources.emplace();
    for (int i = 0; i < 10000; ++i) {
        auto e = std::make_shared<ResourceEntry>();
        // Seven digits and 26 fixed characters make a 33-character hash, different for each i.
        std::string hash = std::to_string(1000000 + i) + "0123456789abcdef0123456789";
        *e = {"https://cdn.example/files/" + hash, std::nullopt, hash, "", i % 900};
        reply->resources->push_back(e);
    }
    return ServerApi::EncodeRequest(reply);
}

std::vector<std::uint8_t> TextsReply() {
    // The reply nests a bundle inside the response, and the list of entries inside the bundle;
    // DecodeTextsByHand walks the same levels.
    auto reply = std::make_shared<I18nApi::Response>();
    reply->texts = std::make_shared<TextBundle>();
    reply->texts->language_id = 1;
    reply->texts->version = "3";
    reply->texts->i18n.emplace();
    for (int i = 0; i < 5000; ++i) {
        auto e = std::make_shared<TextEntry>();
        *e = {"KEY_" + std::to_string(i), "The text of line " + std::to_string(i) + ", as the table holds it."};
        reply->texts->i18n->push_back(e);
    }
    return ServerApi::EncodeRequest(reply);
}

// Decoding and freeing the reply both fall inside the timed loop, as they do in the version by
// hand.
void DecodeResources(benchmark::State& state) {
    auto bytes = ResourcesReply();
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(ServerApi::DecodeResponse<ResourcesListApi::Response>(bytes, error));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
void DecodeResourcesByHand(benchmark::State& state) {
    auto bytes = ResourcesReply();
    for (auto _ : state) {
        // The handle owns the memory of the object tree. The list and entry references below point
        // into it, so it must live until the last field is copied.
        auto handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Takes the first value of the outer map without comparing its key, which relies on the
        // resource list being the first pair of the reply.
        const auto& list = handle.get().via.map.ptr[0].val.via.array;
        auto reply = std::make_shared<ResourcesListApi::Response>();
        reply->resources.emplace();
        // The array header gives the count up front, so the vector allocates once instead of
        // growing through 10000 entries.
        reply->resources->reserve(list.size);
        for (std::uint32_t i = 0; i < list.size; ++i) {
            // An entry is an array, so its fields are known by position alone: indexes 0 to 4 must
            // follow the member order of ResourceEntry.
            const auto& a = list.ptr[i].via.array;
            auto e = std::make_shared<ResourceEntry>();
            *e = {TextOf(a.ptr[0]), TextOf(a.ptr[1]), TextOf(a.ptr[2]), TextOf(a.ptr[3]), a.ptr[4].as<std::int32_t>()};
            reply->resources->push_back(std::move(e));
        }
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void DecodeTexts(benchmark::State& state) {
    auto bytes = TextsReply();
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(ServerApi::DecodeResponse<I18nApi::Response>(bytes, error));
    }
}
void DecodeTextsByHand(benchmark::State& state) {
    auto bytes = TextsReply();
    for (auto _ : state) {
        auto handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // The first value of the outer map is the bundle, itself a map, whose pairs are then
        // matched by key in whatever order they come.
        const auto& bundle = handle.get().via.map.ptr[0].val.via.map;
        auto reply = std::make_shared<I18nApi::Response>();
        reply->texts = std::make_shared<TextBundle>();
        for (std::uint32_t k = 0; k < bundle.size; ++k) {
            // A view into the handle's memory, so comparing keys copies nothing. A key that
            // matches no branch is passed over.
            std::string_view key(bundle.ptr[k].key.via.str.ptr, bundle.ptr[k].key.via.str.size);
            const auto& v = bundle.ptr[k].val;
            if (key == "language_id") reply->texts->language_id = v.as<std::int32_t>();
            else if (key == "version") reply->texts->version = TextOf(v);
            else if (key == "i18n") {
                reply->texts->i18n.emplace();
                reply->texts->i18n->reserve(v.via.array.size);
                for (std::uint32_t i = 0; i < v.via.array.size; ++i) {
                    const auto& a = v.via.array.ptr[i].via.array;
                    auto e = std::make_shared<TextEntry>();
                    *e = {TextOf(a.ptr[0]), TextOf(a.ptr[1])};
                    reply->texts->i18n->push_back(std::move(e));
                }
            }
        }
        benchmark::DoNotOptimize(reply);
    }
}

// The command is filled through its setters, and both hand encoders then read it back through
// request->command, so all three encoders start from the same values.
std::shared_ptr<ResourcesListApi::Request> HashRequest() {
    auto request = std::make_shared<ResourcesListApi::Request>();
    request->SetDramaId(1);
    request->SetPackageName("com.example.app");
    std::vector<ApiText> hashes;
    for (int i = 0; i < 10000; ++i) hashes.emplace_back(std::to_string(1000000 + i) + "0123456789abcdef0123456789");
    request->SetHashList(std::move(hashes));
    return request;
}

void EncodeHashes(benchmark::State& state) {
    auto request = HashRequest();
    for (auto _ : state) benchmark::DoNotOptimize(ServerApi::EncodeRequest(request));
}
void EncodeHashesByHand(benchmark::State& state) {
    auto request = HashRequest();
    for (auto _ : state) {
        // A new buffer for each iteration, so its growth is part of the measured time.
        msgpack::sbuffer out;
        Packer p(out);
        const auto& c = *request->command;
        // An array of one element wraps the command map. The headers promise their counts:
        // pack_map(4) needs exactly the four pairs below, so adding a field means raising it.
        p.pack_array(1);
        p.pack_map(4);
        Str(p, "id"), Str(p, *c.id);
        Str(p, "drama_id"), p.pack_int32(c.drama_id);
        Str(p, "package_name"), Str(p, *c.package_name);
        // The count is written before the items, so the loop must pack one string for each hash.
        // Each optional is dereferenced and must hold a text, as those from HashRequest do.
        Str(p, "hash_list"), p.pack_array(static_cast<std::uint32_t>(c.hash_list->size()));
        for (const auto& h : *c.hash_list) Str(p, *h);
        benchmark::DoNotOptimize(out);
    }
}

BENCHMARK(DecodeResources);
BENCHMARK(DecodeResourcesByHand);
BENCHMARK(DecodeTexts);
BENCHMARK(DecodeTextsByHand);
// Packs the same tree as EncodeHashesByHand but into VectorOut, so the gap between the two is the
// cost of the output buffer rather than of the packing.
void EncodeHashesByHandIntoAVector(benchmark::State& state) {
    auto request = HashRequest();
    for (auto _ : state) {
        VectorOut out;
        msgpack::packer<VectorOut> p(out);
        const auto& c = *request->command;
        p.pack_array(1);
        p.pack_map(4);
        Str(p, "id"), Str(p, *c.id);
        Str(p, "drama_id"), p.pack_int32(c.drama_id);
        Str(p, "package_name"), Str(p, *c.package_name);
        Str(p, "hash_list"), p.pack_array(static_cast<std::uint32_t>(c.hash_list->size()));
        for (const auto& h : *c.hash_list) Str(p, *h);
        benchmark::DoNotOptimize(out.bytes);
    }
}

BENCHMARK(EncodeHashes);
BENCHMARK(EncodeHashesByHandIntoAVector);
BENCHMARK(EncodeHashesByHand);

} // namespace
