#include "server/ApiReader.h"

#include <cstring>
#include <limits>

namespace Quillora::Server {

namespace {

std::string Hex(std::uint8_t b) {
    static constexpr char Digits[] = "0123456789abcdef";
    return std::string("0x") + Digits[b >> 4] + Digits[b & 0xf];
}

} // namespace

void ApiReader::Fail(std::string_view what) const {
    throw ApiCodecError("MessagePack read failed at offset " + std::to_string(pos) + ": " + std::string(what));
}

void ApiReader::Expected(std::string_view what) const {
    if (pos >= size) Fail("unexpected end of data, expected " + std::string(what));
    Fail("expected " + std::string(what) + ", found byte " + Hex(data[pos]));
}

void ApiReader::Need(std::size_t n) const {
    if (n > size - pos) Fail("unexpected end of data");
}

std::uint64_t ApiReader::Big(std::size_t bytes) {
    Need(bytes);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i) v = (v << 8) | data[pos + i];
    pos += bytes;
    return v;
}

void ApiReader::CheckCount(std::uint64_t values) const {
    if (values > size - pos) Fail("a count of " + std::to_string(values) + " values is more than the bytes left");
}

std::uint8_t ApiReader::Peek() const {
    Need(1);
    return data[pos];
}

bool ApiReader::TryReadNil() {
    if (pos < size && data[pos] == 0xc0) {
        ++pos;
        return true;
    }
    return false;
}

std::uint32_t ApiReader::ReadContainerHeader(std::uint8_t fixTag, std::uint8_t code16, std::uint8_t code32,
                                             std::string_view what) {
    if (pos >= size) Expected(what);
    std::uint8_t b = data[pos];
    std::uint64_t n;
    if ((b & 0xf0) == fixTag) {
        ++pos;
        n = b & 0x0f;
    } else if (b == code16 || b == code32) {
        ++pos;
        n = Big(b == code16 ? 2 : 4);
    } else {
        Expected(what);
    }
    return static_cast<std::uint32_t>(n);
}

std::uint32_t ApiReader::ReadMapHeader() {
    std::uint32_t n = ReadContainerHeader(0x80, 0xde, 0xdf, "a map");
    CheckCount(2ull * n);
    return n;
}

std::uint32_t ApiReader::ReadArrayHeader() {
    std::uint32_t n = ReadContainerHeader(0x90, 0xdc, 0xdd, "an array");
    CheckCount(n);
    return n;
}

std::string_view ApiReader::ReadStringBytes() {
    if (pos >= size) Expected("a string");
    std::uint8_t b = data[pos];
    std::uint64_t n;
    if ((b & 0xe0) == 0xa0) {
        ++pos;
        n = b & 0x1f;
    } else if (b == 0xd9) {
        ++pos;
        n = Big(1);
    } else if (b == 0xda) {
        ++pos;
        n = Big(2);
    } else if (b == 0xdb) {
        ++pos;
        n = Big(4);
    } else {
        Expected("a string");
    }
    Need(n);
    std::string_view out(reinterpret_cast<const char*>(data + pos), n);
    pos += n;
    return out;
}

std::string_view ApiReader::ReadBinaryBytes() {
    if (pos >= size) Expected("binary data");
    std::uint8_t b = data[pos];
    std::size_t width = b == 0xc4 ? 1 : b == 0xc5 ? 2 : b == 0xc6 ? 4 : 0;
    if (width == 0) Expected("binary data");
    ++pos;
    std::uint64_t n = Big(width);
    Need(n);
    std::string_view out(reinterpret_cast<const char*>(data + pos), n);
    pos += n;
    return out;
}

std::int64_t ApiReader::ReadInt64() {
    if (pos >= size) Expected("an integer");
    std::uint8_t b = data[pos];
    if (b <= 0x7f) return data[pos++];
    if (b >= 0xe0) return static_cast<std::int8_t>(data[pos++]);
    std::size_t width = 0;
    switch (b) {
    case 0xd0: width = 1; break;
    case 0xd1: width = 2; break;
    case 0xd2: width = 4; break;
    case 0xd3: width = 8; break;
    default: Expected("a signed integer");
    }
    ++pos;
    std::uint64_t raw = Big(width);
    switch (width) {
    case 1: return static_cast<std::int8_t>(raw);
    case 2: return static_cast<std::int16_t>(raw);
    case 4: return static_cast<std::int32_t>(raw);
    default: {
        std::int64_t v;
        std::memcpy(&v, &raw, sizeof v);
        return v;
    }
    }
}

std::uint64_t ApiReader::ReadUInt64() {
    if (pos >= size) Expected("an integer");
    std::uint8_t b = data[pos];
    if (b <= 0x7f) return data[pos++];
    std::size_t width = b == 0xcc ? 1 : b == 0xcd ? 2 : b == 0xce ? 4 : b == 0xcf ? 8 : 0;
    if (width == 0) Expected("an unsigned integer");
    ++pos;
    return Big(width);
}

