/*
 * Sends requests for named files to a provider and turns its answers into owned bytes, borrowed
 * buffers, text, name lists or local paths. The static loads all pass through the buffered
 * LoadData, which checks provider and name before calling the virtual implementation. A provider
 * that implements only the bytes form is adapted to the buffered one through HandOver, whose
 * thread-local marker tells the bytes consumer at the other end that it may move the array instead
 * of copying it. The current provider is a plain shared pointer without a lock, so SetProvider
 * must not run while another thread reads it.
 */
#include "resources/ResourceProvider.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "resources/TextEncoding.h"

namespace Quillora::Player {
namespace {

constexpr char Separator = '/';

std::shared_ptr<ResourceProvider>& Current() {
    static std::shared_ptr<ResourceProvider> current;
    return current;
}

std::uint64_t NextId() {
    static std::atomic<std::uint64_t> counter{0};
    // The first id is 1, and the atomic increment gives providers made on different threads
    // different ids.
    return ++counter;
}

// Callbacks carry a signed 32-bit length, so an array of 3 GiB is reported as 2147483647 bytes.
std::int32_t ClampLength(std::size_t size) {
    return size > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(size);
}

// The array a provider is handing over on this thread right now, if any (callbacks that run
// before the call returns nest, so each hand-over remembers the one around it).
thread_local const ByteArray* handedOver = nullptr;

} // namespace

ResourceProvider::ResourceProvider() : id(NextId()) {}
ResourceProvider::~ResourceProvider() = default;

void ResourceProvider::LoadDataImplementation(const std::string& name, BufferedCallback onLoaded) {
    LoadDataImplementation(name, BytesCallback([onLoaded = std::move(onLoaded)](std::optional<ByteArray> bytes) {
        if (!bytes) {
            onLoaded(nullptr, 0, {});
        } else {
            // The array lives in this lambda's parameter, so a consumer has to move or copy it
            // before its callback returns.
            HandOver(onLoaded, *bytes);
        }
    }));
}

void ResourceProvider::HandOver(const BufferedCallback& onLoaded, ByteArray& bytes) {
    const ByteArray* outer = handedOver;
    handedOver = &bytes;
    // A destructor puts the outer marker back even when the callback throws. A load started inside
    // the callback marks its own array and then restores this one.
    struct Restore {
        const ByteArray* outer;
        ~Restore() { handedOver = outer; }
    } restore{outer};
    onLoaded(&bytes, ClampLength(bytes.size()), {});
}

bool ResourceProvider::ListImplementation(const std::string&, ListCallback onReady) {
    // The answer comes before the return, so a caller that waits for the callback still gets one
    // although the result is false.
    onReady(std::nullopt);
    return false;
}

bool ResourceProvider::TryGetLocalPathImplementation(const std::string&, std::string& path) {
    path.clear();
    return false;
}

std::shared_ptr<ResourceProvider> ResourceProvider::GetProvider() { return Current(); }
void ResourceProvider::SetProvider(std::shared_ptr<ResourceProvider> provider) { Current() = std::move(provider); }

void ResourceProvider::LoadData(const std::string& name, BytesCallback onLoaded) {
    LoadData(Current(), name, std::move(onLoaded));
}

void ResourceProvider::LoadData(const std::shared_ptr<ResourceProvider>& provider, const std::string& name,
                                BytesCallback onLoaded) {
    LoadData(provider, name,
             BufferedCallback([onLoaded = std::move(onLoaded)](ByteArray* buffer, std::int32_t length,
                                                               std::function<void()> release) {
                 if (!buffer) {
                     onLoaded(std::nullopt);
                     return;
                 }
                 // A negative length counts as 0, and a length of 100 for a buffer of 40 bytes
                 // gives 40, so the copy below stays inside the buffer.
                 std::size_t n = length <= 0 ? 0 : std::min(static_cast<std::size_t>(length), buffer->size());
                 if (release || buffer != handedOver) {
                     // The provider may reuse this buffer once we return: hand out a copy.
                     onLoaded(ByteArray(buffer->begin(), buffer->begin() + static_cast<std::ptrdiff_t>(n)));
                 } else {
                     handedOver = nullptr;  // moved out once, never twice
                     // Cuts the array to the reported length, so its size equals the amount of
                     // data; n is at most the current size, so this does not grow it.
                     buffer->resize(n);
                     onLoaded(std::move(*buffer));
                 }
             }));
}

void ResourceProvider::LoadData(const std::string& name, BufferedCallback onLoaded) {
    LoadData(Current(), name, std::move(onLoaded));
}

// The reference may be the current-provider slot itself, as the form without a provider passes it.
// A callback that calls SetProvider then changes what it refers to, so the call goes through the
// local copy.
void ResourceProvider::LoadData(const std::shared_ptr<ResourceProvider>& provider, const std::string& name,
                                BufferedCallback onLoaded) {
    if (!provider || name.empty()) {
        onLoaded(nullptr, 0, {});
        return;
    }
    // Keep the provider alive for the duration of the call even if it is replaced meanwhile.
    std::shared_ptr<ResourceProvider> keep = provider;
    keep->LoadDataImplementation(name, std::move(onLoaded));
}

void ResourceProvider::LoadText(const std::string& name, TextCallback onLoaded) {
    LoadText(Current(), name, std::move(onLoaded));
}

void ResourceProvider::LoadText(const std::shared_ptr<ResourceProvider>& provider, const std::string& name,
                                TextCallback onLoaded) {
    LoadData(provider, name,
             BufferedCallback([onLoaded = std::move(onLoaded)](ByteArray* buffer, std::int32_t length,
                                                               std::function<void()> release) {
                 // Decoding comes before release, after which the provider may reuse the buffer.
                 // The text is a separate string, so the callback can run once the buffer has been
                 // given back.
                 std::optional<std::string> text = DecodeText(buffer, length);
                 if (release) release();
                 onLoaded(std::move(text));
             }));
}

bool ResourceProvider::List(const std::string& subPath, ListCallback onReady, bool prefixSubPath) {
    // A copy of the pointer, so the provider outlives the call even if the callback installs
    // another one.
    std::shared_ptr<ResourceProvider> provider = Current();
    if (!provider) {
        onReady(std::nullopt);
        return false;
    }
    if (!prefixSubPath || subPath.empty()) return provider->ListImplementation(subPath, std::move(onReady));
    return provider->ListImplementation(
        subPath, [subPath, onReady = std::move(onReady)](std::optional<std::vector<std::string>> names) {
            if (names) {
                for (std::string& name : *names) {
                    // A listed name never leaves the listed folder, even when it begins with a
                    // separator.
                    std::size_t start = name.find_first_not_of(Separator);
                    // With subPath "chapters", "/01.dat" becomes "chapters/01.dat"; unstripped,
                    // JoinPath would take it as absolute and return it alone. A name made only of
                    // separators gives "chapters/".
                    name = JoinPath(subPath, start == std::string::npos ? std::string() : name.substr(start));
                }
            }
            onReady(std::move(names));
        });
}

bool ResourceProvider::TryGetLocalPath(const std::string& name, std::string& path) {
    // Cleared first, so a failed call does not leave an earlier path behind.
    path.clear();
    std::shared_ptr<ResourceProvider> provider = Current();
    if (!provider || name.empty()) return false;
    return provider->TryGetLocalPathImplementation(name, path);
}

std::optional<std::string> ResourceProvider::DecodeText(const ByteArray* buffer, std::int32_t length) {
    if (!buffer) return std::nullopt;
    static const std::uint8_t none = 0;
    // An empty vector may have a null data pointer, which the other overload reads as a missing
    // file. The stand-by address makes an empty file decode to empty text.
    return DecodeText(buffer->empty() ? &none : buffer->data(), buffer->size(), length);
}

std::optional<std::string> ResourceProvider::DecodeText(const std::uint8_t* b, std::size_t size,
                                                        std::int32_t length) {
    if (!b) return std::nullopt;
    std::size_t n = length <= 0 ? 0 : std::min(size, static_cast<std::size_t>(length));
    if (n == 0) return std::string();

    // Zero padding is trimmed in whole code units of the encoding, so the high byte of the last
    // UTF-16 or UTF-32 character is never cut off.
    auto trimUnits = [&](std::size_t start, std::size_t unit) {
        while (n > start && (n - start) % unit != 0 && b[n - 1] == 0) --n;
        while (n - start >= unit && (n - start) % unit == 0) {
            bool zero = true;
            for (std::size_t i = n - unit; i < n; ++i) zero = zero && b[i] == 0;
            if (!zero) break;
            n -= unit;
        }
    };
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        // trimUnits lowers n through its reference capture, so the remaining size has to be
        // computed after this call; the same holds for the branches below.
        trimUnits(3, 1);
        return TextEncoding::DecodeUtf8(b + 3, n - 3);
    }
    // Tested before UTF-16, because this mark begins with FF FE, the little-endian UTF-16 mark.
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) {
        trimUnits(4, 4);
        return TextEncoding::DecodeUtf32LE(b + 4, n - 4);
    }
    if (n >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE))) {
        bool bigEndian = b[0] == 0xFE;
        trimUnits(2, 2);
        return TextEncoding::DecodeUtf16(b + 2, n - 2, bigEndian);
    }
    trimUnits(0, 1);
    return TextEncoding::DecodeUtf8(b, n);
}

std::string ResourceProvider::JoinPath(const std::string& first, const std::string& second) {
    // An absolute second part wins even over an empty first one. Otherwise "a" and "b" give "a/b",
    // "a/" and "b" give the same, and "a" with an empty second part gives "a/".
    if (!second.empty() && second.front() == Separator) return second;
    if (first.empty()) return second;
    if (first.back() == Separator) return first + second;
    return first + Separator + second;
}

} // namespace Quillora::Player
