#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Quillora::Server {

// Raised by the record codec when bytes cannot be read as the record, or a type has no formatter.
class ApiCodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A bounds-checked pull reader over MessagePack bytes. Every read checks the bytes left; a count
// in a header is refused when the bytes left could not hold that many values, so no count drives
// an allocation or a loop beyond the input. Nothing here allocates except error messages.
class ApiReader {
public:
    ApiReader(const std::uint8_t* data, std::size_t size, std::size_t offset = 0)
        : data(data), size(size), pos(offset > size ? size : offset) {}

    std::size_t Position() const { return pos; }
    std::size_t Remaining() const { return size - pos; }
    bool AtEnd() const { return pos >= size; }
    // The next byte, not consumed; fails at the end.
    std::uint8_t Peek() const;

    // Consumes a nil and answers true, or leaves anything else.
    bool TryReadNil();
    std::uint32_t ReadMapHeader();
    std::uint32_t ReadArrayHeader();
    // The raw UTF-8 bytes of a string (any string form), valid as long as the input.
    std::string_view ReadStringBytes();
    // Any MessagePack integer form whose value fits 32 bits signed.
    std::int32_t ReadInt32();
    bool ReadBool();
    // Passes over one whole value, however deeply nested, without recursion or allocation.
    void Skip();

    // Lower-level reads for the JSON renderer.
    enum class Kind { Nil, Bool, Int, UInt, Float, String, Binary, Array, Map, Extension };
    Kind PeekKind() const;
    std::int64_t ReadInt64();   // Int
    std::uint64_t ReadUInt64(); // UInt
    double ReadFloat();
    std::string_view ReadBinaryBytes();

    [[noreturn]] void Fail(std::string_view what) const;

private:
    void Need(std::size_t n) const;
    std::uint32_t ReadContainerHeader(std::uint8_t fixTag, std::uint8_t code16, std::uint8_t code32,
                                      std::string_view what);
    std::uint64_t Big(std::size_t bytes);
    // Refuses a header count that the bytes left cannot hold (each value takes a byte at least).
    void CheckCount(std::uint64_t values) const;
    [[noreturn]] void Expected(std::string_view what) const;

    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

} // namespace Quillora::Server
