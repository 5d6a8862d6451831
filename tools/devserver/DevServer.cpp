/*
 * Runs a small HTTP server on the loopback interface that plays the back end of the game: logins,
 * a MessagePack command API and content downloads. The constructor lists the content files, fills
 * the store with products and texts, binds the port and only then starts the listening thread.
 * Token hands out a bearer token, Api checks it, decodes the body into commands and lets Answer
 * carry them all out inside one store transaction, and File serves content by its MD5. The store,
 * tokens, faults, call counts and clock offset are shared between requests and the public test
 * controls, and one mutex guards them. The file list, manifest index and port are fixed before the
 * thread starts, so they are read without that lock.
 */
#include "tools/devserver/DevServer.h"

#ifndef MSGPACK_NO_BOOST
#define MSGPACK_NO_BOOST
#endif
#include <httplib.h>
#include <msgpack.hpp>
#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "tools/devserver/DevStore.h"
#include "tools/devserver/DevTexts.h"
#include "tools/storykit/XmlText.h"

namespace Quillora::DevServer {

namespace fs = std::filesystem;

namespace {

constexpr const char* BodyType = "application/x-msgpack";
constexpr const char* DramaFile = "drama.bin";      // the drama data file a written manifest names
constexpr const char* ManifestFile = "manifest.xml"; // the content manifest the manifest entry names
constexpr const char* HashedFolder = "files";        // a built story's files, each named by its MD5
constexpr std::size_t MaxBody = 8 * 1024 * 1024;
// What one request may hold, so a hostile count costs nothing before it is refused.
const msgpack::unpack_limit Limits(/*array*/ 100000, /*map*/ 1000, /*str*/ 4 * 1024 * 1024, /*bin*/ 0, /*ext*/ 0,
                                   /*depth*/ 8);

// A command the server refuses (too few rubies, an unknown product): X-Status 2, nothing kept.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A request that is not what the API sends.
struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Packer = msgpack::packer<msgpack::sbuffer>;

// MessagePack writes a text as a length header followed by the raw bytes, so both calls must get
// the same size. An empty view gives a valid empty text, not nil.
void Str(Packer& p, std::string_view s) {
    p.pack_str(static_cast<std::uint32_t>(s.size()));
    p.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
}
// Keeps the difference between a NULL column and an empty one: no value becomes nil, an empty
// string stays a text of length 0.
void Text(Packer& p, const std::optional<std::string>& s) {
    if (s) Str(p, *s);
    else p.pack_nil();
}

// One command of a request: its code and its values by key.
struct Command {
    // Taken from the "id" value of the slot. Answer compares it with the known codes, and most
    // sections go back to the client under it.
    std::string code;
    // The pointers lead into the object tree owned by Decoded::handle, so a Command is usable only
    // while that handle lives. The transparent std::less<> lets find take a string_view without
    // building a string.
    std::map<std::string, const msgpack::object*, std::less<>> values;

    // An absent key and an explicit nil both give nullopt, so callers choose their own default
    // with value_or. Any other type that is not a text throws BadRequest, which Api turns into
    // X-Status 2 when it happens while answering.
    std::optional<std::string> TextOf(std::string_view key) const {
        auto it = values.find(key);
        if (it == values.end() || it->second->type == msgpack::type::NIL) return std::nullopt;
        if (it->second->type != msgpack::type::STR) throw BadRequest("\"" + std::string(key) + "\" is not a text");
        return std::string(it->second->via.str.ptr, it->second->via.str.size);
    }
    // A number sent as a decimal text (or, for "drama_id" of the resource list, an integer).
    std::int64_t NumberOf(std::string_view key) const {
        // Absent and nil both count as 0, and some commands rely on that: an absent "episode_id"
        // lists the products of all episodes, and an absent "product_num" is refused as a bad
        // count.
        auto it = values.find(key);
        if (it == values.end() || it->second->type == msgpack::type::NIL) return 0;
        const msgpack::object& o = *it->second;
        // Integers are clamped to the 32-bit range, while texts outside it are refused below: the
        // integer 3000000000 becomes 2147483647, but the text "3000000000" throws.
        if (o.type == msgpack::type::POSITIVE_INTEGER) return static_cast<std::int64_t>(std::min<std::uint64_t>(o.via.u64, INT32_MAX));
        if (o.type == msgpack::type::NEGATIVE_INTEGER) return std::max<std::int64_t>(o.via.i64, INT32_MIN);
        // The value cannot be absent or nil here, so TextOf either returns a text or throws for
        // another type; that is why the optional is dereferenced without a check.
        auto text = TextOf(key);
        std::int64_t value = 0;
        auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        // The whole text must be consumed: "12" gives 12, while "12a" stops before the "a" and is
        // refused. An empty text, a leading space or a leading plus sign is refused as well,
        // because from_chars accepts none of them.
        if (error != std::errc() || end != text->data() + text->size() || value < INT32_MIN || value > INT32_MAX)
            throw BadRequest("\"" + std::string(key) + "\" is not a number");
        return value;
    }
};

// The commands hold pointers into the handle, so the two travel together. Moving a Decoded is
// fine, since the tree stays where it is on the heap.
struct Decoded {
    msgpack::object_handle handle; // owns what the commands point into
    std::vector<Command> commands;
};

// Turns a request body into commands, keeping their order. The body must be exactly one
// MessagePack array whose slots are maps with text keys and a text "id"; every other shape throws
// BadRequest before any command has run.
Decoded Decode(const std::string& body) {
    Decoded out;
    std::size_t offset = 0;
    try {
        // Without a reference function the unpacker copies texts into the handle's own memory, so
        // the result does not depend on the body staying alive. The offset comes back as the
        // number of bytes consumed.
        out.handle = msgpack::unpack(body.data(), body.size(), offset, nullptr, nullptr, Limits);
    } catch (const std::exception& e) {
        throw BadRequest(std::string("not MessagePack within the limits: ") + e.what());
    }
    if (offset != body.size()) throw BadRequest("bytes after the request");
    const msgpack::object& root = out.handle.get();
    if (root.type != msgpack::type::ARRAY) throw BadRequest("the request is not an array");
    for (std::uint32_t i = 0; i < root.via.array.size; ++i) {
        const msgpack::object& slot = root.via.array.ptr[i];
        // An empty slot is allowed and simply skipped, so the number of commands can be smaller
        // than the array size.
        if (slot.type == msgpack::type::NIL) continue;
        if (slot.type != msgpack::type::MAP) throw BadRequest("a slot is not a map");
        Command c;
        for (std::uint32_t k = 0; k < slot.via.map.size; ++k) {
            const auto& kv = slot.via.map.ptr[k];
            if (kv.key.type != msgpack::type::STR) throw BadRequest("a key is not a text");
            std::string key(kv.key.via.str.ptr, kv.key.via.str.size);
            // emplace does not overwrite, so its false result reveals a repeated key. Refusing it
            // avoids an answer that depends on which of the two values was kept.
            if (!c.values.emplace(key, &kv.val).second) throw BadRequest("a key occurs twice");
        }
        auto id = c.TextOf("id");
        if (!id) throw BadRequest("a command without \"id\"");
        c.code = *id;
        out.commands.push_back(std::move(c));
    }
    return out;
}

// Two lower-case digits per byte, high half first: 0xa5 becomes "a5". The case matters, because
// the file route matches only 0-9 and a-f, and the names in a built content folder are compared
// with this output as plain text.
std::string Hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += Digits[bytes[i] >> 4];
        out += Digits[bytes[i] & 0xf];
    }
    return out;
}

// An MD5 digest has 16 bytes, so the result has 32 digits. The file route and the manifest readers
// depend on that length.
std::string Md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    return Hex(digest, size);
}

// Draws from OpenSSL's random generator, used for salts and tokens, and throws rather than return
// bytes that were not filled. The separate mt19937 in State serves only the minigame prize.
std::vector<std::uint8_t> RandomBytes(std::size_t n) {
    std::vector<std::uint8_t> out(n);
    if (RAND_bytes(out.data(), static_cast<int>(n)) != 1) throw std::runtime_error("no random bytes");
    return out;
}

