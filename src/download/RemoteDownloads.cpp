// The network side of the remote data provider: one download with its retries and integrity
// checks, the shared request runner, and the writes into the cache.

#include <openssl/evp.h>

#include <cctype>

#include "download/RemoteDataProvider.h"
#include "download/UrlParts.h"
#include "host/core/GameObject.h"
#include "host/storage/Storage.h"

namespace Quillora::Player {
namespace {

// Every 3 bytes, begun or whole, give 4 characters: 16 bytes make 4 * (18 / 3) = 24.
// EVP_EncodeBlock also writes a closing zero, which lands on the string's own terminator, so no
// extra room is needed.
std::string Base64(std::span<const std::uint8_t> bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    text.resize(written < 0 ? 0 : static_cast<std::size_t>(written));
    return text;
}

// Md5Hex and GetHash both go through here, so the text form and the raw form of a digest agree.
std::array<std::uint8_t, 16> Md5(std::span<const std::uint8_t> bytes) {
    std::array<std::uint8_t, 16> digest{};
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr);
    return digest;
}

// Needed because a listed hash may use upper-case digits, while Md5Hex writes lower-case ones.
bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Whether a download may go to this address at all: web addresses only, and a key only over https
// or to this machine.
bool MayFetch(const std::string& url, const std::string& encryptionKey) {
    std::optional<UrlParts> parts = UrlParts::Parse(url);
    if (!parts || !parts->IsWeb()) return false;
    return encryptionKey.empty() || parts->scheme == "https" || parts->IsLoopback();
}

// The reference is weak so that the slot does not keep the runner alive after its scene object is
// gone; GetRequestRunner notices the loss and makes another.
struct RunnerSlot {
    std::weak_ptr<RemoteDataProvider::RequestRunner> runner;
};

RunnerSlot& TheRunner() {
    static RunnerSlot slot;
    return slot;
}

} // namespace

RemoteDataProvider::Headers RemoteDataProvider::EncryptionHeaders(const std::string& encryptionKey) {
    if (encryptionKey.empty()) return {};
    std::span<const std::uint8_t> key(reinterpret_cast<const std::uint8_t*>(encryptionKey.data()),
                                      encryptionKey.size());
    // The last header carries the Base64 of the 16 raw digest bytes, not of their hexadecimal
    // text.
    return {{AlgorithmHeader, AlgorithmValue}, {KeyHeader, Base64(key)}, {KeyMd5Header, Base64(GetHash(encryptionKey))}};
}

// Makes one attempt and, when it fails, calls itself with one retry fewer. A retryCount of 4
// allows five attempts, with 4, 3, 2, 1 and 0 retries left. The retry is requested at once,
// without a delay, and passes the URL check again.
void RemoteDataProvider::Download(const std::string& url, int retryCount, const std::string& encryptionKey,
                                  DownloadCallback onLoaded, const std::string& expectedMd5) {
    if (!MayFetch(url, encryptionKey)) {
        // No attempt could succeed; nothing is sent.
        onLoaded(std::nullopt);
        return;
    }
    // Shared because both the success and the failure path need the receiver, though just one of
    // them uses it per attempt. A retry moves the receiver out, so this attempt must not touch it
    // afterwards.
    auto done = std::make_shared<DownloadCallback>(std::move(onLoaded));
    auto failed = [url, retryCount, encryptionKey, expectedMd5, done] {
        if (retryCount - 1 < 0) (*done)(std::nullopt);
        else Download(url, retryCount - 1, encryptionKey, std::move(*done), expectedMd5);
    };
    // A local is enough here, although the request may outlast this call, because Request copies
    // the headers before it returns.
    Headers headers = EncryptionHeaders(encryptionKey);
    GetRequestRunner()->Request(
        url, headers.empty() ? nullptr : &headers,
        [done, failed, expectedMd5](ByteArray body, const std::map<std::string, std::string>& responseHeaders) {
            std::optional<std::string> digest;
            // The digest is computed on first need and then kept, so a body subject to both checks
            // is hashed once, and one subject to neither is not hashed at all.
            auto md5 = [&]() -> const std::string& {
                if (!digest) digest = Md5Hex(body);
                return *digest;
            };
            // This comparison is exact, unlike the one for the listed hash below: the header must
            // hold lower-case digits to match. A response without the header passes on to the next
            // check.
            if (auto it = responseHeaders.find(CustomHashHeader); it != responseHeaders.end() && it->second != md5()) {
                failed();
                return;
            }
            // A body stored under its hash must be that content, header or not.
            if (!expectedMd5.empty() && !EqualIgnoringCase(md5(), expectedMd5)) {
                failed();
                return;
            }
            (*done)(std::move(body));
        },
        [failed](const std::string&) { failed(); });
}

void RemoteDataProvider::RequestRunner::Request(const std::string& url, const Headers* headers, Loaded onLoaded,
                                                Failed onFail) {
    auto request = MakeDownloadRequest(url, headers ? *headers : Headers{});
    // The routine shares ownership of the slots, so the count outlives the runner if need be. The
    // limit goes in as a function rather than a number, so that it can be read afresh after
    // SetMaxParallelRequests changes it.
    StartRoutine(RunLimitedRequest(slots, [slots = slots] { return slots->maxParallelRequests; }, std::move(request),
                                   [onLoaded = std::move(onLoaded), onFail = std::move(onFail)](Host::WebRequest& r) {
                                       if (r.GetResult() == Host::WebRequest::Result::Success)
                                           onLoaded(r.TakeData(), r.ResponseHeaders());
                                       else
                                           onFail(r.Error());
                                   }));
}

RemoteDataProvider::RequestRunner* RemoteDataProvider::GetRequestRunner() {
    RunnerSlot& slot = TheRunner();
    std::shared_ptr<RequestRunner> runner = slot.runner.lock();
    // A component can still be reachable through the weak pointer while its object is already on
    // the way out, and a routine started there could be cut off. Hence the tests beyond a plain
    // null check.
    if (!runner || runner->IsDestroyed() || !runner->GetGameObject() || runner->GetGameObject()->IsDestroyPending()) {
        auto object = Host::GameObject::Create(RunnerObjectName);
        runner = object->AddComponent<RequestRunner>()->Weak<RequestRunner>().lock();
        slot.runner = runner;
    }
    runner->SetMaxParallelRequests(maxParallelRequests);
    // The local shared pointer ends here, so callers should use the result at once and ask again
    // next time instead of keeping it.
    return runner.get();
}

bool RemoteDataProvider::StoreCacheFile(const std::string& path, const ByteArray* bytes) {
    if (!bytes) return false;
    // ReplaceFile makes the folder when it went missing, and writes a temporary file beside the
    // target that only a complete, flushed write renames over it.
    return Host::Storage::ReplaceFile(path, std::span<const std::uint8_t>(bytes->data(), bytes->size()));
}

// Each byte gives two digits, high half first: 0x3f becomes "3" and then "f", so 16 bytes make the
// 32 characters reserved.
std::string RemoteDataProvider::Md5Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::array<std::uint8_t, 16> digest = Md5(bytes);
    std::string text;
    text.reserve(32);
    for (std::uint8_t b : digest) {
        text.push_back(Digits[b >> 4]);
        text.push_back(Digits[b & 15]);
    }
    return text;
}

// Hashes the bytes of the text as they stand and returns the raw digest, as EncryptionHeaders
// needs it.
std::array<std::uint8_t, 16> RemoteDataProvider::GetHash(const std::string& inputString) {
    return Md5(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(inputString.data()),
                                             inputString.size()));
}

} // namespace Quillora::Player
