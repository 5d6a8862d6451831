#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "resources/ByteArray.h"

namespace Quillora::Player {

// A source of named files: turns a logical name such as "chapters/01.dat" into bytes, text, a list
// of names or a local file path, and answers through a callback. Callbacks may run before the call
// returns or later on the main thread; callers accept both.
//
// One provider is the process-wide current provider (GetProvider / SetProvider). Providers are held
// by std::shared_ptr; each carries an id, unique for the process and increasing with every provider
// made, so code can tell whether the current provider is still the one it saw before.
class ResourceProvider {
public:
    // Receives the whole file, or nothing when it cannot be had.
    using BytesCallback = std::function<void(std::optional<ByteArray> bytes)>;
    // Receives a buffer (null when the file cannot be had) of which the first `length` bytes are
    // data; the buffer may be longer. With a release action the provider owns the buffer and may
    // reuse it: it is valid until release is called or the callback returns, and a consumer that
    // keeps data copies it. A provider may reuse a buffer it hands out without a release action
    // too; only a buffer handed over through HandOver is the consumer's to move from.
    using BufferedCallback =
        std::function<void(ByteArray* buffer, std::int32_t length, std::function<void()> release)>;
    using TextCallback = std::function<void(std::optional<std::string> text)>;
    using ListCallback = std::function<void(std::optional<std::vector<std::string>> names)>;

    ResourceProvider();
    virtual ~ResourceProvider();
    ResourceProvider(const ResourceProvider&) = delete;
    ResourceProvider& operator=(const ResourceProvider&) = delete;

    std::uint64_t Id() const { return id; }

    // The operations a provider implements. Only the bytes form of LoadDataImplementation is
    // required; the defaults of the others are: the buffered load hands the bytes form's array on
    // without a release action, listing answers null and returns false, and there are no local
    // paths (path left empty, false).
    virtual void LoadDataImplementation(const std::string& name, BytesCallback onLoaded) = 0;
    virtual void LoadDataImplementation(const std::string& name, BufferedCallback onLoaded);
    virtual bool ListImplementation(const std::string& subPath, ListCallback onReady);
    virtual bool TryGetLocalPathImplementation(const std::string& name, std::string& path);

    // The current provider (null until one is installed). Whoever installs a provider keeps it
    // alive as well; replacing it does nothing else to the old one.
    static std::shared_ptr<ResourceProvider> GetProvider();
    static void SetProvider(std::shared_ptr<ResourceProvider> provider);

    // Loads a file as bytes through the given provider (or the current one). The consumer always
    // receives an array it owns holding exactly the data: an array handed over (HandOver, as the
    // default buffered form does) is moved, any other buffer is copied, so a provider that reuses
    // its buffer keeps it. Nothing for a missing provider, an empty name or a missing file.
    static void LoadData(const std::string& name, BytesCallback onLoaded);
    static void LoadData(const std::shared_ptr<ResourceProvider>& provider, const std::string& name,
                         BytesCallback onLoaded);
    // The buffered form: (null, 0, no release) at once for a missing provider or an empty name.
    static void LoadData(const std::string& name, BufferedCallback onLoaded);
    static void LoadData(const std::shared_ptr<ResourceProvider>& provider, const std::string& name,
                         BufferedCallback onLoaded);
    // Loads a file and decodes it with DecodeText; null for a missing file.
    static void LoadText(const std::string& name, TextCallback onLoaded);
    static void LoadText(const std::shared_ptr<ResourceProvider>& provider, const std::string& name,
                         TextCallback onLoaded);
    // The names other parts of the app know the forms given a provider by.
    static void LoadDataFrom(const std::shared_ptr<ResourceProvider>& provider, const std::string& name,
                             BytesCallback onLoaded) {
        LoadData(provider, name, std::move(onLoaded));
    }
    static void LoadDataBufferedFrom(const std::shared_ptr<ResourceProvider>& provider, const std::string& name,
                                     BufferedCallback onLoaded) {
        LoadData(provider, name, std::move(onLoaded));
    }
    static void LoadTextFrom(const std::shared_ptr<ResourceProvider>& provider, const std::string& name,
                             TextCallback onLoaded) {
        LoadText(provider, name, std::move(onLoaded));
    }
    // Lists the names under subPath through the current provider. With prefixSubPath each listed
    // name is joined to subPath as a path. No current provider: null and false.
    static bool List(const std::string& subPath, ListCallback onReady, bool prefixSubPath = false);
    // The local file path of a named file through the current provider. Usable only when the
    // result is true and the path is not empty.
    static bool TryGetLocalPath(const std::string& name, std::string& path);

    // Decodes the first `length` bytes of a file (fewer when the buffer is shorter) as text: a
    // UTF-8 mark (EF BB BF) is skipped, UTF-16 (FE FF, FF FE) and UTF-32 little-endian (FF FE 00 00)
    // marks select those encodings, anything else is UTF-8. Trailing zero padding is dropped (whole
    // zero code units in UTF-16 and UTF-32). Invalid sequences become U+FFFD. Null buffer: null.
    static std::optional<std::string> DecodeText(const std::uint8_t* buffer, std::size_t size,
                                                 std::int32_t length);
    static std::optional<std::string> DecodeText(const ByteArray* buffer, std::int32_t length);

    // Joins two path parts: an absolute second part replaces the first, an empty first part gives
    // the second, otherwise one separator goes between them (not doubled).
    static std::string JoinPath(const std::string& first, const std::string& second);

protected:
    // Calls a buffered callback with an array the provider gives up: the consumer may move it out.
    static void HandOver(const BufferedCallback& onLoaded, ByteArray& bytes);

private:
    std::uint64_t id;
};

} // namespace Quillora::Player
