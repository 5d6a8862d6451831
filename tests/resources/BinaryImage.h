/*
 * Builds binary images byte by byte, so that tests can feed the reader exact input, malformed
 * input included. Calls append values in reading order and return the builder for chaining, while
 * rows and pool texts are collected apart. BodyBytes then joins the three parts, and Wrap puts the
 * header in front. Counts and row numbers are written as given, without a check against what
 * follows.
 */
#pragma once

// Hand-built image bodies for tests of the binary object format: rows, pool and raw value bytes,
// wrapped in a version 2 header without compression.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace Quillora::Testing {

class BinaryImage {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Rows are numbered from 0 in call order, and Record refers to them by that number.
    BinaryImage& Row(const std::string& typeName, std::initializer_list<std::string> members) {
        rows.push_back({typeName, std::vector<std::string>(members)});
        return *this;
    }
    // Replaces an earlier pool instead of adding to it.
    BinaryImage& Pool(std::initializer_list<std::string> texts) {
        pool.assign(texts);
        return *this;
    }
    // Raw value bytes.
    BinaryImage& Raw(std::initializer_list<int> bytes) {
        for (int b : bytes) values.push_back(static_cast<std::uint8_t>(b));
        return *this;
    }
    // A code byte comes first, then the value with its low byte first: Int(5) gives 248, 5, 0, 0,
    // 0.
    BinaryImage& Int(std::int32_t v) {
        values.push_back(248);
        Put32(values, static_cast<std::uint32_t>(v));
        return *this;
    }
    BinaryImage& Float(float v) {
        std::uint32_t u;
        static_assert(sizeof u == sizeof v);
        __builtin_memcpy(&u, &v, 4);
        values.push_back(249);
        Put32(values, u);
        return *this;
    }
    BinaryImage& Text(const std::string& s) {
        values.push_back(250);
        PutString(values, s);
        return *this;
    }
    // Writes only the head; the caller appends the n elements.
    BinaryImage& Sequence(std::int32_t n) {
        values.push_back(252);
        Put32(values, static_cast<std::uint32_t>(n));
        return *this;
    }
    // The caller appends n pairs, that is 2n values, with each key before its value.
    BinaryImage& Map(std::int32_t n) {
        values.push_back(253);
        Put32(values, static_cast<std::uint32_t>(n));
        return *this;
    }
    BinaryImage& Null() {
        values.push_back(255);
        return *this;
    }
    // The member values must follow in the order of the row's member names. The row number itself
    // is the code byte, so only its low eight bits are kept.
    BinaryImage& Record(int row) {
        values.push_back(static_cast<std::uint8_t>(row));
        return *this;
    }

    Bytes BodyBytes() const {
        Bytes body;
        Put32(body, static_cast<std::uint32_t>(rows.size()));
        for (const auto& [name, members] : rows) {
            PutString(body, name);
            // The member count takes one byte, so a row can state at most 255 members.
            body.push_back(static_cast<std::uint8_t>(members.size()));
            for (const auto& m : members) PutString(body, m);
        }
        Put32(body, static_cast<std::uint32_t>(pool.size()));
        for (const auto& p : pool) PutString(body, p);
        body.insert(body.end(), values.begin(), values.end());
        return body;
    }
    Bytes Image() const { return Wrap(BodyBytes()); }

    static Bytes Wrap(const Bytes& body, std::uint8_t version = 2, std::uint8_t compression = 0) {
        Bytes image{0x54, 0x42, 0x53, 0x44, version};
        // Version 2 has a 14-byte header: four fixed bytes, version, compression, size and
        // checksum. With another version the body follows the version byte directly.
        if (version == 2) {
            image.push_back(compression);
            Put32(image, static_cast<std::uint32_t>(body.size()));
            Put32(image, 0);  // the checksum is not checked on reading
        }
        image.insert(image.end(), body.begin(), body.end());
        return image;
    }
    static void Put32(Bytes& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // The length counts bytes and is written in groups of seven bits, low group first, with the
    // high bit set while more follow: 300 gives 0xAC, 0x02. An empty text still writes one 0 byte.
    static void PutString(Bytes& out, const std::string& s) {
        std::size_t n = s.size();
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            out.push_back(n ? static_cast<std::uint8_t>(b | 0x80) : b);
        } while (n);
        out.insert(out.end(), s.begin(), s.end());
    }

private:
    std::vector<std::pair<std::string, std::vector<std::string>>> rows;
    std::vector<std::string> pool;
    Bytes values;
};

} // namespace Quillora::Testing