std::int32_t ApiReader::ReadInt32() {
    if (pos >= size) Expected("an integer");
    std::size_t start = pos;
    std::uint8_t b = data[pos];
    if (b <= 0x7f || (b >= 0xcc && b <= 0xcf)) {
        std::uint64_t v = ReadUInt64();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            pos = start;
            Fail("integer " + std::to_string(v) + " does not fit 32 bits");
        }
        return static_cast<std::int32_t>(v);
    }
    if (b >= 0xe0 || (b >= 0xd0 && b <= 0xd3)) {
        std::int64_t v = ReadInt64();
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
            pos = start;
            Fail("integer " + std::to_string(v) + " does not fit 32 bits");
        }
        return static_cast<std::int32_t>(v);
    }
    Expected("an integer");
}

bool ApiReader::ReadBool() {
    if (pos < size && (data[pos] == 0xc2 || data[pos] == 0xc3)) return data[pos++] == 0xc3;
    Expected("a boolean");
}

double ApiReader::ReadFloat() {
    if (pos >= size) Expected("a float");
    std::uint8_t b = data[pos];
    if (b == 0xca) {
        ++pos;
        auto raw = static_cast<std::uint32_t>(Big(4));
        float f;
        std::memcpy(&f, &raw, sizeof f);
        return f;
    }
    if (b == 0xcb) {
        ++pos;
        std::uint64_t raw = Big(8);
        double d;
        std::memcpy(&d, &raw, sizeof d);
        return d;
    }
    Expected("a float");
}

ApiReader::Kind ApiReader::PeekKind() const {
    std::uint8_t b = Peek();
    if (b <= 0x7f || (b >= 0xcc && b <= 0xcf)) return Kind::UInt;
    if (b >= 0xe0 || (b >= 0xd0 && b <= 0xd3)) return Kind::Int;
    if ((b & 0xf0) == 0x80 || b == 0xde || b == 0xdf) return Kind::Map;
    if ((b & 0xf0) == 0x90 || b == 0xdc || b == 0xdd) return Kind::Array;
    if ((b & 0xe0) == 0xa0 || (b >= 0xd9 && b <= 0xdb)) return Kind::String;
    switch (b) {
    case 0xc0: return Kind::Nil;
    case 0xc2:
    case 0xc3: return Kind::Bool;
    case 0xc4:
    case 0xc5:
    case 0xc6: return Kind::Binary;
    case 0xca:
    case 0xcb: return Kind::Float;
    case 0xc1: Fail("byte 0xc1 is never used");
    default: return Kind::Extension;
    }
}

void ApiReader::Skip() {
    std::uint64_t pending = 1; // values still to pass over
    while (pending > 0) {
        --pending;
        if (pos >= size) Fail("unexpected end of data");
        std::uint8_t b = data[pos++];
        std::uint64_t body = 0;     // bytes of payload after the header
        std::uint64_t children = 0; // nested values
        if (b <= 0x7f || b >= 0xe0 || b == 0xc0 || b == 0xc2 || b == 0xc3) {
        } else if ((b & 0xe0) == 0xa0) {
            body = b & 0x1f;
        } else if ((b & 0xf0) == 0x90) {
            children = b & 0x0f;
        } else if ((b & 0xf0) == 0x80) {
            children = 2u * (b & 0x0f);
        } else {
            switch (b) {
            case 0xc4: case 0xd9: body = Big(1); break;
            case 0xc5: case 0xda: body = Big(2); break;
            case 0xc6: case 0xdb: body = Big(4); break;
            case 0xc7: body = Big(1) + 1; break;
            case 0xc8: body = Big(2) + 1; break;
            case 0xc9: body = Big(4) + 1; break;
            case 0xca: body = 4; break;
            case 0xcb: body = 8; break;
            case 0xcc: case 0xd0: body = 1; break;
            case 0xcd: case 0xd1: body = 2; break;
            case 0xce: case 0xd2: body = 4; break;
            case 0xcf: case 0xd3: body = 8; break;
            case 0xd4: body = 2; break;
            case 0xd5: body = 3; break;
            case 0xd6: body = 5; break;
            case 0xd7: body = 9; break;
            case 0xd8: body = 17; break;
            case 0xdc: children = Big(2); break;
            case 0xdd: children = Big(4); break;
            case 0xde: children = 2 * Big(2); break;
            case 0xdf: children = 2 * Big(4); break;
            default: --pos; Fail("byte 0xc1 is never used");
            }
        }
        Need(body);
        pos += body;
        pending += children;
        CheckCount(pending);
    }
}

} // namespace Quillora::Server
