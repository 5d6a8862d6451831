/*
 * Decodes sound data with libsndfile, which reads an AudioStream through a table of callbacks.
 * Decode checks the headers and the format, then either drains the decoder into pcm or keeps it in
 * the clip for streaming. GetData serves both kinds: it copies from pcm when the clip has no
 * decoder, and otherwise decodes on demand from the wanted frame. One mutex guards the samples,
 * the decoder and the destroyed flag, so a clip can be destroyed while another thread reads it.
 */
#include "host/audio/AudioClip.h"

#include <sndfile.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cstring>

namespace Host {

namespace {

constexpr int MaxChannels = 16;
constexpr sf_count_t ChunkFrames = 4096;

sf_count_t StreamLength(void* user) { return static_cast<AudioStream*>(user)->Length(); }
sf_count_t StreamSeek(sf_count_t offset, int whence, void* user) {
    return static_cast<AudioStream*>(user)->Seek(offset, whence);
}
sf_count_t StreamRead(void* ptr, sf_count_t count, void* user) { return static_cast<AudioStream*>(user)->Read(ptr, count); }
// The table needs a write entry, but files are opened with SFM_READ, so nothing is written.
sf_count_t StreamWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t StreamTell(void* user) { return static_cast<AudioStream*>(user)->Tell(); }

SF_VIRTUAL_IO VirtualIo = {StreamLength, StreamSeek, StreamRead, StreamWrite, StreamTell};

// Compares the container libsndfile found with the one asked for. WAV covers three header
// variants; for Ogg the codec must match too, so Opus or FLAC inside Ogg is refused.
bool IsFormat(int sfFormat, AudioFormat format) {
    int major = sfFormat & SF_FORMAT_TYPEMASK;
    switch (format) {
    case AudioFormat::WAV: return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
    case AudioFormat::AIFF: return major == SF_FORMAT_AIFF;
    case AudioFormat::OGGVORBIS: return major == SF_FORMAT_OGG && (sfFormat & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS;
    case AudioFormat::MP3: return major == SF_FORMAT_MPEG;
    }
    return false;
}

// How far into an Ogg stream its three Vorbis headers may reach.
constexpr std::size_t MaxVorbisHeaderBytes = 4 * 1024 * 1024;
constexpr long OggReadSize = 4096;

// libsndfile keeps several kilobytes of every Ogg stream it fails to open, for the rest of the
// run. So an Ogg stream's Vorbis headers (identification, comment, setup) are read with the
// reference decoder first: a stream whose header pages are damaged or incomplete, or whose
// headers that decoder refuses, never reaches libsndfile. Leaves the stream at its start.
bool VorbisHeadersReadable(AudioStream& stream) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_stream_state logical;
    bool started = false;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    int headers = 0;
    bool failed = false;
    std::size_t consumed = 0;
    while (headers < 3 && !failed) {
        ogg_page page;
        // Returns 1 for a whole page, 0 when more bytes are needed and a negative value when bytes
        // were skipped.
        int found = ogg_sync_pageout(&sync, &page);
        if (found == 0) {
            // Tested only when another read is needed, so pages already buffered are still parsed
            // after the limit is reached.
            if (consumed >= MaxVorbisHeaderBytes) break;
            char* buffer = ogg_sync_buffer(&sync, OggReadSize);
            std::int64_t n = buffer ? stream.Read(buffer, OggReadSize) : -1;
            if (n <= 0) break;
            ogg_sync_wrote(&sync, static_cast<long>(n));
            consumed += static_cast<std::size_t>(n);
            continue;
        }
        if (found < 0) {  // bytes skipped: a damaged page (its checksum fails) or no page at all
            failed = true;
            break;
        }
        if (!started) {
            // The serial number of the first page selects the logical stream whose headers are
            // checked.
            ogg_stream_init(&logical, ogg_page_serialno(&page));
            started = true;
        }
        if (ogg_stream_pagein(&logical, &page) != 0) continue;  // a page of another logical stream
        ogg_packet packet;
        // A page may hold several packets and a packet may span pages, so this takes what is
        // complete and goes back for another page when none is left.
        while (headers < 3 && !failed) {
            int got = ogg_stream_packetout(&logical, &packet);
            if (got == 0) break;
            failed = got < 0 || vorbis_synthesis_headerin(&info, &comment, &packet) != 0;
            if (!failed) ++headers;
        }
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // logical is initialised only once a page has been found; clearing it before that would touch
    // uninitialised memory.
    if (started) ogg_stream_clear(&logical);
    ogg_sync_clear(&sync);
    // The rewind counts towards the result, because libsndfile must find the stream at its first
    // byte.
    return stream.Seek(0, SEEK_SET) == 0 && headers == 3 && !failed;
}

// True when the stream begins like an Ogg stream. Leaves it at its start.
bool StartsAsOgg(AudioStream& stream) {
    char magic[4] = {};
    // A stream of fewer than four bytes is simply not Ogg; libsndfile then decides about it.
    bool ogg = stream.Read(magic, 4) == 4 && std::memcmp(magic, "OggS", 4) == 0;
    stream.Seek(0, SEEK_SET);
    return ogg;
}

} // namespace

// Owns the open libsndfile handle together with the stream it reads from, so that both end at the
// same time.
struct AudioClip::Decoder {
    std::shared_ptr<AudioStream> stream;
    SNDFILE* file = nullptr;
    // The frame the next read will return. It must follow each read and seek, since GetData
    // compares it with the requested offset.
    sf_count_t position = 0;
    bool decodeToSeek = false; // MP3: a jump lands before warm-up ends, so seek by decoding
    int channels = 1;

