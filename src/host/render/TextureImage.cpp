// Texture::LoadImage: PNG through libpng and JPEG through libjpeg-turbo, both from memory. Each
// decoder reads the image size from the header first and refuses sizes above Texture::MaxSize
// before it allocates anything, so a crafted header cannot ask for gigabytes.

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>

#include "host/render/Texture.h"

namespace Host {

namespace {

struct DecodedImage {
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::RGBA32;
    PixelBuffer pixels; // rows bottom to top; the decoders write every row
};

// Takes 64-bit values so that the decoders' unsigned sizes are compared without turning negative.
bool SizeAllowed(std::uint64_t w, std::uint64_t h) {
    return w >= 1 && h >= 1 && w <= static_cast<std::uint64_t>(Texture::MaxSize()) &&
           h <= static_cast<std::uint64_t>(Texture::MaxSize());
}

// ---- PNG ----

struct PngSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

void PngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // pos never exceeds size, so this subtraction cannot wrap, whereas pos + count might.
    // png_error does not return.
    if (count > src->size - src->pos) png_error(png, "read past the end of the data");
    std::memcpy(out, src->data + src->pos, count);
    src->pos += count;
}

// libpng requires an error handler that does not return; the jump lands at the setjmp in
// DecodePng.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

bool DecodePng(std::span<const std::uint8_t> data, DecodedImage& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Everything that must survive a longjmp lives behind pointers set before setjmp.
    auto image = std::make_unique<DecodedImage>();
    auto rows = std::make_unique<std::vector<png_bytep>>();
    PngSource source{data.data(), data.size(), 0};
    DecodedImage* img = image.get();
    std::vector<png_bytep>* rowList = rows.get();
    // Every libpng error after this point, and the jumps made below, come back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, PngRead);
    png_set_user_limits(png, static_cast<png_uint_32>(Texture::MaxSize()), static_cast<png_uint_32>(Texture::MaxSize()));
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    if (!SizeAllowed(w, h)) png_longjmp(png, 1);
    int colorType = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    // From here each source layout is turned into 8-bit RGBA. A 2-bit grey image, for example, is
    // widened to 8 bits, has its grey copied to three channels and gets an opaque alpha byte.
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // The filler is only for images that get no alpha from their own channel or a tRNS chunk.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below are w * 4 bytes apart, so a longer row would write into a
    // neighbouring one or past the buffer.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4) png_longjmp(png, 1);
    img->width = static_cast<int>(w);
    img->height = static_cast<int>(h);
    img->format = TextureFormat::RGBA32;
    img->pixels.resize(static_cast<std::size_t>(w) * h * 4);
    rowList->resize(h);
    // Texture rows run bottom to top, so the file's first row goes last.
    for (png_uint_32 y = 0; y < h; ++y) (*rowList)[y] = img->pixels.data() + static_cast<std::size_t>(h - 1 - y) * w * 4;
    png_read_image(png, rowList->data());
    // Reads on to the end chunk, so a file cut off after its pixels still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out = std::move(*image);
    return true;
}

// ---- JPEG ----

struct JpegError {
    // Has to stay first: libjpeg only knows this member, and the handlers cast its address back to
    // JpegError to reach jump.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

void JpegMessage(j_common_ptr cinfo, int level) {
    // Every warning about the data (corrupt or missing entropy data, markers out of place, the
    // file ending early) means the picture is damaged: stop decoding at once rather than fill
    // the rest with grey. Only notes about the file's metadata are let through.
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    // Warnings come with level -1; zero and above are trace messages.
    if (level >= 0) return;
    int code = err->base.msg_code;
    if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM) return;
    std::longjmp(err->jump, 1);
}

bool DecodeJpeg(std::span<const std::uint8_t> data, DecodedImage& out) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    // Fills in the default handlers, so the two replacements must follow it.
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = JpegErrorExit;
    err.base.emit_message = JpegMessage;
    auto image = std::make_unique<DecodedImage>();
    DecodedImage* img = image.get();
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || !SizeAllowed(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Has to be set between reading the header and starting. Greyscale files are expanded to three
    // channels; a conversion libjpeg does not offer ends in JpegErrorExit.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    std::size_t w = cinfo.output_width, h = cinfo.output_height;
    img->width = static_cast<int>(w);
    img->height = static_cast<int>(h);
    img->format = TextureFormat::RGB24;
    img->pixels.resize(w * h * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // The top file row is stored last: with 3 rows, scanline 0 goes to row 2.
        // jpeg_read_scanlines advances output_scanline, which ends the loop.
        JSAMPROW row = img->pixels.data() + (h - 1 - cinfo.output_scanline) * w * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    out = std::move(*image);
    return true;
}

} // namespace

bool Texture::LoadImage(std::span<const std::uint8_t> data, bool markNonReadable) {
    if (destroyed || destroyPending || !readable) return false;
    DecodedImage image;
    bool ok = false;
    // The signature decides the decoder, and each length test comes first so that short data is
    // not read past its end.
    if (data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0) ok = DecodePng(data, image);
    else if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) ok = DecodeJpeg(data, image);
    if (!ok) return false;
    // Only whether there was a chain is kept; its length follows the new size, so 256x256 gives 9
    // levels.
    int mips = mipCount > 1 ? FullMipCount(image.width, image.height) : 1;
    // Nothing in the texture has changed before this point, which is why a failed decode leaves it
    // as it was.
    Reshape(image.width, image.height, image.format, mips);
    if (mips == 1) {
        pixels = std::move(image.pixels);
    } else {
        // Makes room for the whole chain; level 0 lies at its start, so the decoded image is
        // copied there and Apply computes the other levels.
        Materialise();
        std::memcpy(pixels.data(), image.pixels.data(), image.pixels.size());
    }
    Apply(mips > 1, markNonReadable);
    return true;
}

} // namespace Host
