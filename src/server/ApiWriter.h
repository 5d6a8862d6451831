#pragma once

#ifndef MSGPACK_NO_BOOST
#define MSGPACK_NO_BOOST
#endif
#include <msgpack/pack.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quillora::Server {

// Appends MessagePack to a byte buffer through msgpack-cxx's packer (shortest integer, string,
// array and map forms); the buffer grows as needed and the bytes already in it stay.
class ApiWriter {
public:
    explicit ApiWriter(std::vector<std::uint8_t>& out) : out(out), packer(*this) {}
    ApiWriter(const ApiWriter&) = delete;
    ApiWriter& operator=(const ApiWriter&) = delete;

    // The packer's output stream.
    void write(const char* bytes, std::size_t count) {
        out.insert(out.end(), reinterpret_cast<const std::uint8_t*>(bytes),
                   reinterpret_cast<const std::uint8_t*>(bytes) + count);
    }

    std::size_t Size() const { return out.size(); }
    void Raw(const std::uint8_t* bytes, std::size_t count) { write(reinterpret_cast<const char*>(bytes), count); }
    void Nil() { packer.pack_nil(); }
    void Bool(bool value) { value ? packer.pack_true() : packer.pack_false(); }
    void Int(std::int32_t value) { packer.pack_int32(value); }
    void String(std::string_view text) {
        packer.pack_str(static_cast<std::uint32_t>(text.size()));
        packer.pack_str_body(text.data(), static_cast<std::uint32_t>(text.size()));
    }
    void Text(const std::optional<std::string>& text) { text ? String(*text) : Nil(); }
    void MapHeader(std::uint32_t count) { packer.pack_map(count); }
    void ArrayHeader(std::uint32_t count) { packer.pack_array(count); }

private:
    std::vector<std::uint8_t>& out;
    msgpack::packer<ApiWriter> packer;
};

} // namespace Quillora::Server
