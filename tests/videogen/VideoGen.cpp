// Writes the test videos: videogen <output folder>. Encodes with libavcodec's own mpeg4 and aac
// encoders; the parameters live in VideoGen.h.

#include "VideoGen.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace VG = Quillora::Testing::VideoGen;

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "videogen: %s\n", what);
    std::exit(1);
}

void Check(int result, const char* what) {
    if (result < 0) Fail(what);
}

// RGB of the pixel (x, y) of frame n, y from the top.
void PixelOf(int n, int x, int y, int w, int h, unsigned char rgb[3]) {
    if (y < h / 2) {
        int bit = x * VG::NumberBits / w;
        unsigned char v = ((n >> (VG::NumberBits - 1 - bit)) & 1) ? 255 : 0;
        rgb[0] = rgb[1] = rgb[2] = v;
    } else {
        const unsigned char* c = VG::ColourBars[x * 4 / w];
        rgb[0] = c[0];
        rgb[1] = c[1];
        rgb[2] = c[2];
    }
}

void FillFrame(AVFrame* frame, int n) {
    const int w = frame->width, h = frame->height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char p[3];
            PixelOf(n, x, y, w, h, p);
            int Y = (66 * p[0] + 129 * p[1] + 25 * p[2] + 128) / 256 + 16;
            frame->data[0][y * frame->linesize[0] + x] = static_cast<std::uint8_t>(Y);
            if ((x & 1) == 0 && (y & 1) == 0) {
                int U = (-38 * p[0] - 74 * p[1] + 112 * p[2] + 128) / 256 + 128;
                int V = (112 * p[0] - 94 * p[1] - 18 * p[2] + 128) / 256 + 128;
                frame->data[1][(y / 2) * frame->linesize[1] + x / 2] = static_cast<std::uint8_t>(U);
                frame->data[2][(y / 2) * frame->linesize[2] + x / 2] = static_cast<std::uint8_t>(V);
            }
        }
}

struct Stream {
    AVStream* stream = nullptr;
    AVCodecContext* codec = nullptr;
};

void Drain(AVFormatContext* out, Stream& s, AVFrame* frame) {
    Check(avcodec_send_frame(s.codec, frame), "send frame");
    AVPacket* packet = av_packet_alloc();
    while (avcodec_receive_packet(s.codec, packet) == 0) {
        av_packet_rescale_ts(packet, s.codec->time_base, s.stream->time_base);
        packet->stream_index = s.stream->index;
        Check(av_interleaved_write_frame(out, packet), "write packet");
    }
    av_packet_free(&packet);
}

void WriteClip(const std::string& path, int width, int height) {
    AVFormatContext* out = nullptr;
    Check(avformat_alloc_output_context2(&out, nullptr, nullptr, path.c_str()), "output context");

    Stream video;
    const AVCodec* mpeg4 = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!mpeg4) Fail("no mpeg4 encoder");
    video.stream = avformat_new_stream(out, nullptr);
    video.codec = avcodec_alloc_context3(mpeg4);
    video.codec->width = width;
    video.codec->height = height;
    video.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    video.codec->time_base = {1, VG::FrameRate};
    video.codec->framerate = {VG::FrameRate, 1};
    video.codec->gop_size = 12;
    video.codec->max_b_frames = 0;
    video.codec->bit_rate = static_cast<std::int64_t>(width) * height * 8;
    if (out->oformat->flags & AVFMT_GLOBALHEADER) video.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(video.codec, mpeg4, nullptr), "open mpeg4");
    Check(avcodec_parameters_from_context(video.stream->codecpar, video.codec), "video parameters");
    video.stream->time_base = video.codec->time_base;

    Stream audio;
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac) Fail("no aac encoder");
    audio.stream = avformat_new_stream(out, nullptr);
    audio.codec = avcodec_alloc_context3(aac);
    audio.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    audio.codec->sample_rate = VG::AudioRate;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&audio.codec->ch_layout, &stereo);
    audio.codec->bit_rate = 128000;
    audio.codec->time_base = {1, VG::AudioRate};
    if (out->oformat->flags & AVFMT_GLOBALHEADER) audio.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(audio.codec, aac, nullptr), "open aac");
    Check(avcodec_parameters_from_context(audio.stream->codecpar, audio.codec), "audio parameters");
    audio.stream->time_base = audio.codec->time_base;

    Check(avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE), "open file");
    Check(avformat_write_header(out, nullptr), "header");

    AVFrame* picture = av_frame_alloc();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = width;
    picture->height = height;
    Check(av_frame_get_buffer(picture, 0), "picture buffer");

    AVFrame* sound = av_frame_alloc();
    sound->format = AV_SAMPLE_FMT_FLTP;
    sound->sample_rate = VG::AudioRate;
    av_channel_layout_copy(&sound->ch_layout, &stereo);
    sound->nb_samples = audio.codec->frame_size;
    Check(av_frame_get_buffer(sound, 0), "sound buffer");

    const std::int64_t totalSamples = static_cast<std::int64_t>(VG::Seconds * VG::AudioRate);
    std::int64_t samplePos = 0;
    for (int n = 0; n < VG::FrameCount; ++n) {
        Check(av_frame_make_writable(picture), "writable picture");
        FillFrame(picture, n);
        picture->pts = n;
        Drain(out, video, picture);
        // Audio up to the end of this picture.
        const std::int64_t until = static_cast<std::int64_t>(n + 1) * VG::AudioRate / VG::FrameRate;
        while (samplePos + sound->nb_samples <= until && samplePos < totalSamples) {
            Check(av_frame_make_writable(sound), "writable sound");
            for (int i = 0; i < sound->nb_samples; ++i) {
                float v = static_cast<float>(VG::ToneAmplitude *
                                             std::sin(2 * M_PI * VG::ToneHz * (samplePos + i) / VG::AudioRate));
                reinterpret_cast<float*>(sound->data[0])[i] = v;
                reinterpret_cast<float*>(sound->data[1])[i] = v;
            }
            sound->pts = samplePos;
            samplePos += sound->nb_samples;
            Drain(out, audio, sound);
        }
    }
    Drain(out, video, nullptr);
    Drain(out, audio, nullptr);
    Check(av_write_trailer(out), "trailer");

    av_frame_free(&picture);
    av_frame_free(&sound);
    avcodec_free_context(&video.codec);
    avcodec_free_context(&audio.codec);
    avio_closep(&out->pb);
    avformat_free_context(out);
}

std::vector<char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const char* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    if (!out) Fail("write file");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) Fail("usage: videogen <output folder>");
    av_log_set_level(AV_LOG_ERROR);
    const std::string dir = std::string(argv[1]) + "/";
    WriteClip(dir + VG::Clip, VG::Width, VG::Height);
    WriteClip(dir + VG::ClipMov, VG::Width, VG::Height);
    WriteClip(dir + VG::Clip1000, 1000, 562);
    WriteClip(dir + VG::Clip720p, 1280, 720);
    std::vector<char> clip = ReadAll(dir + VG::Clip);
    WriteAll(dir + VG::ClipUpper, clip.data(), clip.size());
    WriteAll(dir + VG::Truncated, clip.data(), std::min<std::size_t>(clip.size(), 2048));
    std::mt19937 random(27);
    std::vector<char> noise(64 * 1024);
    for (char& c : noise) c = static_cast<char>(random());
    WriteAll(dir + VG::Random, noise.data(), noise.size());
    return 0;
}