    // Moves to a frame directly or, with decodeToSeek, by decoding and discarding. From frame
    // 10000 to 20000 it reads 4096, 4096 and 1808 frames; a target behind the position restarts
    // from frame 0, so jumping back costs more the later the target lies.
    bool SeekTo(sf_count_t target) {
        if (!decodeToSeek) {
            sf_count_t at = sf_seek(file, target, SEEK_SET);
            if (at < 0) return false;
            position = at;
            return true;
        }
        if (target < position) {
            if (sf_seek(file, 0, SEEK_SET) != 0) return false;
            position = 0;
        }
        std::vector<float> scratch(static_cast<std::size_t>(ChunkFrames * channels));
        while (position < target) {
            sf_count_t n = sf_readf_float(file, scratch.data(), std::min<sf_count_t>(ChunkFrames, target - position));
            if (n <= 0) return false;
            position += n;
        }
        return true;
    }

    ~Decoder() {
        // The file is closed before its stream, because libsndfile may still use the callbacks
        // until sf_close returns.
        if (file) sf_close(file);
        if (stream) stream->Close();
    }
};

AudioClipPtr AudioClip::Create(std::string name, std::int64_t lengthSamples, int channels, int frequency) {
    if (lengthSamples < 1 || channels < 1 || channels > MaxChannels || frequency < 1) return nullptr;
    AudioClipPtr clip(new AudioClip());
    clip->name = std::move(name);
    clip->channels = channels;
    clip->frequency = frequency;
    clip->samples = lengthSamples;
    // Interleaved storage: 48000 frames in stereo take 96000 floats.
    clip->pcm.assign(static_cast<std::size_t>(lengthSamples * channels), 0.0f);
    return clip;
}

AudioClipPtr AudioClip::Decode(std::shared_ptr<AudioStream> stream, AudioFormat format, std::string name,
                               bool streaming) {
    if (!stream || !stream->IsOpen()) return nullptr;
    // From here on the decoder owns the stream and closes it whatever happens.
    auto decoder = std::make_unique<Decoder>();
    decoder->stream = std::move(stream);
    if (StartsAsOgg(*decoder->stream) && !VorbisHeadersReadable(*decoder->stream)) return nullptr;
    SF_INFO info;
    // libsndfile expects a cleared SF_INFO when opening for reading; a stray format value could
    // change how the data are opened.
    std::memset(&info, 0, sizeof info);
    // libsndfile gets only a raw pointer; the shared pointer in the decoder keeps the stream alive
    // for as long as the file is open.
    decoder->file = sf_open_virtual(&VirtualIo, SFM_READ, &info, decoder->stream.get());
    if (!decoder->file) return nullptr;
    if (!IsFormat(info.format, format) || info.channels < 1 || info.channels > MaxChannels || info.samplerate < 1)
        return nullptr;
    AudioClipPtr clip(new AudioClip());
    clip->name = std::move(name);
    clip->channels = info.channels;
    clip->frequency = info.samplerate;
    if (streaming) {
        // A streamed clip takes its length from the header, as its frames are not counted
        // beforehand, so an unknown length is refused.
        if (info.frames < 1) return nullptr;
        clip->loadType = LoadType::Streaming;
        clip->samples = info.frames;
        decoder->decodeToSeek = format == AudioFormat::MP3;
        decoder->channels = info.channels;
        clip->decoder = std::move(decoder);
        return clip;
    }
    // Read until the decoder stops rather than trusting the header's frame count.
    std::vector<float>& pcm = clip->pcm;
    // Only a hint to save reallocations. The limit of 67108864 frames stops a wrong header from
    // reserving huge amounts of memory; longer sounds still load by growing.
    if (info.frames > 0 && info.frames < (1 << 26)) pcm.reserve(static_cast<std::size_t>(info.frames * info.channels));
    std::vector<float> chunk(static_cast<std::size_t>(ChunkFrames * info.channels));
    for (;;) {
        sf_count_t n = sf_readf_float(decoder->file, chunk.data(), ChunkFrames);
        if (n <= 0) break;
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n * info.channels));
    }
    // An error part way through discards everything decoded so far rather than giving a shortened
    // clip.
    if (sf_error(decoder->file) != SF_ERR_NO_ERROR || pcm.empty()) return nullptr;
    clip->samples = static_cast<std::int64_t>(pcm.size()) / info.channels;
    return clip; // the decoder goes here, closing the stream
}