// Derives 32 bytes with PBKDF2 over HMAC-SHA-256. The result depends on the iteration count, which
// is not stored with the account, so a database kept between runs needs the same
// passwordIterations or its existing logins stop matching.
std::vector<std::uint8_t> PasswordHash(const std::string& password, const std::vector<std::uint8_t>& salt, int iterations) {
    std::vector<std::uint8_t> out(32);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

// One downloadable file. Its hash is both the MD5 of its content and the last part of its URL; its
// path is relative to the content folder. With bytes set the content comes from memory, otherwise
// it is read from disk when needed.
struct ContentFile {
    std::string path; // relative, "/" separated
    std::string hash;
    std::int64_t size = 0;
    std::optional<std::string> bytes; // a file the server made itself, kept in memory
};

// The fixed shop of the devserver: packs and exchanges. Purchased products live in the store.
struct Pack {
    // The group is the currency that AddBalance credits: 2 for rubies, 3 for tickets.
    std::int32_t id, group;
    const char* title;
    std::int32_t amount, bonus;
};
// A purchase credits amount plus bonus, so pack 2 brings 300 + 30 = 330 rubies and pack 3 brings
// 10 + 1 = 11 tickets.
const Pack Packs[] = {{1, 2, "Ruby pouch", 50, 0}, {2, 2, "Ruby chest", 300, 30}, {3, 3, "Ticket bundle", 10, 1}};
struct Swap {
    // The account receives num of group and pays exNum of exGroup, with the group numbers of
    // AddBalance.
    std::int32_t assetId, group, num, exGroup, exNum;
    const char* title;
};
// Swap 1 gives 5 tickets for 10 rubies; swap 2 gives 100 points for 1 ticket.
const Swap Swaps[] = {{1, 3, 5, 2, 10, "Five tickets"}, {2, 4, 100, 3, 1, "A hundred points"}};

// Headers promise a body that never comes: the client sees the connection end.
void CloseConnection(httplib::Response& res) {
    // The provider returns false on its first call without writing any of the 64 declared bytes,
    // and httplib then gives up on the response and ends the connection.
    res.set_content_provider(64, BodyType, [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
}

} // namespace

// ---- State ----

struct DevServer::State {
    // Must stay declared before the store: members are initialised in declaration order, and the
    // store is opened with the database setting read from here.
    Settings settings;
    DevStore store;
    httplib::Server http;
    std::thread thread;
    // Set once in the constructor, after binding and before the thread starts. Base() builds URLs
    // from it, so no URL may be made earlier.
    int port = 0;
    std::mutex mutex; // one request at a time on the store, the tokens and the faults
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> tokens; // token -> account, expiry
    std::vector<Fault> faults;
    // Runs parallel to faults: entry i counts for fault i. AddFault and ClearFaults change both
    // vectors together, and TakeFault relies on their equal length.
    std::vector<int> faultSeen; // matching calls per fault
    // Seconds added to the system clock by AdvanceClock. Now() reads it, so once the server is
    // listening Now() may be called only with the mutex held.
    std::int64_t clockOffset = 0;
    // Atomic because Api raises it before taking the mutex and ApiCalls reads it without the lock.
    std::atomic<std::int64_t> apiCalls{0};
    std::map<std::string, std::int64_t> callsByCode; // under mutex
    // Atomic so that Token and Api can test it before they wait for the mutex. File does not look
    // at it, so downloads go on while the server is suspended.
    std::atomic<bool> suspended{false};
    // Filled by ScanContent and unchanged afterwards. File and the answers read it from request
    // threads, and manifestIndex is a position in it, so its order must not change later.
    std::vector<ContentFile> files;
    std::optional<std::size_t> manifestIndex; // the manifest among the files
    int episodes = 1;                         // episodes of the manifest, one server episode each
    std::mt19937 random{std::random_device{}()};

    explicit State(Settings s) : settings(std::move(s)), store(settings.database) {}

    // Unix time in seconds plus the test offset. Token expiry, daily bonuses and waiting times all
    // use it, so moving the clock moves them together.
    std::int64_t Now() const {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                   .count() +
               clockOffset;
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port); }

    void ScanContent();
    void SeedProducts();
    void SeedTexts();
    void UpdateTextVersions();
    void SeedStoryProducts();
    std::pair<int, int> WhereSold(const std::string& productKey);
    void Token(const httplib::Request& req, httplib::Response& res);
    void Api(const httplib::Request& req, httplib::Response& res);
    void File(const httplib::Request& req, httplib::Response& res);
    std::optional<Fault> TakeFault(const std::vector<std::string>& codes);
    std::string Answer(std::int64_t account, const std::vector<Command>& commands);

    // ---- Sections ----
    void PackStatus(Packer& p, std::int64_t account);
    void PackDrama(Packer& p);
    void PackSaves(Packer& p, std::int64_t account, std::int64_t drama, std::optional<std::int64_t> episode);
    void PackProducts(Packer& p, std::int64_t account, std::int64_t drama, std::int64_t episode);
    void PackLanguages(Packer& p);
    void PackShop(Packer& p);
    void PackExchanges(Packer& p);
    void AddBalance(std::int64_t account, std::int32_t group, std::int64_t amount);
};

// A file that cannot be opened reads as an empty string, without an error. The seeding below uses
// this: a content folder without texts or prices gives those readers empty input.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Episodes a manifest lists (at least one: the drama always has a first).
int CountEpisodes(const std::string& xml) {
    // Looks only at the character after the eight of "<episode", which keeps the enclosing
    // "<episodes>" out of the count: "<episodes><episode><episode>" gives 2.
    int count = 0;
    for (std::size_t at = xml.find("<episode"); at != std::string::npos; at = xml.find("<episode", at + 1)) {
        char next = at + 8 < xml.size() ? xml[at + 8] : 0;
        if (next == '>' || next == ' ' || next == '/' || next == '\n' || next == '\t') ++count;
    }
    return std::max(count, 1);
}

// Fills files and manifestIndex in one of two ways. A folder with both a hashed subfolder and a
// manifest is taken as a built story and checked strictly; any other folder is hashed file by file
// and may get a manifest made in memory. Without a folder the list stays empty and no manifest is
// offered.
void DevServer::State::ScanContent() {
    if (settings.contentFolder.empty()) return;
    fs::path root = settings.contentFolder, tree = root / HashedFolder;
    std::error_code ec;
    if (fs::is_directory(tree) && fs::is_regular_file(root / ManifestFile)) {
        // A built story's content tree: served as it stands, every file by the hash it is named by.
        std::string manifestHash = Md5Hex(ReadBytes(root / ManifestFile));
        // The error_code forms report a failure through ec instead of throwing. A failed open or
        // step ends the loop, and the check after it turns that into an exception naming the
        // folder.
        for (fs::directory_iterator it(tree, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            std::string name = it->path().filename().string(), bytes = ReadBytes(it->path());
            // Downloads are looked up by hash, so a file whose content no longer fits its name
            // stops the start here instead of being served under the wrong hash.
            if (Md5Hex(bytes) != name)
                throw std::runtime_error("the content file " + it->path().string() + " is not named by its MD5");
            files.push_back({std::string(HashedFolder) + "/" + name, name, static_cast<std::int64_t>(bytes.size()), std::nullopt});
        }
        if (ec) throw std::runtime_error("cannot list " + tree.string() + ": " + ec.message());
        // Sorting comes before the manifest search, because manifestIndex is a position and a
        // later sort would make it point to another file.
        std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.hash < b.hash; });
        // The manifest exists twice in a built story: readable in the root and again in the hashed
        // folder under its own MD5. The second copy is the one clients download, so it must be
        // present and identical.
        auto manifest = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.hash == manifestHash; });
        if (manifest == files.end())
            throw std::runtime_error("the manifest of " + root.string() + " is not under " + HashedFolder + "/");
        manifestIndex = static_cast<std::size_t>(manifest - files.begin());
        std::string xml = ReadBytes(root / ManifestFile);
        episodes = CountEpisodes(xml);
        // Every hash the manifest names must be there: a missing one would fail the player's download.
        for (std::size_t at = xml.find("hash=\""); at != std::string::npos; at = xml.find("hash=\"", at + 1)) {
            // Six characters are skipped for the attribute name, equals sign and quote, then the
            // 32 digits of an MD5 are taken.
            std::string hash = xml.substr(at + 6, 32);
            if (!std::any_of(files.begin(), files.end(), [&](const auto& f) { return f.hash == hash; }))
                throw std::runtime_error("the manifest of " + root.string() + " names " + hash + ", which is not under " +
                                         HashedFolder + "/");
        }
        return;
    }
    // A plain folder (test fixtures): every file by its MD5.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        // Only regular files are listed; the walk goes down into subfolders, and the stored path
        // is relative to the root with forward slashes on every platform.
        if (!it->is_regular_file()) continue;
        std::string bytes = ReadBytes(it->path());
        files.push_back({fs::relative(it->path(), root).generic_string(), Md5Hex(bytes),
                         static_cast<std::int64_t>(bytes.size()), std::nullopt});
    }
    // Directory order is not defined, so sorting by path gives equal folders an equal list. That
    // also keeps the manifest written below, and therefore its hash, the same from one run to the
    // next.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    auto manifest = std::find_if(files.begin(), files.end(), [](const auto& f) { return f.path == ManifestFile; });
    bool hasDrama = std::any_of(files.begin(), files.end(), [](const auto& f) { return f.path == DramaFile; });
    if (manifest != files.end()) {
        manifestIndex = static_cast<std::size_t>(manifest - files.begin());
        episodes = CountEpisodes(ReadBytes(root / ManifestFile));
    }
    // A folder with neither a manifest nor the drama data file gets none, and PackDrama then sends
    // an empty manifest list.
    if (manifest != files.end() || !hasDrama) return;
    // No manifest: one the server writes itself, one episode whose assets are every file.
    std::string xml = std::string("<manifest data=\"") + DramaFile + "\"><episodes><episode><assets>";
    // The paths go through XmlAttribute because a file name may hold characters that would break
    // the attribute. The manifest itself is not among the files yet, so it does not list itself.
    for (const auto& f : files) xml += "<asset hash=\"" + f.hash + "\" path=\"" + StoryKit::XmlAttribute(f.path) + "\"/>";
    xml += "</assets></episode></episodes></manifest>";
    // The content stays in memory and nothing is written to the folder. Adding it after the sort
    // keeps the earlier positions, and it ends up last, which is the index stored next.
    files.push_back({ManifestFile, Md5Hex(xml), static_cast<std::int64_t>(xml.size()), xml});
    manifestIndex = files.size() - 1;
}

