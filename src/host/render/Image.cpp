/*
 * Turns bottom-up RGBA pixels into PNG files and image files back into pixels. Writing builds the
 * complete PNG in memory through libpng callbacks and only then passes the bytes to Storage, so an
 * encoding error never reaches the target path. Reading lets a temporary Texture do the decoding
 * and copies its pixels out one by one.
 */
#include "host/render/Image.h"

#include "host/storage/Storage.h"

#include <png.h>

#include <csetjmp>
#include <fstream>
#include <iterator>

namespace Host {

namespace {

struct PngWrite {
    std::vector<std::uint8_t> bytes;
};

void AppendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<PngWrite*>(png_get_io_ptr(png));
    out->bytes.insert(out->bytes.end(), data, data + length);
}

void FlushPng(png_structp) {}

bool EncodePng(const Image& image, std::vector<std::uint8_t>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    PngWrite sink;
    std::vector<png_const_bytep> rows(static_cast<std::size_t>(image.height));
    // A libpng error in the calls below jumps back here with a nonzero result; this branch frees
    // both structs and leaves `out` untouched.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, AppendPng, FlushPng);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    // With width 2 and height 3 the stride is 8, so file row 0 starts at byte 16 and file row 2 at
    // byte 0.
    for (int y = 0; y < image.height; ++y) // the file stores the top row first
        rows[static_cast<std::size_t>(y)] = image.rgba.data() + static_cast<std::size_t>(image.height - 1 - y) * stride;
    png_set_rows(png, info, const_cast<png_bytepp>(rows.data()));
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    out = std::move(sink.bytes);
    return true;
}

} // namespace

bool Image::WritePng(const std::string& path) const {
    // Row pointers are computed from width and height alone, so a shorter buffer would be read
    // past its end.
    if (IsEmpty() || rgba.size() < static_cast<std::size_t>(width) * height * 4) return false;
    std::vector<std::uint8_t> bytes;
    if (!EncodePng(*this, bytes)) return false;
    return Storage::ReplaceFile(path, bytes);
}

std::optional<Image> Image::ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    TexturePtr texture = Texture::Create(1, 1, TextureFormat::RGBA32, false);
    if (!texture || !texture->LoadImage(bytes)) return std::nullopt;
    Image image;
    image.width = texture->Width();
    image.height = texture->Height();
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    // Rows are copied without a flip: the bottom-up order relies on GetPixel counting y from the
    // bottom.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            Color32 c = texture->GetPixel(x, y);
            std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return image;
}

} // namespace Host
