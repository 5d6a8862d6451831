#include "resources/ZipResourceProvider.h"

#include <zip.h>
#include <zlib.h>

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "host/core/Log.h"
#include "host/core/Utf.h"

namespace Quillora::Player {
namespace {

// The first read of an entry is at most this large; the buffer then grows with what the entry
// really inflates to.
constexpr std::size_t FirstReadSize = 64 * 1024;
constexpr std::size_t FirstReadLimit = 8 * 1024 * 1024;

// Lower-cases every letter (not only ASCII ones) with the simple Unicode mapping; invalid UTF-8
// becomes U+FFFD.
std::string LowerCase(const std::string& text) {
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    std::string lower;
    lower.reserve(text.size());
    Host::Utf::ForEachCodePoint(text, [&](char32_t c) {
        if (c < 0x80) {
            lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        } else {
            Host::Utf::AppendUtf8(lower, unicode ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), unicode)) : c);
        }
    });
    return lower;
}

std::string ErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

} // namespace

ZipResourceProvider::ZipResourceProvider(ByteArray archiveBytes) : bytes(std::move(archiveBytes)) {
    zip_error_t error;
    zip_error_init(&error);
    // The library would open no bytes at all as an empty archive; they are no archive.
    if (bytes.empty()) zip_error_set(&error, ZIP_ER_NOZIP, 0);
    zip_source_t* source = bytes.empty() ? nullptr : zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source) {
        archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!archive) zip_source_free(source);
    }
    if (!archive) Host::Log::Error(std::string(StreamErrorMessage) + zip_error_strerror(&error));
    zip_error_fini(&error);
    BuildIndex();
}

ZipResourceProvider::ZipResourceProvider(const std::string& path) {
    int code = 0;
    // An empty file is no archive, though the library would open it as an empty one.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec) {
        code = ZIP_ER_NOZIP;
    } else {
        archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    }
    if (!archive) Host::Log::Error(std::string(FileErrorMessage) + path + " error: " + ErrorText(code));
    BuildIndex();
}

ZipResourceProvider::~ZipResourceProvider() {
    if (archive) zip_discard(archive);
}

void ZipResourceProvider::BuildIndex() {
    if (!archive) return;
    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!raw) continue;
        std::string name(raw);
        if (name.empty() || name.back() == '/') continue;
        std::string key = LowerCase(name);
        if (lookup.emplace(key, static_cast<std::uint64_t>(i)).second) {
            index.emplace_back(std::move(key), static_cast<std::uint64_t>(i));
        }
    }
}

void ZipResourceProvider::LoadDataImplementation(const std::string& name, BytesCallback onLoaded) {
    auto found = name.empty() || !archive ? lookup.end() : lookup.find(LowerCase(name));
    if (found == lookup.end()) {
        onLoaded(std::nullopt);
        return;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, found->second, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        stat.size > maxEntrySize) {
        onLoaded(std::nullopt);
        return;
    }
    zip_file_t* file = zip_fopen_index(archive, found->second, 0);
    if (!file) {
        onLoaded(std::nullopt);
        return;
    }
    // Read up to one byte more than declared: an entry that inflates to more than its header says
    // is as broken as one that gives less. The buffer grows with the data actually read, so a
    // header that lies about the size costs little memory before the data proves it.
    const std::size_t limit = static_cast<std::size_t>(stat.size) + 1;
    std::size_t first = FirstReadSize;
    if (stat.valid & ZIP_STAT_COMP_SIZE) {
        first = std::clamp(static_cast<std::size_t>(std::min<std::uint64_t>(stat.comp_size, FirstReadLimit)),
                           FirstReadSize, FirstReadLimit);
    }
    ByteArray data(std::min(limit, first));
    std::size_t total = 0;
    bool ok = true;
    for (;;) {
        if (total == data.size()) {
            if (data.size() == limit) break;
            data.resize(std::min(limit, data.size() * 2));
        }
        zip_int64_t n = zip_fread(file, data.data() + total, data.size() - total);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        total += static_cast<std::size_t>(n);
    }
    zip_fclose(file);
    if (!ok || total != stat.size) {
        onLoaded(std::nullopt);
        return;
    }
    data.resize(total);
    if (stat.valid & ZIP_STAT_CRC) {
        uLong crc = crc32_z(0L, data.data(), data.size());
        if (static_cast<std::uint32_t>(crc) != stat.crc) {
            onLoaded(std::nullopt);
            return;
        }
    }
    onLoaded(std::move(data));
}

bool ZipResourceProvider::ListImplementation(const std::string& subPath, ListCallback onReady) {
    std::vector<std::string> names;
    if (subPath.empty()) {
        for (const auto& entry : index) names.push_back(entry.first);
    } else {
        std::string prefix = LowerCase(subPath);
        for (const auto& entry : index) {
            if (entry.first.compare(0, prefix.size(), prefix) == 0) names.push_back(entry.first.substr(prefix.size()));
        }
    }
    onReady(std::move(names));
    return true;
}

} // namespace Quillora::Player