// Adds two fixed products for tests. OR IGNORE leaves rows from an earlier run as they are, so a
// reused database keeps them together with the purchases that refer to their ids.
void DevServer::State::SeedProducts() {
    store.InTransaction([&] {
        const std::tuple<int, const char*, int, int, int, int> products[] = {
            {1, "premium.dress", 1, 1, 20, 0}, {2, "premium.route", 1, 2, 35, 1}};
        for (auto [id, key, episode, chapter, ruby, ticket] : products) {
            auto add = store.Prepare("INSERT OR IGNORE INTO products (id, product_key, drama, episode, chapter, "
                                     "ruby_price, ticket_price) VALUES (?, ?, ?, ?, ?, ?, ?)");
            add.Bind(1, id).Bind(2, std::string_view(key)).Bind(3, settings.dramaId).Bind(4, episode).Bind(5, chapter);
            add.Bind(6, ruby).Bind(7, ticket);
            add.Run();
        }
    });
}

// The story's own texts and prices, as storykit writes them next to the manifest.
constexpr const char* StoryTextsFile = "texts.txt";
constexpr const char* StoryPricesFile = "prices.txt";
// Ids of rows in the languages table, used as the language column of the texts.
constexpr std::int64_t English = 1, German = 2;

// The order decides who wins. Player texts go in first, then the story replaces the English
// wording but only fills gaps in German. A key in both sources ends with the story's English and
// the player's German; a key of the story alone gets its English text in both languages.
void DevServer::State::SeedTexts() {
    store.InTransaction([&] {
        auto put = [&](const char* verb, std::int64_t language, const std::string& key, const std::string& text) {
            auto s = store.Prepare(std::string("INSERT OR ") + verb + " INTO texts (language, key, text) VALUES (?, ?, ?)");
            s.Bind(1, language).Bind(2, key).Bind(3, text);
            s.Run();
        };
        for (const DevText& t : PlayerTexts()) {
            put("REPLACE", English, t.key, t.english);
            put("REPLACE", German, t.key, t.german);
        }
        // The story's texts are its own English wording; a key only the story has shows the same
        // text in German rather than the raw key.
        if (!settings.contentFolder.empty())
            for (const auto& [key, text] : ReadStoryTexts(ReadBytes(fs::path(settings.contentFolder) / StoryTextsFile))) {
                put("REPLACE", English, key, text);
                put("IGNORE", German, key, text);
            }
        // Comes last and in the same transaction, so the versions are computed from the finished
        // tables and never stored apart from them.
        UpdateTextVersions();
    });
}

// A table's version follows its content, so a player that cached an older table fetches the new one.
void DevServer::State::UpdateTextVersions() {
    std::vector<std::int64_t> languages;
    // The ids are collected first so that no query over languages is still open while its rows are
    // updated.
    for (auto s = store.Prepare("SELECT id FROM languages"); s.Step();) languages.push_back(s.Int(0));
    for (std::int64_t language : languages) {
        std::string all;
        // Ordering by key makes the hash depend on the content alone, not on the order of
        // insertion.
        auto rows = store.Prepare("SELECT key, text FROM texts WHERE language = ? ORDER BY key");
        rows.Bind(1, language);
        while (rows.Step()) all += rows.Text(0).value_or("") + '\0' + rows.Text(1).value_or("") + '\n';
        auto v = store.Prepare("UPDATE languages SET version = ? WHERE id = ?");
        // The first eight hex digits of the MD5 serve as the version; equal tables give equal
        // versions across restarts. The separators in the hashed text keep key "ab" with text "c"
        // apart from key "a" with text "bc".
        v.Bind(1, Md5Hex(all).substr(0, 8)).Bind(2, language);
        v.Run();
    }
}

// The server episode and chapter (1-based, the chapter counted within its episode) whose chapter
// files name the product key; the first chapter when none does.
std::pair<int, int> DevServer::State::WhereSold(const std::string& productKey) {
    // Scans the manifest as plain text for episodes and chapters, opens every listed file a
    // chapter names and searches its raw bytes for the key. The first hit wins: a key found in the
    // second chapter of the first episode gives {1, 2}. ScanContent must have run before.
    if (!manifestIndex || settings.contentFolder.empty()) return {1, 1};
    const ContentFile& manifest = files[*manifestIndex];
    std::string xml = manifest.bytes ? *manifest.bytes : ReadBytes(fs::path(settings.contentFolder) / manifest.path);
    int episode = 0;
    for (std::size_t e = xml.find("<episode>"); e != std::string::npos; e = xml.find("<episode>", e + 1)) {
        ++episode;
        // A closing tag that is not found gives npos, and min brings that down to the end of the
        // text. The loop conditions below end the same way, since npos is never smaller than the
        // limit.
        std::size_t episodeEnd = std::min(xml.find("</episode>", e), xml.size());
        // Restarts for each episode, so chapters are numbered within their own episode.
        int chapter = 0;
        for (std::size_t c = xml.find("<chapter ", e); c < episodeEnd; c = xml.find("<chapter ", c + 1)) {
            ++chapter;
            std::size_t chapterEnd = std::min(xml.find("</chapter>", c), episodeEnd);
            for (std::size_t h = xml.find("hash=\"", c); h < chapterEnd; h = xml.find("hash=\"", h + 1)) {
                std::string hash = xml.substr(h + 6, 32);
                auto f = std::find_if(files.begin(), files.end(), [&](const auto& file) { return file.hash == hash; });
                // A hash that is not among the served files is passed over instead of stopping the
                // search.
                if (f == files.end()) continue;
                std::string bytes = f->bytes ? *f->bytes : ReadBytes(fs::path(settings.contentFolder) / f->path);
                if (bytes.find(productKey) != std::string::npos) return {episode, chapter};
            }
        }
    }
    return {1, 1};
}

// Needs the list and manifest from ScanContent, because WhereSold reads them. It runs after
// SeedProducts, so a story price for one of the fixed keys replaces that product's price and
// place.
void DevServer::State::SeedStoryProducts() {
    if (settings.contentFolder.empty()) return;
    auto prices = ReadStoryPrices(ReadBytes(fs::path(settings.contentFolder) / StoryPricesFile));
    if (prices.empty()) return;
    store.InTransaction([&] {
        for (const auto& [key, rubies] : prices) {
            auto [episode, chapter] = WhereSold(key);
            // The upsert changes an existing product in place and keeps its id. Purchases refer to
            // that id, so replacing the row with a new one would detach them from the product.
            auto add = store.Prepare("INSERT INTO products (product_key, drama, episode, chapter, ruby_price, ticket_price) "
                                     "VALUES (?, ?, ?, ?, ?, 0) ON CONFLICT (product_key) DO UPDATE SET "
                                     "drama = excluded.drama, episode = excluded.episode, chapter = excluded.chapter, "
                                     "ruby_price = excluded.ruby_price, ticket_price = 0");
            add.Bind(1, key).Bind(2, settings.dramaId).Bind(3, episode).Bind(4, chapter).Bind(5, rubies);
            add.Run();
        }
    });
}

// ---- Token ----

