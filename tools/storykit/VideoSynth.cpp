#include "tools/storykit/VideoSynth.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "tools/storykit/ArtSynth.h"

namespace Quillora::StoryKit {
namespace {

constexpr int Width = 320, Height = 180;
constexpr int FrameRate = 25;
constexpr int FrameCount = 75;

// The night harbour at time t (seconds): sky over a dark sea, the beam sweeping in from the
// lighthouse at the right, a boat with a lantern coming in from the left and turning toward it.
Rgba BoatScene(float x, float y, float t) {
    constexpr float horizon = 0.46f;
    const float k = t / (FrameCount / float(FrameRate)); // 0..1 through the film
    Rgba c = y > horizon ? Mix(Rgba{0.16f, 0.20f, 0.38f, 1}, Rgba{0.03f, 0.04f, 0.12f, 1}, (y - horizon) / 0.6f)
                         : Mix(Rgba{0.06f, 0.11f, 0.22f, 1}, Rgba{0.02f, 0.04f, 0.09f, 1}, (horizon - y) / horizon);
    if (y < horizon) { // swell rolling toward the viewer, finer far away
        float depth = (horizon - y) / horizon;
        float wave = std::sin(x * 40 * (1.2f - depth) + y * 90 / (0.15f + depth) - t * 3);
        if (wave > 0.8f) c = Mix(c, Rgba{0.25f, 0.32f, 0.45f, 1}, 0.5f * (wave - 0.8f) / 0.2f);
    }
    // The moon high on the left, and its path on the water.
    float moon = std::hypot((x - 0.18f) * 16.0f / 9, y - 0.82f);
    if (moon < 0.05f) c = Rgba{0.95f, 0.93f, 0.82f, 1};
    else if (y < horizon && std::fabs(x - 0.18f) < 0.03f * (1 + (horizon - y) * 3))
        c = Mix(c, Rgba{0.7f, 0.7f, 0.6f, 1}, 0.25f * std::max(0.0f, std::sin(y * 120 + t * 2)));
    // The beam: a cone from the lamp swinging slowly over the sea toward the boat.
    const float lampX = 0.95f, lampY = 0.64f;
    float angle = std::atan2((y - lampY) * 9, (x - lampX) * 16);
    float aim = 3.14159f + 0.16f + 0.07f * std::sin(t * 1.4f); // left and a little down
    float off = std::fabs(std::remainder(angle - aim, 6.28318f));
    if (x < lampX && off < 0.07f) c = Mix(c, Rgba{1.0f, 0.93f, 0.68f, 1}, 0.5f * (1 - off / 0.07f));
    // The lighthouse on its rock, dark against the sky, and its lamp.
    float towerHalf = 0.012f + 0.02f * (lampY - y);
    if (y > horizon - 0.03f && y < lampY && std::fabs(x - lampX) < towerHalf) c = Rgba{0.04f, 0.04f, 0.07f, 1};
    if (y > lampY + 0.025f && y < lampY + 0.06f && std::fabs(x - lampX) < 0.016f * (lampY + 0.06f - y) / 0.035f)
        c = Rgba{0.04f, 0.04f, 0.07f, 1}; // the roof
    if (std::hypot((x - lampX) * 16.0f / 9, y - lampY) < 0.022f) c = Rgba{1, 0.95f, 0.75f, 1};
    // The boat: it grows as it comes nearer, and its bow swings from right to the lamp. It keeps
    // above the bottom third, where the text box covers the film.
    float bx = 0.10f + 0.42f * k, by = horizon - 0.015f - 0.05f * k, size = 0.05f + 0.05f * k;
    float turn = std::clamp(k * 1.6f - 0.3f, 0.0f, 1.0f); // 0 side on, 1 heading to the lamp
    float hullHalf = size * (1.2f - 0.6f * turn);
    float dx = (x - bx) * 16.0f / 9, dy = y - by;
    if (dy < 0 && dy > -size * 0.45f && std::fabs(dx) < hullHalf * (1 + dy / size)) c = Rgba{0.05f, 0.04f, 0.05f, 1};
    if (dy >= 0 && dy < size * 1.4f && dx > -0.004f && dx < 0.004f) c = Rgba{0.05f, 0.04f, 0.05f, 1}; // mast
    if (dy >= size * 0.2f && dy < size * 1.3f && dx > 0.004f && dx < 0.004f + size * 0.9f * (1.3f - dy / size) * (1 - 0.5f * turn))
        c = Rgba{0.55f, 0.52f, 0.46f, 1}; // sail
    float lantern = std::hypot(dx + hullHalf * 0.6f, dy - size * 0.15f);
    float blink = 0.75f + 0.25f * std::sin(t * 9);
    if (lantern < size * 0.18f) c = Mix(c, Rgba{1.0f, 0.75f, 0.35f, 1}, blink);
    return c;
}

void Fill(AVFrame* frame, int n) {
    const float t = float(n) / FrameRate;
    Host::Image picture = Paint(Width, Height, [t](float x, float y) { return BoatScene(x, y, t); });
    for (int row = 0; row < Height; ++row) {
        const int y = Height - 1 - row; // picture rows run bottom to top, video rows top to bottom
        for (int x = 0; x < Width; ++x) {
            const std::uint8_t* p = picture.rgba.data() + (std::size_t(y) * Width + x) * 4;
            int Y = (66 * p[0] + 129 * p[1] + 25 * p[2] + 128) / 256 + 16;
            frame->data[0][row * frame->linesize[0] + x] = std::uint8_t(Y);
            if ((x & 1) == 0 && (row & 1) == 0) {
                int U = (-38 * p[0] - 74 * p[1] + 112 * p[2] + 128) / 256 + 128;
                int V = (112 * p[0] - 94 * p[1] - 18 * p[2] + 128) / 256 + 128;
                frame->data[1][(row / 2) * frame->linesize[1] + x / 2] = std::uint8_t(U);
                frame->data[2][(row / 2) * frame->linesize[2] + x / 2] = std::uint8_t(V);
            }
        }
    }
}

struct Encoder {
    AVFormatContext* out = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~Encoder() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (out && out->pb) avio_closep(&out->pb);
        avformat_free_context(out);
    }