AudioClip::~AudioClip() = default;

void AudioClip::Destroy(const AudioClipPtr& clip) {
    if (clip) clip->Release();
}

void AudioClip::Release() {
    // Declared outside the locked block so that the decoder is destroyed, and its file and stream
    // closed, after the mutex is released; a waiting reader is not held up by that.
    std::unique_ptr<Decoder> gone;
    {
        std::lock_guard lock(mutex);
        destroyed = true;
        // Swapping with an empty vector frees the memory at once, whereas clear() would keep the
        // capacity.
        std::vector<float>().swap(pcm);
        gone = std::move(decoder);
    }
}

bool AudioClip::IsDestroyed() const {
    std::lock_guard lock(mutex);
    return destroyed;
}

std::int64_t AudioClip::GetData(std::span<float> out, std::int64_t offsetSamples) {
    // Done first, so each early return and short read below leaves silence in the rest of out.
    std::fill(out.begin(), out.end(), 0.0f);
    std::lock_guard lock(mutex);
    if (destroyed || channels < 1 || offsetSamples < 0 || offsetSamples >= samples) return 0;
    // In stereo, 2048 floats hold 1024 frames; at offset 47500 of 48000 only 500 are read.
    std::int64_t frames = std::min<std::int64_t>(static_cast<std::int64_t>(out.size()) / channels, samples - offsetSamples);
    if (frames <= 0) return 0;
    if (!decoder) {
        std::memcpy(out.data(), pcm.data() + offsetSamples * channels, static_cast<std::size_t>(frames * channels) * sizeof(float));
        return frames;
    }
    // Consecutive reads already stand at the right frame and skip the seek, which for MP3 could
    // mean decoding from the start.
    if (decoder->position != offsetSamples && !decoder->SeekTo(offsetSamples)) return 0;
    sf_count_t n = sf_readf_float(decoder->file, out.data(), frames);
    // A negative count must not move position backwards.
    if (n < 0) n = 0;
    decoder->position += n;
    return n;
}

bool AudioClip::SetData(std::span<const float> data, std::int64_t offsetSamples) {
    std::lock_guard lock(mutex);
    // An offset equal to samples is accepted, but only empty data fit there. Streamed clips are
    // refused because they have no pcm to write to.
    if (destroyed || decoder || offsetSamples < 0 || offsetSamples > samples) return false;
    std::size_t start = static_cast<std::size_t>(offsetSamples * channels);
    // Compares with the room left instead of adding start and size, so the sum cannot overflow.
    if (start > pcm.size() || data.size() > pcm.size() - start) return false;
    std::copy(data.begin(), data.end(), pcm.begin() + static_cast<std::ptrdiff_t>(start));
    return true;
}

} // namespace Host