void DevServer::State::Token(const httplib::Request& req, httplib::Response& res) {
    // Each refused login answers HTTP 400 with a JSON error code. The lambda returns nothing,
    // which lets the checks below report and leave in one statement.
    auto error = [&](const char* code) {
        res.status = 400;
        res.set_content(nlohmann::json{{"error", code}}.dump(), "application/json");
    };
    if (suspended) return CloseConnection(res);
    std::lock_guard lock(mutex);
    if (req.get_param_value("grant_type") != "password") return error("unsupported_grant_type");
    if (req.get_param_value("client_id") != settings.clientId || req.get_param_value("client_secret") != settings.clientSecret)
        return error("invalid_client");
    std::string user = req.get_param_value("username"), password = req.get_param_value("password");
    if (user.empty() || user.size() > 200) return error("invalid_request");
    std::int64_t account = 0;
    // An unknown name is registered on the spot with the password given, so the first login
    // creates the account with 5 tickets and 100 rubies. A known name must match its stored hash.
    // Search and insert share one transaction.
    bool ok = store.InTransaction([&] {
        auto find = store.Prepare("SELECT id, salt, hash FROM accounts WHERE name = ?");
        find.Bind(1, user);
        if (find.Step()) {
            account = find.Int(0);
            auto hash = PasswordHash(password, find.Blob(1), settings.passwordIterations);
            auto kept = find.Blob(2);
            // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes
            // from both sides; its running time does not depend on where they differ.
            return hash.size() == kept.size() && CRYPTO_memcmp(hash.data(), kept.data(), hash.size()) == 0;
        }
        auto salt = RandomBytes(16);
        auto add = store.Prepare("INSERT INTO accounts (name, salt, hash, ticket, ruby) VALUES (?, ?, ?, 5, 100)");
        add.Bind(1, user).BindBlob(2, salt).BindBlob(3, PasswordHash(password, salt, settings.passwordIterations));
        add.Run();
        account = store.LastInsertId();
        return true;
    });
    if (!ok) return error("invalid_grant");
    auto bytes = RandomBytes(24);
    std::string token = Hex(bytes.data(), bytes.size());
    // Each successful login clears out tokens whose time has passed, so the map does not keep them
    // for the whole run. Earlier tokens of the same account that are still valid stay usable.
    std::erase_if(tokens, [&](const auto& t) { return t.second.second <= Now(); });
    // The expiry is counted on the adjustable clock, so AdvanceClock by at least the lifetime
    // makes this token expire.
    tokens[token] = {account, Now() + settings.tokenLifetimeSeconds};
    res.set_content(nlohmann::json{{"token_type", "Bearer"},
                                   {"expires_in", settings.tokenLifetimeSeconds},
                                   {"access_token", token},
                                   {"refresh_token", nullptr}}
                        .dump(),
                    "application/json");
}

// ---- Files ----