    bool Send(AVFrame* picture) {
        if (avcodec_send_frame(codec, picture) < 0) return false;
        while (avcodec_receive_packet(codec, packet) == 0) {
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(out, packet) < 0) return false;
        }
        return true;
    }
};

bool Encode(const std::string& path, void (*fill)(AVFrame*, int), std::string& error) {
    av_log_set_level(AV_LOG_ERROR);
    Encoder e;
    auto fail = [&error](const char* what) {
        error = what;
        return false;
    };
    if (avformat_alloc_output_context2(&e.out, nullptr, "mp4", path.c_str()) < 0) return fail("no mp4 muxer");
    e.out->flags |= AVFMT_FLAG_BITEXACT; // no library version or time in the file
    const AVCodec* mpeg4 = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!mpeg4) return fail("no mpeg4 encoder");
    e.stream = avformat_new_stream(e.out, nullptr);
    e.codec = avcodec_alloc_context3(mpeg4);
    if (!e.stream || !e.codec) return fail("out of memory");
    e.codec->width = Width;
    e.codec->height = Height;
    e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    e.codec->time_base = {1, FrameRate};
    e.codec->framerate = {FrameRate, 1};
    e.codec->gop_size = FrameRate;
    e.codec->max_b_frames = 0;
    e.codec->thread_count = 1;
    e.codec->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
    e.codec->global_quality = FF_QP2LAMBDA * 3;
    if (e.out->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e.codec, mpeg4, nullptr) < 0) return fail("the mpeg4 encoder does not open");
    if (avcodec_parameters_from_context(e.stream->codecpar, e.codec) < 0) return fail("stream parameters");
    e.stream->time_base = e.codec->time_base;
    if (avio_open(&e.out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return fail("cannot write the scratch file");
    if (avformat_write_header(e.out, nullptr) < 0) return fail("cannot write the header");
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (!e.frame || !e.packet) return fail("out of memory");
    e.frame->format = AV_PIX_FMT_YUV420P;
    e.frame->width = Width;
    e.frame->height = Height;
    if (av_frame_get_buffer(e.frame, 0) < 0) return fail("out of memory");
    for (int n = 0; n < FrameCount; ++n) {
        if (av_frame_make_writable(e.frame) < 0) return fail("out of memory");
        fill(e.frame, n);
        e.frame->pts = n;
        if (!e.Send(e.frame)) return fail("encoding failed");
    }
    if (!e.Send(nullptr) || av_write_trailer(e.out) < 0) return fail("cannot finish the file");
    return true;
}

} // namespace

std::string VideoPath(const std::string& name) { return "video/" + name + ".mp4"; }

std::vector<std::uint8_t> MakeVideo(const std::string& name, const std::string& scratchFile, std::string& error) {
    if (name != "boat") {
        error = "no such film";
        return {};
    }
    std::vector<std::uint8_t> bytes;
    if (Encode(scratchFile, Fill, error)) {
        std::ifstream in(scratchFile, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.empty()) error = "the scratch file cannot be read";
    }
    std::error_code ignored;
    std::filesystem::remove(scratchFile, ignored);
    return bytes;
}

} // namespace Quillora::StoryKit
