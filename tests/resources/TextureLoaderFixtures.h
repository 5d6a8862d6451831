/*
 * The container builders grow one byte vector from front to back, so the order of the Put and
 * Append calls is the file layout. The two encoders let their library write the file and copy the
 * result into a vector. Sizes, counts and flags are written as the caller gives them, without
 * checks, which lets a test build a file whose header disagrees with its content. The functions
 * are inline so that several test sources can include the header.
 */
#pragma once

// Builders for small image files used by the texture tests: PNG and JPEG come from libpng and
// libjpeg, the container formats (KTX, DDS, TGA, BMP) are assembled byte by byte.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace Quillora::Testing {

using Bytes = std::vector<std::uint8_t>;

// rgba: width * height * 4 bytes, rows top to bottom (file order).
inline Bytes EncodePng(int width, int height, const Bytes& rgba, bool alpha = true) {
    png_image image;
    // libpng's simplified API wants the structure zeroed and its version set before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    Bytes source = rgba;
    if (!alpha) {
        image.format = PNG_FORMAT_RGB;
        source.clear();
        // Drops every fourth byte. Testing i + 3 keeps an incomplete last pixel from being read,
        // and size() - 3 would wrap around on empty input.
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) source.insert(source.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    }
    png_alloc_size_t size = 0;
    // With a null buffer this call only reports the size needed; the second call writes. A row
    // stride of 0 means tightly packed rows from top to bottom.
    png_image_write_to_memory(&image, nullptr, &size, 0, source.data(), 0, nullptr);
    Bytes out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, source.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// rgb: width * height * 3 bytes, rows top to bottom.
inline Bytes EncodeJpeg(int width, int height, const Bytes& rgb, int quality = 95) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The error handler must be in place before jpeg_create_compress, which already reports errors
    // through it.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. The quality comes after
    // them, since the defaults would replace it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type isn't const, but compression only reads the row. jpeg_write_scanlines
        // advances next_scanline, which moves the loop on.
        JSAMPROW row = const_cast<std::uint8_t*>(rgb.data()) + cinfo.next_scanline * width * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    // jpeg_mem_dest allocated this buffer with malloc, and destroying the compressor doesn't free
    // it. The bytes are copied out first.
    std::free(buffer);
    return out;
}

inline Bytes Solid(int width, int height, std::initializer_list<std::uint8_t> pixel) {
    Bytes out;
    for (int i = 0; i < width * height; ++i) out.insert(out.end(), pixel);
    return out;
}

// Appends the low bytes of v, lowest first: 0x1234 with two bytes gives 34 12. PutBE gives 12 34.
// Use at most four bytes, the width of v.
inline void PutLE(Bytes& b, std::uint32_t v, int bytes = 4) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void PutBE(Bytes& b, std::uint32_t v, int bytes = 4) {
    for (int i = bytes - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Overwrites four bytes in place and doesn't grow the vector, so at + 4 must not go past its end.
inline void SetLE(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
inline void Append(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }

// A KTX 1.1 file; each level's bytes are stored as given (already padded by the caller).
inline Bytes MakeKtx(std::uint32_t glInternalFormat, int width, int height, const std::vector<Bytes>& levels,
                     std::uint32_t levelCount, const Bytes& keyValue = {}) {
    // The 12 identifier bytes and the 13 words after them make a 64-byte header. levelCount is
    // separate from levels.size(), so the header can claim more or fewer levels than follow.
    Bytes b = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    PutLE(b, 0x04030201);
    PutLE(b, 0x1401); // glType
    PutLE(b, 1);      // glTypeSize
    PutLE(b, 0);      // glFormat
    PutLE(b, glInternalFormat);
    PutLE(b, 0);      // glBaseInternalFormat
    PutLE(b, static_cast<std::uint32_t>(width));
    PutLE(b, static_cast<std::uint32_t>(height));
    PutLE(b, 0);      // depth
    PutLE(b, 0);      // array elements
    PutLE(b, 1);      // faces
    PutLE(b, levelCount);
    PutLE(b, static_cast<std::uint32_t>(keyValue.size()));
    Append(b, keyValue);
    for (const Bytes& level : levels) {
        PutLE(b, static_cast<std::uint32_t>(level.size()));
        Append(b, level);
    }
    return b;
}

struct DdsPixelFormat {
    std::uint32_t flags = 0;
    // Appended as it stands, so it must be exactly four characters; any other length shifts every
    // later field.
    std::string fourCC = std::string(4, '\0');
    std::uint32_t bitCount = 0, r = 0, g = 0, b = 0, a = 0;
};

// The magic and 31 words of four bytes make 4 + 124 = 128 bytes before the payload. Height comes
// before width. The mip count and the flag that announces it are set independently.
inline Bytes MakeDds(int width, int height, std::uint32_t mipCount, bool mipFlag, const DdsPixelFormat& pf,
                     const Bytes& payload) {
    Bytes b;
    Append(b, std::string("DDS "));
    PutLE(b, 124);
    PutLE(b, 0x1007 | (mipFlag ? 0x20000u : 0u));
    PutLE(b, static_cast<std::uint32_t>(height));
    PutLE(b, static_cast<std::uint32_t>(width));
    PutLE(b, 0); // pitch
    PutLE(b, 0); // depth
    PutLE(b, mipCount);
    for (int i = 0; i < 11; ++i) PutLE(b, 0);
    PutLE(b, 32);
    PutLE(b, pf.flags);
    Append(b, pf.fourCC);
    PutLE(b, pf.bitCount);
    PutLE(b, pf.r);
    PutLE(b, pf.g);
    PutLE(b, pf.b);
    PutLE(b, pf.a);
    for (int i = 0; i < 5; ++i) PutLE(b, 0);
    Append(b, payload);
    return b;
}

inline Bytes MakeTgaHeader(std::uint8_t imageType, int width, int height, std::uint8_t depth, std::uint8_t descriptor,
                           std::uint8_t idLength = 0) {
    // These 12 bytes, two 16-bit sizes, the depth and the descriptor make 18 header bytes. An
    // image ID of idLength filler bytes follows, and the pixels start after it.
    Bytes b = {idLength, 0, imageType, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutLE(b, static_cast<std::uint32_t>(width), 2);
    PutLE(b, static_cast<std::uint32_t>(height), 2);
    b.push_back(depth);
    b.push_back(descriptor);
    for (int i = 0; i < idLength; ++i) b.push_back(0xEE);
    return b;
}

} // namespace Quillora::Testing
