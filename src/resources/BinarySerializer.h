#pragma once

#include <new>

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "resources/BinaryCodec.h"
#include "resources/BinaryFormat.h"
#include "resources/BinaryValue.h"
#include "resources/Inflate.h"
#include "resources/Record.h"

namespace Quillora::Player {

// Turns a tree of records and values into one self-describing byte image and back. An image is
// a header (magic "TBSD", version, compression, body length, body CRC-32) and a body: the type
// table (each record type's full name and member names), the pool of texts that occur more than
// once, and the root value. Record types are declared with QUILLORA_RECORD (Record.h).
class BinarySerializer {
public:
    using Compression = BinaryCompression;
    using ValueKind = BinaryValueKind;
    using WriteOptions = BinaryWriteOptions;
    using ReadOptions = BinaryReadOptions;

    static constexpr std::uint8_t Magic[4] = {0x54, 0x42, 0x53, 0x44};
    static constexpr std::uint8_t CurrentVersion = 2;
    static constexpr std::size_t HeaderSize = 14;
    static constexpr std::size_t MaxRecordTypes = 127;

    static constexpr const char* UnsupportedFormatMessage = "unsupported format";
    static constexpr const char* UnsupportedVersionMessage = "unsupported version ";
    static constexpr const char* UnsupportedCompressionMessage = "unsupported compression ";
    static constexpr const char* DecompressFailedMessage = "unable to decompress data";
    static constexpr const char* ExtendedTypesMessage = "unimplemented extended types ";

    // What Deserialize<T> gives: a shared record for record types, an optional value otherwise.
    template <class T>
    using Result = std::conditional_t<BinaryCodec<T>::isRecord, std::shared_ptr<T>, std::optional<T>>;

    // The image of value, or nothing when it has more than 127 record types, a record type with
    // more than 255 members, or the compression is unknown or fails. Throws BinarySerializerError
    // for values the format cannot hold (unsupported numbers, unregistered records, cycles).
    template <class T>
    static std::optional<ByteArray> Serialize(const T& value, const WriteOptions& options = {});

    // Reads an image as a T: null when the image cannot be read (the container messages and a
    // note on malformed data go to options.onError), has more than 127 record types, or its root
    // is null or not a T. Bytes after the image are ignored.
    template <class T>
    static Result<T> Deserialize(std::span<const std::uint8_t> data, const ReadOptions& options = {});
    template <class T>
    static Result<T> Deserialize(const ByteArray* data, const ReadOptions& options = {}) {
        if (!data) return {};
        return Deserialize<T>(std::span<const std::uint8_t>(*data), options);
    }
    template <class T>
    static Result<T> Deserialize(const ByteArray& data, const ReadOptions& options = {}) {
        return Deserialize<T>(std::span<const std::uint8_t>(data), options);
    }
    // Nothing gives null (the result of a store read that found no file).
    template <class T, class Optional>
        requires std::same_as<Optional, std::optional<ByteArray>>
    static Result<T> Deserialize(const Optional& data, const ReadOptions& options = {}) {
        return Deserialize<T>(data ? &*data : nullptr, options);
    }

    // Reads an image into the neutral tree; null when the container or the body cannot be read.
    static BinaryValue Deserialize(std::span<const std::uint8_t> data, const ReadOptions& options = {});
    static BinaryValue Deserialize(const ByteArray& data, const ReadOptions& options = {}) {
        return Deserialize(std::span<const std::uint8_t>(data), options);
    }

    // The uncompressed body of an image, or nothing (reported through options.onError).
    struct Body {
        InflatedBytes storage;  // filled when the body was decompressed
        std::span<const std::uint8_t> bytes;
    };
    static std::optional<Body> CreateReadStream(std::span<const std::uint8_t> data, const ReadOptions& options);
    static bool HasMagic(std::span<const std::uint8_t> data);
    static void LogError(const ReadOptions& options, const std::string& message);

    // Raw codecs of the containers.
    static std::optional<ByteArray> CompressZlib(std::span<const std::uint8_t> body);
    static std::optional<ByteArray> CompressDeflate(std::span<const std::uint8_t> body);

private:
    // Fills in the header of an output whose first HeaderSize bytes were left free, compressing
    // the body behind them as asked.
    static std::optional<ByteArray> FinishImage(ByteArray&& output, Compression compression);
    static bool ReadHead(BinaryReader& reader);  // false (reported) when over the row limit
};

template <class T>
std::optional<ByteArray> BinarySerializer::Serialize(const T& value, const WriteOptions& options) {
    if (options.compression != Compression::None && options.compression != Compression::Zlib &&
        options.compression != Compression::Deflate) {
        return std::nullopt;
    }
    BinaryWriter writer(options, HeaderSize);
    BinaryCodec<T>::Census(value, writer);
    if (!writer.BeginBody()) return std::nullopt;
    BinaryCodec<T>::Write(value, writer);
    return FinishImage(writer.Take(), options.compression);
}

template <class T>
BinarySerializer::Result<T> BinarySerializer::Deserialize(std::span<const std::uint8_t> data, const ReadOptions& options) {
    using Target = std::conditional_t<BinaryCodec<T>::isRecord, std::shared_ptr<T>, T>;
    std::optional<Body> body = CreateReadStream(data, options);
    if (!body) return {};
    try {
        BinaryReader reader(body->bytes, options);
        if (!ReadHead(reader)) return {};
        Target value{};
        std::string_view valueType;
        ReadStatus status = ReadValue<Target>(reader, value, valueType);
        if (status == ReadStatus::Failed) {
            LogError(options, Detail::CastMessage(valueType, BinaryCodec<Target>::Name()));
            return {};
        }
        if (status == ReadStatus::Null) return {};
        return Result<T>(std::move(value));
    } catch (const BinaryFormatError& error) {
        LogError(options, std::string("malformed data: ") + error.what());
        return {};
    } catch (const std::bad_alloc&) {
        // Hostile counts can still ask for more memory than the machine has: a null result too.
        LogError(options, "malformed data: out of memory");
        return {};
    }
}

} // namespace Quillora::Player