void DevServer::State::File(const httplib::Request& req, httplib::Response& res) {
    // The route pattern admits exactly 32 lower-case hex digits, so the capture is always shaped
    // like an MD5. Files with equal content share a hash, and serving the first one found gives
    // the same bytes.
    std::string hash = req.matches[1];
    for (const auto& f : files) {
        if (f.hash != hash) continue;
        if (f.bytes) {
            res.set_content(*f.bytes, "application/octet-stream");
            return;
        }
        std::ifstream in(fs::path(settings.contentFolder) / f.path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        res.set_content(bytes, "application/octet-stream");
        return;
    }
    res.status = 404;
}

// ---- Faults ----

std::optional<Fault> DevServer::State::TakeFault(const std::vector<std::string>& codes) {
    // The caller must hold the mutex. Faults are tried in the order they were added, and a fault
    // with a code applies only when the request contains that command; an empty code fits every
    // request.
    for (std::size_t i = 0; i < faults.size(); ++i) {
        Fault& f = faults[i];
        if (!f.code.empty() && std::find(codes.begin(), codes.end(), f.code) == codes.end()) continue;
        // The count rises for each matching call, even one that is let through. With after 1 and
        // times 2 the first call passes, the second and third get the fault, and later ones pass
        // again. Times of 0 or less means no end.
        int seen = faultSeen[i]++;
        if (seen < f.after) continue;
        if (f.times > 0 && seen >= f.after + f.times) continue;
        // Returned as a copy, since Api goes on using it after the mutex is released, when
        // ClearFaults may already have emptied the list. Faults after this one do not count the
        // call.
        return f;
    }
    return std::nullopt;
}

// ---- API ----

void DevServer::State::Api(const httplib::Request& req, httplib::Response& res) {
    // Counts calls before any check, so suspended, unauthorised and malformed requests are
    // included. The counts per command code are raised only after a successful decode.
    ++apiCalls;
    if (suspended) return CloseConnection(res);
    std::optional<Fault> fault;
    std::string answer;
    int xStatus = 1;
    {
        std::lock_guard lock(mutex);
        std::string auth = req.get_header_value("Authorization");
        // Seven is the length of "Bearer " with its space. Another scheme or an absent header
        // leads to end(), the same as an unknown token.
        auto token = auth.rfind("Bearer ", 0) == 0 ? tokens.find(auth.substr(7)) : tokens.end();
        if (token != tokens.end() && token->second.second <= Now()) {
            tokens.erase(token);
            token = tokens.end();
        }
        if (token == tokens.end()) {
            // X-Status 4 tells the client that its token is not valid. HTTP stays at 200, and the
            // body is the single byte 0x80, an empty MessagePack map.
            res.set_header("X-Status", "4");
            res.set_content(std::string(1, '\x80'), BodyType);
            return;
        }
        std::int64_t account = token->second.first;
        Decoded decoded;
        try {
            // A body that cannot be decoded gets HTTP 400 and returns before faults and code
            // counts are touched, so it does not use up a planned fault.
            if (req.body.size() > MaxBody) throw BadRequest("the request is too large");
            decoded = Decode(req.body);
        } catch (const BadRequest& e) {
            res.status = 400;
            res.set_content(e.what(), "text/plain");
            return;
        }
        std::vector<std::string> codes;
        for (const auto& c : decoded.commands) codes.push_back(c.code);
        for (const auto& code : codes) ++callsByCode[code];
        fault = TakeFault(codes);
        std::string requestId = req.get_header_value("X-Request-Id");
        if (requestId.size() > 64) requestId.clear(); // not an id the client makes: carried out as sent
        // Holds the stored answer of an earlier call with the same account and request id. A
        // client that lost the connection can therefore repeat a purchase without paying twice.
        std::optional<std::string> stored;
        if (!requestId.empty()) {
            auto find = store.Prepare("SELECT answer FROM applied WHERE account = ? AND request = ?");
            find.Bind(1, account).Bind(2, requestId);
            if (find.Step()) {
                auto blob = find.Blob(0);
                stored = std::string(blob.begin(), blob.end());
            }
        }
        if (stored) {
            // A repeat of a call already carried out: the same answer, nothing applied again.
            if (!fault || fault->Passes()) answer = *stored;
        } else if (!fault || fault->Passes()) {
            try {
                // The commands and the record of their answer share one transaction, so a request
                // cannot count as applied without its effects or the other way round. A refusal
                // throws before the record is written, so a repeat of it is tried afresh.
                answer = store.InTransaction([&] {
                    std::string a = Answer(account, decoded.commands);
                    if (!requestId.empty()) {
                        auto keep = store.Prepare("INSERT INTO applied (account, request, answer) VALUES (?, ?, ?)");
                        keep.Bind(1, account).Bind(2, requestId).BindBlob(3, std::vector<std::uint8_t>(a.begin(), a.end()));
                        keep.Run();
                    }
                    return a;
                });
            } catch (const Refused&) {
                xStatus = 2;
                answer = std::string(1, '\x80');
            } catch (const BadRequest&) {
                // This BadRequest comes from reading a value while answering, for example a number
                // that does not parse. It is reported as a refused command, unlike a body that
                // fails to decode, which gets HTTP 400.
                xStatus = 2;
                answer = std::string(1, '\x80');
            }
        }
    }
    // The mutex has been released by now, so a delayed answer does not hold up other requests.
    if (fault) {
        if (fault->delaySeconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(fault->delaySeconds));
        for (const auto& [name, value] : fault->headers) res.set_header(name, value);
        if (fault->closeConnection) return CloseConnection(res);
        if (fault->httpStatus) res.status = fault->httpStatus;
        // The parts of a fault are independent and come after the real result, so they can hide a
        // request that was carried out. Without its own body, a fault with a status sends an empty
        // map in place of the real answer.
        if (fault->xStatus) xStatus = *fault->xStatus;
        if (fault->body) answer = *fault->body;
        else if (fault->httpStatus || fault->xStatus) answer = std::string(1, '\x80');
    }
    res.set_header("X-Status", std::to_string(xStatus));
    res.set_content(answer, BodyType);
}

// The single place that moves shop currencies: group 2 is rubies, 3 tickets, 4 points, and any
// other group changes nothing. It must run inside the request's transaction, because it updates
// first and checks afterwards.
void DevServer::State::AddBalance(std::int64_t account, std::int32_t group, std::int64_t amount) {
    const char* sql = group == 2   ? "UPDATE accounts SET ruby = ruby + ? WHERE id = ?"
                      : group == 3 ? "UPDATE accounts SET ticket = ticket + ? WHERE id = ?"
                      : group == 4 ? "UPDATE accounts SET point = point + ? WHERE id = ?"
                                   : nullptr;
    if (!sql) return;
    auto add = store.Prepare(sql);
    add.Bind(1, amount).Bind(2, account);
    add.Run();
    // Checks all balances after the update. With 100 rubies, six products at 20 leave 100 - 120 =
    // -20, so Refused is thrown and the exception ends the whole request, earlier commands
    // included.
    auto check = store.Prepare("SELECT ruby >= 0 AND ticket >= 0 AND point >= 0 FROM accounts WHERE id = ?");
    check.Bind(1, account);
    if (!check.Step() || !check.Int(0)) throw Refused("not enough of the currency");
}

void DevServer::State::PackStatus(Packer& p, std::int64_t account) {
    auto s = store.Prepare("SELECT point, ticket, ruby, lang, free_ticket_at, video_bonus_at, name FROM accounts WHERE id = ?");
    s.Bind(1, account);
    if (!s.Step()) throw Refused("no such account");
    p.pack_map(8);
    // The names must follow the first six columns of the SELECT, since key i is sent with column
    // i.
    const char* keys[] = {"point", "ticket", "ruby", "lang", "free_ticket_time_stamp", "video_bonus_time_stamp"};
    for (int i = 0; i < 6; ++i) {
        Str(p, keys[i]);
        p.pack_int64(s.Int(i));
    }
    Str(p, "email");
    p.pack_nil();
    Str(p, "identifier");
    Str(p, std::to_string(account));
}

void DevServer::State::PackDrama(Packer& p) {
    // The map sizes in this method are written by hand. MessagePack readers trust the count, so
    // adding or removing a field without changing it makes the rest of the answer unreadable.
    p.pack_map(11);
    Str(p, "drama_id"), p.pack_int32(settings.dramaId);
    Str(p, "version"), Str(p, "1");
    Str(p, "serial"), p.pack_int32(1);
    Str(p, "title"), Str(p, fs::path(settings.contentFolder).filename().string());
    Str(p, "package_name"), Str(p, settings.packageName);
    Str(p, "comment"), Str(p, "");
    Str(p, "desc"), Str(p, "");
    Str(p, "drama_type_id"), p.pack_int32(1);
    Str(p, "sex"), p.pack_int32(1);
    Str(p, "episode_list"), p.pack_array(static_cast<std::uint32_t>(episodes));
    for (int e = 1; e <= episodes; ++e) {
        p.pack_map(8);
        Str(p, "episode_id"), p.pack_int32(e);
        Str(p, "key"), Str(p, "episode" + std::to_string(e));
        Str(p, "title"), Str(p, "Episode " + std::to_string(e));
        Str(p, "desc"), Str(p, "");
        Str(p, "story_id"), p.pack_int32(e);
        Str(p, "episode_type"), p.pack_int32(0);
        Str(p, "chapter_num"), p.pack_int32(0);
        Str(p, "drama_id"), p.pack_int32(settings.dramaId);
    }
    // Must remain the last entry of the map: command "020007" packs the whole drama and takes its
    // last value as the manifest list.
    Str(p, "manifest_list");
    if (!manifestIndex) {
        p.pack_array(0);
        return;
    }
    const ContentFile* manifest = &files[*manifestIndex];
    p.pack_array(1);
    p.pack_map(6);
    Str(p, "drama_id"), p.pack_int32(settings.dramaId);
    Str(p, "url"), Str(p, Base() + "/files/" + manifest->hash);
    Str(p, "hash"), Str(p, manifest->hash);
    Str(p, "key"), Str(p, "");
    Str(p, "version"), Str(p, "1");
    Str(p, "serial"), p.pack_int32(1);
}

// Sends the saves of one drama, limited to one episode when one is given. An empty optional means
// all episodes, which is different from asking for episode 0.
void DevServer::State::PackSaves(Packer& p, std::int64_t account, std::int64_t drama, std::optional<std::int64_t> episode) {
    auto s = store.Prepare("SELECT drama, episode, story, language, chapter, command, slot, point, played_at, counter, "
                           "data FROM saves WHERE account = ? AND drama = ? AND (? OR episode = ?) "
                           "ORDER BY episode, slot");
    // The third parameter switches the filter off: it is 1 without an episode, which makes the OR
    // true for every row, and 0 with one, so only the comparison counts.
    s.Bind(1, account).Bind(2, drama).Bind(3, episode ? 0 : 1).Bind(4, episode.value_or(0));
    struct Row {
        std::int64_t ints[8];
        std::optional<std::string> playedAt;
        std::int64_t serial;
        std::optional<std::string> data;
    };
    // The array header needs the number of rows before the first of them is packed, so the query
    // is read to its end first. The other list sections do the same.
    std::vector<Row> rows;
    while (s.Step()) {
        Row r{};
        for (int i = 0; i < 8; ++i) r.ints[i] = s.Int(i);
        r.playedAt = s.Text(8);
        r.serial = s.Int(9);
        r.data = s.Text(10);
        rows.push_back(std::move(r));
    }
    // The names follow the first eight columns of the SELECT, because column i is stored in
    // ints[i] and sent under name i.
    const char* ints[] = {"drama_id", "episode_id", "story_id", "language_id", "chapter_id", "command_id", "save_slot", "point"};
    p.pack_array(static_cast<std::uint32_t>(rows.size()));
    for (const Row& r : rows) {
        p.pack_map(12);
        for (int i = 0; i < 8; ++i) Str(p, ints[i]), p.pack_int64(r.ints[i]);
        Str(p, "last_played_at"), Text(p, r.playedAt);
        Str(p, "serial"), p.pack_int64(r.serial);
        Str(p, "version"), Str(p, "1");
        Str(p, "data"), Text(p, r.data);
    }
}

void DevServer::State::PackProducts(Packer& p, std::int64_t account, std::int64_t drama, std::int64_t episode) {
    // The left join keeps products the account has not bought and gives them a count of 0. Episode
    // 0 turns the episode filter off, which is also what an absent "episode_id" comes to.
    auto s = store.Prepare("SELECT p.id, p.product_key, p.drama, p.episode, p.chapter, p.ruby_price, p.ticket_price, "
                           "COALESCE(u.count, 0) FROM products p LEFT JOIN purchases u ON u.product = p.id AND u.account = ? "
                           "WHERE p.drama = ? AND (? = 0 OR p.episode = ?) ORDER BY p.id");
    s.Bind(1, account).Bind(2, drama).Bind(3, episode).Bind(4, episode);
    std::vector<std::array<std::int64_t, 8>> rows;
    std::vector<std::string> keys;
    while (s.Step()) {
        // Position 1 is a placeholder that keeps the numbers aligned with the columns of the
        // SELECT; the key at that column is a text and goes into the parallel vector.
        rows.push_back({s.Int(0), 0, s.Int(2), s.Int(3), s.Int(4), s.Int(5), s.Int(6), s.Int(7)});
        keys.push_back(*s.Text(1));
    }
    p.pack_array(static_cast<std::uint32_t>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        // Products go out as plain arrays, so position is meaning: id, key, a constant 0, drama,
        // episode, chapter, ruby price, ticket price and the number bought.
        p.pack_array(9);
        p.pack_int64(r[0]);
        Str(p, keys[i]);
        p.pack_int64(0);
        for (int k = 2; k < 8; ++k) p.pack_int64(r[k]);
    }
}

void DevServer::State::PackLanguages(Packer& p) {
    auto s = store.Prepare("SELECT id, title, version, iso FROM languages ORDER BY id");
    std::vector<std::tuple<std::int64_t, std::optional<std::string>, std::optional<std::string>, std::optional<std::string>>> rows;
    while (s.Step()) rows.emplace_back(s.Int(0), s.Text(1), s.Text(2), s.Text(3));
    p.pack_array(static_cast<std::uint32_t>(rows.size()));
    for (const auto& [id, title, version, iso] : rows) {
        p.pack_map(4);
        Str(p, "id"), p.pack_int64(id);
        Str(p, "title"), Text(p, title);
        Str(p, "version"), Text(p, version);
        Str(p, "iso"), Text(p, iso);
    }
}

void DevServer::State::PackShop(Packer& p) {
    p.pack_array(static_cast<std::uint32_t>(std::size(Packs)));
    for (const Pack& k : Packs) {
        // Nine values by position, the last one a flag that is true for pack 2 alone. The order
        // and the count are part of the format.
        p.pack_array(9);
        p.pack_int32(k.id), p.pack_int32(k.group), Str(p, k.title), Str(p, ""),
            Str(p, "sku." + std::to_string(k.id)), Str(p, ""), p.pack_int32(k.amount), p.pack_int32(k.bonus);
        k.id == 2 ? p.pack_true() : p.pack_false();
    }
}

void DevServer::State::PackExchanges(Packer& p) {
    p.pack_array(static_cast<std::uint32_t>(std::size(Swaps)));
    for (const Swap& s : Swaps) {
        p.pack_map(7);
        Str(p, "asset_id"), p.pack_int32(s.assetId);
        Str(p, "asset_group_id"), p.pack_int32(s.group);
        Str(p, "asset_num"), p.pack_int32(s.num);
        Str(p, "ex_asset_group_id"), p.pack_int32(s.exGroup);
        Str(p, "ex_asset_num"), p.pack_int32(s.exNum);
        Str(p, "title"), Str(p, s.title);
        Str(p, "desc"), Str(p, "");
    }
}

// Answers each command by its code, in array order, inside the request's transaction.
std::string DevServer::State::Answer(std::int64_t account, const std::vector<Command>& commands) {
    std::vector<std::pair<std::string, msgpack::sbuffer>> sections;
    // Packs one value into a buffer of its own, since the size of the outer map is known only
    // after the last command. A code answered twice keeps its place and gets the newer content, so
    // the map has no repeated keys. The writer must pack exactly one value and runs at once, so
    // capturing locals by reference is fine.
    auto section = [&](const std::string& code, const std::function<void(Packer&)>& write) {
        msgpack::sbuffer buffer;
        Packer p(buffer);
        write(p);
        for (auto& [c, b] : sections)
            if (c == code) {
                b = std::move(buffer);
                return;
            }
        sections.emplace_back(code, std::move(buffer));
    };
    // Runs a statement with integer values bound from position 1 in the order given.
    auto bind = [&](const char* sql, std::initializer_list<std::int64_t> values) {
        auto s = store.Prepare(sql);
        int i = 0;
        for (std::int64_t v : values) s.Bind(++i, v);
        s.Run();
    };
    // Reads a single account column afresh, so a command sees what earlier commands of the same
    // request changed. The name becomes part of the SQL text, so it must be a column name written
    // in the code.
    auto column = [&](const char* name) {
        auto s = store.Prepare(std::string("SELECT ") + name + " FROM accounts WHERE id = ?");
        s.Bind(1, account);
        s.Step();
        return s.Int(0);
    };
    auto report = [&](const Command& c, std::string body) {
        auto s = store.Prepare("INSERT INTO reports (account, code, body) VALUES (?, ?, ?)");
        s.Bind(1, account).Bind(2, c.code).Bind(3, body);
        s.Run();
    };
    // One moment is used for the entire request. A day is a whole number of 86400-second steps
    // since 1970 in UTC: 200000 seconds fall on day 2.
    const std::int64_t now = Now(), today = now / 86400;
    bool login = false;

    for (const Command& c : commands) {
        const std::string& code = c.code;
        if (code == "050001") {
            section(code, [&](Packer& p) { PackStatus(p, account); });
        } else if (code == "010001") {
            login = true;
            // Both flags are read before the updates below, which would otherwise make each login
            // look like a repeated one.
            bool fresh = column("welcomed") == 0;
            bool daily = column("daily_day") != today;
            // Storing the day number grants the 3 tickets once per day; a second login on that day
            // reports a bonus of 0.
            if (daily) bind("UPDATE accounts SET ticket = ticket + 3, daily_day = ? WHERE id = ?", {today, account});
            bind("UPDATE accounts SET welcomed = 1 WHERE id = ?", {account});
            section(code, [&](Packer& p) {
                p.pack_map(2);
                Str(p, "bonus"), p.pack_map(2), Str(p, "ticket"), p.pack_int32(daily ? 3 : 0), Str(p, "ruby"), p.pack_int32(0);
                Str(p, "isNewUser"), fresh ? p.pack_true() : p.pack_false();
            });
        } else if (code == "020001") {
            section(code, [&](Packer& p) { PackDrama(p); });
        } else if (code == "010004") {
            section(code, [&](Packer& p) { p.pack_map(1), Str(p, "dramas"), p.pack_array(0); });
        } else if (code == "010006") {
            section(code, [&](Packer& p) {
                p.pack_map(2), Str(p, "constants_version"), Str(p, "1"), Str(p, "api_url"), Str(p, Base() + "/api");
            });
        } else if (code == "013003") {
            std::int64_t at = column("minigame_at");
            section(code, [&](Packer& p) {
                p.pack_map(4), Str(p, "game"), Str(p, "slots"), Str(p, "badge"), at <= now ? p.pack_true() : p.pack_false();
                Str(p, "is_available"), at <= now ? p.pack_true() : p.pack_false(), Str(p, "available_at"), p.pack_int64(at);
            });
        } else if (code == "070001") {
            section(code, [&](Packer& p) { PackLanguages(p); });
        } else if (code == "060001") {
            section(code, [&](Packer& p) { PackShop(p); });
        } else if (code == "060002") {
            section(code, [&](Packer& p) { PackExchanges(p); });
        } else if (code == "010005") {
            // No notice to show: the section stays out.
        } else if (code == "010007") {
            section(code, [&](Packer& p) { p.pack_map(2), Str(p, "bonus"), p.pack_int32(10), Str(p, "deeplink"), Str(p, "ua"); });
        } else if (code == "011002") {
            auto s = store.Prepare("INSERT INTO analytics (account, json) VALUES (?, ?)");
            s.Bind(1, account).Bind(2, c.TextOf("json"));
            s.Run();
        } else if (code == "070002") {
            std::int64_t language = c.NumberOf("language_id");
            auto s = store.Prepare("SELECT key, text FROM texts WHERE language = ? ORDER BY key");
            s.Bind(1, language);
            std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> rows;
            while (s.Step()) rows.emplace_back(s.Text(0), s.Text(1));
            auto v = store.Prepare("SELECT version FROM languages WHERE id = ?");
            v.Bind(1, language);
            std::optional<std::string> version = v.Step() ? v.Text(0) : std::nullopt;
            // An absent "language_id" is read as 0 and refused here like any unknown language,
            // unless a row has that id.
            if (!version) throw Refused("no such language");
            section(code, [&](Packer& p) {
                p.pack_map(3), Str(p, "language_id"), p.pack_int64(language), Str(p, "version"), Text(p, version);
                Str(p, "i18n"), p.pack_array(static_cast<std::uint32_t>(rows.size()));
                for (const auto& [key, text] : rows) p.pack_array(2), Text(p, key), Text(p, text);
            });
        } else if (code == "050007") {
            std::int64_t language = c.NumberOf("language_id");
            auto v = store.Prepare("SELECT 1 FROM languages WHERE id = ?");
            v.Bind(1, language);
            if (!v.Step()) throw Refused("no such language");
            bind("UPDATE accounts SET lang = ? WHERE id = ?", {language, account});
        } else if (code == "020002") {
            std::vector<std::string> wanted;
            bool all = true;
            if (auto it = c.values.find("hash_list"); it != c.values.end() && it->second->type == msgpack::type::ARRAY) {
                // A list that is present, even an empty one, limits the answer to its hashes;
                // without a list every file is sent. Hashes that match no file are left out
                // without an error.
                all = false;
                for (std::uint32_t i = 0; i < it->second->via.array.size; ++i) {
                    const auto& h = it->second->via.array.ptr[i];
                    if (h.type == msgpack::type::STR) wanted.emplace_back(h.via.str.ptr, h.via.str.size);
                }
            }
            // The binary search below needs the wanted hashes in order. The hits keep the order of
            // the server's own list.
            std::sort(wanted.begin(), wanted.end());
            std::vector<const ContentFile*> hits;
            for (const auto& f : files)
                if (all || std::binary_search(wanted.begin(), wanted.end(), f.hash)) hits.push_back(&f);
            section(code, [&](Packer& p) {
                p.pack_array(static_cast<std::uint32_t>(hits.size()));
                for (const ContentFile* f : hits)
                    p.pack_array(5), Str(p, Base() + "/files/" + f->hash), Str(p, f->path), Str(p, f->hash), Str(p, ""),
                        p.pack_int64((f->size + 1023) / 1024);
            });
        } else if (code == "020007") {
            section(code, [&](Packer& p) {
                // Packs the drama into a scratch buffer, unpacks it and copies only the last map
                // value, so both commands send the same manifest list. The handle owns that value
                // and must live until it has been packed.
                msgpack::sbuffer drama;
                Packer d(drama);
                PackDrama(d); // the manifest list is the drama's own
                auto handle = msgpack::unpack(drama.data(), drama.size());
                const auto& map = handle.get().via.map;
                p.pack(map.ptr[map.size - 1].val);
            });
        } else if (code == "020005") {
            std::string keyword = c.TextOf("keyword").value_or("");
            std::string title = fs::path(settings.contentFolder).filename().string();
            // The search is case-sensitive, and an absent or empty keyword matches, since an empty
            // text is found in every title.
            bool hit = title.find(keyword) != std::string::npos;
            section(code, [&](Packer& p) {
                p.pack_array(hit ? 1 : 0);
                if (hit)
                    p.pack_map(5), Str(p, "drama_id"), p.pack_int32(settings.dramaId), Str(p, "title"), Str(p, title),
                        Str(p, "comment"), Str(p, ""), Str(p, "new_flg"), p.pack_int32(1), Str(p, "package_name"),
                        Str(p, settings.packageName);
            });
        } else if (code == "010003") {
            std::string package = c.TextOf("package_name").value_or("");
            section(code, [&](Packer& p) {
                p.pack_map(1), Str(p, "url"), Str(p, "https://apps.invalid/" + package);
            });
        } else if (code == "050008") {
            // The load command itself answers nothing; its daily bonus comes with it.
            bool available = column("daily_count") < today;
            // The daily_count column holds the day number of the last bonus, not a count, so the 5
            // rubies are given once per day.
            if (available) bind("UPDATE accounts SET ruby = ruby + 5, daily_count = ? WHERE id = ?", {today, account});
            // Answered under another code than the command's own. The bonus day runs from 1 to 7
            // and the next time is the coming midnight in UTC: day 10 gives 10 % 7 + 1 = 4 and 11
            // * 86400 = 950400.
            section("040002", [&](Packer& p) {
                p.pack_map(4), Str(p, "available"), available ? p.pack_true() : p.pack_false(), Str(p, "ruby"), p.pack_int32(5);
                Str(p, "day"), p.pack_int64(today % 7 + 1), Str(p, "next_ts"), p.pack_int64((today + 1) * 86400);
            });
        } else if (code == "050005") {
            std::optional<std::int64_t> episode;
            // The presence of the key decides, not its value: without the key the saves of all
            // episodes are sent, while a nil value asks for episode 0.
            if (c.values.contains("episode_id")) episode = c.NumberOf("episode_id");
            section(code, [&](Packer& p) { PackSaves(p, account, c.NumberOf("drama_id"), episode); });
        } else if (code == "050014") {
            auto s = store.Prepare("SELECT drama, nickname FROM nicknames WHERE account = ? AND drama = ?");
            s.Bind(1, account).Bind(2, c.NumberOf("drama_id"));
            std::vector<std::pair<std::int64_t, std::optional<std::string>>> rows;
            while (s.Step()) rows.emplace_back(s.Int(0), s.Text(1));
            section(code, [&](Packer& p) {
                p.pack_array(static_cast<std::uint32_t>(rows.size()));
                for (const auto& [drama, name] : rows)
                    p.pack_map(3), Str(p, "drama_id"), p.pack_int64(drama), Str(p, "nickname"), Text(p, name),
                        Str(p, "version"), Str(p, "1");
            });
        } else if (code == "080001") {
            section(code, [&](Packer& p) { PackProducts(p, account, c.NumberOf("drama_id"), c.NumberOf("episode_id")); });
        } else if (code == "050004") {
            // Selecting from accounts lets the save take over the account's current language
            // without the client sending it. Parameter ?1 is the account bound first and is used
            // twice. Each overwrite raises the counter, which PackSaves sends as "serial".
            auto s = store.Prepare(
                "INSERT INTO saves (account, drama, episode, slot, story, chapter, command, point, language, data, "
                "played_at, counter) SELECT ?, ?, ?, ?, ?, ?, ?, ?, lang, ?, datetime(?, 'unixepoch'), 1 FROM accounts "
                "WHERE id = ?1 ON CONFLICT (account, drama, episode, slot) DO UPDATE SET story = excluded.story, "
                "chapter = excluded.chapter, command = excluded.command, point = excluded.point, "
                "language = excluded.language, data = excluded.data, played_at = excluded.played_at, counter = counter + 1");
            s.Bind(1, account).Bind(2, c.NumberOf("drama_id")).Bind(3, c.NumberOf("episode_id")).Bind(4, c.NumberOf("save_slot"));
            s.Bind(5, c.NumberOf("story_id")).Bind(6, c.NumberOf("chapter_id")).Bind(7, c.NumberOf("command_id"));
            s.Bind(8, c.NumberOf("point")).Bind(9, c.TextOf("data")).Bind(10, now);
            s.Run();
        } else if (code == "050015") {
            auto s = store.Prepare("INSERT INTO nicknames (account, drama, nickname) VALUES (?, ?, ?) "
                                   "ON CONFLICT (account, drama) DO UPDATE SET nickname = excluded.nickname");
            s.Bind(1, account).Bind(2, c.NumberOf("drama_id")).Bind(3, c.TextOf("nickname"));
            s.Run();
        } else if (code == "050017") {
            bind("UPDATE accounts SET ticket = ticket + 1 WHERE id = ?", {account});
            section(code, [&](Packer& p) {
                p.pack_map(1), Str(p, "bonus"), p.pack_map(2), Str(p, "ticket"), p.pack_int32(1), Str(p, "ruby"), p.pack_int32(0);
            });
        } else if (code == "050009" || code == "050019") {
            // Restart or jump: the save of the slot now stands at the chapter's start.
            auto s = store.Prepare(
                "INSERT INTO saves (account, drama, episode, slot, chapter, point, counter) VALUES (?, ?, ?, ?, ?, ?, 1) "
                "ON CONFLICT (account, drama, episode, slot) DO UPDATE SET chapter = excluded.chapter, command = 0, "
                "point = excluded.point, data = NULL, counter = counter + 1");
            std::int64_t chapter = c.NumberOf("chapter_id");
            s.Bind(1, account).Bind(2, c.NumberOf("drama_id")).Bind(3, c.NumberOf("episode_id")).Bind(4, c.NumberOf("save_slot"));
            // The point is the number of chapters before this one, so going to chapter 3 stores 2.
            // The saved data is cleared because it belongs to the position that was left.
            s.Bind(5, chapter).Bind(6, chapter - 1);
            s.Run();
        } else if (code == "050006") {
            bind("DELETE FROM saves WHERE account = ? AND drama = ? AND episode = ? AND slot = ?",
                 {account, c.NumberOf("drama_id"), c.NumberOf("episode_id"), c.NumberOf("save_slot")});
        } else if (code == "060003") {
            std::int64_t id = c.NumberOf("shop_product_id");
            auto pack = std::find_if(std::begin(Packs), std::end(Packs), [&](const Pack& k) { return k.id == id; });
            if (pack == std::end(Packs)) throw Refused("no such shop product");
            // The ids come from the fixed table, so the credited amount does not depend on what
            // the client sends beyond the product id.
            AddBalance(account, pack->group, pack->amount + pack->bonus); // no store payment on the devserver
        } else if (code == "060004") {
            // The exchange is taken from the catalogue by its asset id; the amounts sent must match it.
            std::int64_t id = c.NumberOf("asset_id");
            auto swap = std::find_if(std::begin(Swaps), std::end(Swaps), [&](const Swap& s) { return s.assetId == id; });
            // Comparing the sent amounts with the table refuses a client whose catalogue shows
            // other prices, so it is not charged something it did not display.
            if (swap == std::end(Swaps) || c.NumberOf("asset_num") != swap->num ||
                c.NumberOf("exchange_asset_group_id") != swap->exGroup || c.NumberOf("exchange_asset_num") != swap->exNum)
                throw Refused("no such exchange");
            AddBalance(account, swap->group, swap->num);
            // The debit is where a shortage shows: AddBalance throws, and the exception also ends
            // the credit made just before, along with the rest of the request.
            AddBalance(account, swap->exGroup, -swap->exNum);
        } else if (code == "080002") {
            auto s = store.Prepare("SELECT id, ruby_price, ticket_price FROM products WHERE product_key = ? AND drama = ?");
            s.Bind(1, c.TextOf("product_key")).Bind(2, c.NumberOf("drama_id"));
            if (!s.Step()) throw Refused("no such product");
            std::int64_t id = s.Int(0), ruby = s.Int(1), ticket = s.Int(2), count = c.NumberOf("product_num");
            // An absent count arrives as 0 and is refused. The lower limit also matters for the
            // sign: a negative count would turn the charge below into a credit.
            if (count < 1 || count > 100) throw Refused("a bad product count");
            // Both prices are charged. Two of a product at 35 rubies and 1 ticket cost 70 rubies
            // and 2 tickets, and a shortage of either refuses the purchase.
            AddBalance(account, 2, -ruby * count);
            AddBalance(account, 3, -ticket * count);
            // Buying again adds to the count of the existing row, which the product list reports.
            bind("INSERT INTO purchases (account, product, count) VALUES (?, ?, ?) "
                 "ON CONFLICT (account, product) DO UPDATE SET count = count + excluded.count",
                 {account, id, count});
        } else if (code == "050018") {
            bool granted = column("video_bonus_at") <= now;
            // Grants 10 points and sets the next possible time 300 seconds ahead. A request before
            // that is no error: it answers false and changes nothing. The free ticket below works
            // alike with 3600 seconds.
            if (granted) bind("UPDATE accounts SET point = point + 10, video_bonus_at = ? WHERE id = ?", {now + 300, account});
            section(code, [&](Packer& p) { granted ? p.pack_true() : p.pack_false(); });
        } else if (code == "050011") {
            bool granted = column("free_ticket_at") <= now;
            if (granted) bind("UPDATE accounts SET ticket = ticket + 1, free_ticket_at = ? WHERE id = ?", {now + 3600, account});
            section(code, [&](Packer& p) { granted ? p.pack_true() : p.pack_false(); });
        } else if (code == "013001") {
            bool available = column("minigame_at") <= now;
            // The prize is 1 to 5 and brings ten times as many points, so 10 to 50. Zero means
            // that the waiting time of 60 seconds is still running, and the answer then repeats
            // the stored time.
            int prize = available ? static_cast<int>(random() % 5) + 1 : 0;
            if (available)
                bind("UPDATE accounts SET point = point + ?, minigame_at = ? WHERE id = ?", {prize * 10, now + 60, account});
            section(code, [&](Packer& p) {
                p.pack_map(6), Str(p, "point"), p.pack_int32(prize * 10), Str(p, "prize"), p.pack_int32(prize);
                Str(p, "ad"), p.pack_int32(0), Str(p, "adnetwork"), Str(p, "ua"), Str(p, "is_available"), p.pack_false();
                Str(p, "available_at"), p.pack_int64(available ? now + 60 : column("minigame_at"));
            });
        } else if (code == "013002") {
            bind("UPDATE accounts SET point = point + 5 WHERE id = ?", {account});
            section(code, [&](Packer& p) { p.pack_map(1), Str(p, "point"), p.pack_int32(5); });
        } else if (code == "012003") {
            report(c, "asset " + std::to_string(c.NumberOf("asset_id")) + " num " + std::to_string(c.NumberOf("asset_num")));
        } else if (code == "012001" || code == "012002" || code == "011006") {
            // Accepted; nothing to keep.
        } else if (code == "012004") {
            section(code, [&](Packer& p) { p.pack_array(1), Str(p, std::to_string(settings.dramaId)); });
        } else if (code == "011004") {
            report(c, c.TextOf("request").value_or("") + "\n" + c.TextOf("response").value_or(""));
        } else if (code == "011005") {
            report(c, c.TextOf("type").value_or("") + ": " + c.TextOf("condition").value_or("") + "\n" +
                          c.TextOf("trace").value_or(""));
        } else if (code == "011003") {
            nlohmann::json event = nlohmann::json::object();
            // Collects every value of the command, its "id" included. A nil becomes an empty text,
            // while a value of another type makes TextOf throw and the request is refused.
            for (const auto& [key, value] : c.values) event[key] = c.TextOf(key).value_or("");
            report(c, event.dump());
        } else {
            // One unknown code refuses the whole request, so commands before it in the array are
            // not answered either.
            throw Refused("unknown command " + code);
        }
    }

    // Runs after the loop, so analytics commands count even when they stand behind the login in
    // the array.
    if (login) {
        // The login answer acknowledges every batch stored so far, this login's among them.
        std::vector<std::string> ids;
        auto s = store.Prepare("SELECT id, json FROM analytics WHERE account = ? AND acknowledged = 0 ORDER BY id");
        s.Bind(1, account);
        while (s.Step()) {
            std::int64_t batch = s.Int(0);
            // With exceptions switched off, a text that is not JSON gives a discarded value. It is
            // neither object nor array, so the batch is acknowledged by its row id below.
            auto events = nlohmann::json::parse(s.Text(1).value_or(""), nullptr, false);
            // The app's upload text wraps its records: {"list":[...]}.
            if (events.is_object() && events.contains("list")) events = events["list"];
            bool named = false;
            if (events.is_array())
                for (const auto& e : events)
                    if (e.is_object() && e.contains("id")) {
                        // Ids that are texts are used without quotes; others are sent as their
                        // JSON text, so the number 7 becomes "7".
                        ids.push_back(e["id"].is_string() ? e["id"].get<std::string>() : e["id"].dump());
                        named = true;
                    }
            // A batch in which no record carries an id is acknowledged by its row number, so each
            // stored batch yields at least one entry.
            if (!named) ids.push_back(std::to_string(batch));
        }
        // Marks the batches just listed, so the next login names only newer ones. If the answer is
        // lost, a repeat under the same request id still gets the list from the stored answer.
        bind("UPDATE analytics SET acknowledged = 1 WHERE account = ?", {account});
        section("011002", [&](Packer& p) {
            p.pack_array(static_cast<std::uint32_t>(ids.size()));
            for (const auto& id : ids) Str(p, id);
        });
    }

    msgpack::sbuffer out;
    Packer p(out);
    // The number of sections is final now. Each buffer holds one complete value, so appending its
    // bytes after the key gives a valid map without packing anything again.
    p.pack_map(static_cast<std::uint32_t>(sections.size()));
    for (const auto& [code, bytes] : sections) {
        Str(p, code);
        out.write(bytes.data(), bytes.size());
    }
    return std::string(out.data(), out.size());
}

// ---- DevServer ----

DevServer::DevServer(Settings settings) : state(std::make_unique<State>(std::move(settings))) {
    State& s = *state;
    // The order matters: the story products need the scanned files, and all seeding ends before
    // the port is open, so none of it needs the mutex.
    s.ScanContent();
    s.SeedProducts();
    s.SeedTexts();
    s.SeedStoryProducts();
    s.http.set_payload_max_length(MaxBody);
    // The handlers capture State by reference. It lives on the heap behind a unique_ptr, so its
    // address holds until the destructor, which joins the thread first.
    s.http.Post("/token", [&s](const httplib::Request& q, httplib::Response& r) { s.Token(q, r); });
    s.http.Post("/api", [&s](const httplib::Request& q, httplib::Response& r) { s.Api(q, r); });
    s.http.Get(R"(/files/([0-9a-f]{32}))", [&s](const httplib::Request& q, httplib::Response& r) { s.File(q, r); });
    s.http.set_tcp_nodelay(true);
    // Port 0 asks the system for a free port, which Port() and BaseUrl() then report. A fixed port
    // that cannot be bound becomes -1 and ends in the exception below.
    s.port = s.settings.port ? (s.http.bind_to_port("127.0.0.1", s.settings.port) ? s.settings.port : -1)
                             : s.http.bind_to_any_port("127.0.0.1");
    if (s.port <= 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(s.settings.port));
    // The constructor waits until the server reports that it is running, so a test can connect as
    // soon as the object exists.
    s.thread = std::thread([&s] { s.http.listen_after_bind(); });
    while (!s.http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

DevServer::~DevServer() {
    // Stopping ends the listen call, and the join then waits for the thread. Both must happen
    // before State is destroyed, since the handlers use its store and mutex.
    state->http.stop();
    if (state->thread.joinable()) state->thread.join();
}

std::string DevServer::BaseUrl() const { return state->Base(); }
int DevServer::Port() const { return state->port; }

// The new fault starts with a count of zero, so its "after" is measured from now on and not from
// the start of the server.
void DevServer::AddFault(Fault fault) {
    std::lock_guard lock(state->mutex);
    state->faults.push_back(std::move(fault));
    state->faultSeen.push_back(0);
}
void DevServer::ClearFaults() {
    std::lock_guard lock(state->mutex);
    state->faults.clear();
    state->faultSeen.clear();
}
// Forgets the tokens outright instead of moving the clock, so the next API call gets X-Status 4
// while bonuses and waiting times stay as they were.
void DevServer::ExpireTokens() {
    std::lock_guard lock(state->mutex);
    state->tokens.clear();
}
void DevServer::AdvanceClock(std::int64_t seconds) {
    std::lock_guard lock(state->mutex);
    state->clockOffset += seconds;
}
std::int64_t DevServer::ApiCalls() const { return state->apiCalls; }

// Counts commands, not requests: a code sent twice in one body adds 2. Refused, repeated and
// faulted calls count too, because the count rises before any of that is decided.
std::int64_t DevServer::CallsOf(const std::string& code) const {
    std::lock_guard lock(state->mutex);
    auto it = state->callsByCode.find(code);
    return it == state->callsByCode.end() ? 0 : it->second;
}
void DevServer::Suspend() { state->suspended = true; }
void DevServer::Resume() { state->suspended = false; }

// Looks the account up by its login name and gives nullopt for a name that has never logged in.
std::optional<DevServer::Balances> DevServer::BalancesOf(const std::string& user) {
    std::lock_guard lock(state->mutex);
    auto s = state->store.Prepare("SELECT point, ticket, ruby FROM accounts WHERE name = ?");
    s.Bind(1, user);
    if (!s.Step()) return std::nullopt;
    return Balances{static_cast<std::int32_t>(s.Int(0)), static_cast<std::int32_t>(s.Int(1)), static_cast<std::int32_t>(s.Int(2))};
}

// Deletes the key in every language and renews the versions in the same transaction, so a client
// that cached the table sees a changed version and fetches it again.
void DevServer::RemoveText(const std::string& key) {
    std::lock_guard lock(state->mutex);
    state->store.InTransaction([&] {
        auto s = state->store.Prepare("DELETE FROM texts WHERE key = ?");
        s.Bind(1, key);
        s.Run();
        state->UpdateTextVersions();
    });
}

std::int64_t DevServer::CountRows(const std::string& table, const std::string& user) {
    // The table name is one of the store's own, never outside input.
    static const char* const Tables[] = {"saves", "nicknames", "purchases", "analytics", "reports"};
    // A table name cannot be bound as a parameter and has to be joined into the SQL text, so a
    // name outside the list is rejected before the statement is built.
    if (std::find(std::begin(Tables), std::end(Tables), table) == std::end(Tables)) throw std::invalid_argument(table);
    std::lock_guard lock(state->mutex);
    // For an unknown user the inner query yields NULL, which equals no account, so the result is 0
    // and not an error.
    auto s = state->store.Prepare("SELECT COUNT(*) FROM " + table + " WHERE account = (SELECT id FROM accounts WHERE name = ?)");
    s.Bind(1, user);
    s.Step();
    return s.Int(0);
}

std::vector<std::string> DevServer::DecodeCommandCodes(const std::string& body) {
    std::vector<std::string> codes;
    // Binding the loop to a member of the temporary keeps the whole Decoded alive until the loop
    // ends. A malformed body throws BadRequest to the caller.
    for (const auto& c : Decode(body).commands) codes.push_back(c.code);
    return codes;
}

} // namespace Quillora::DevServer
