/*
 * Plays clips into the mixer's stereo blocks. An AudioSource holds one main Voice and a list of
 * one-shot Voices, and each Voice resamples its clip to the output rate by linear interpolation
 * under a gain ramp. A decoded clip is read directly while mixing; for a streaming clip the Voice
 * shares an AudioStreamFeed with StreamWorker, whose thread calls Fill to decode into a ring that
 * the mixing side empties with Pop. Atomic counters carry frames and seeks between the two
 * threads, so a starved voice falls silent for the rest of the block instead of waiting.
 */
#include "host/audio/AudioSource.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <span>
#include <thread>

#include "host/audio/AudioMixer.h"

namespace Host {

// The frames of one streamed voice, decoded ahead by the worker thread into a ring that the main
// thread's mixer reads. One producer (the worker), one consumer (the mixer); no locks on the data.
class AudioStreamFeed {
public:
    static constexpr std::int64_t CapacityFrames = 32768; // about 0.7 s at 48 kHz
    static constexpr std::int64_t ChunkFrames = 4096;

    AudioStreamFeed(AudioClipPtr c, int ch, bool looping)
        : clip(std::move(c)), channels(ch),
          ring(static_cast<std::size_t>(CapacityFrames * ch)),
          scratch(static_cast<std::size_t>(ChunkFrames * ch)), loop(looping) {}

    // Consumer: copies up to `frames` frames; 0 when nothing is ready (starved or seeking).
    std::int64_t Pop(float* out, std::int64_t frames) {
        // Each answered seek is applied once, by moving read up to the flush mark, which drops the
        // frames from the old position. The consumer does this itself because read is stored on
        // its side only.
        std::uint64_t done = seekDone.load(std::memory_order_acquire);
        if (done != appliedSeek) {
            read.store(flushAt.load(std::memory_order_relaxed), std::memory_order_release);
            appliedSeek = done;
        }
        // While a seek is unanswered the ring still holds frames from the old position, so none
        // are given out.
        if (done != seekRequested.load(std::memory_order_relaxed)) return 0;
        std::uint64_t r = read.load(std::memory_order_relaxed);
        // Acquire pairs with the release store at the end of Fill, which makes the samples behind
        // this count visible here.
        std::uint64_t w = written.load(std::memory_order_acquire);
        std::int64_t n = std::min<std::int64_t>(frames, static_cast<std::int64_t>(w - r));
        for (std::int64_t i = 0; i < n; ++i) {
            // The counters run on without wrapping and only the slot is reduced: frame 33000 lives
            // in slot 232 of 32768.
            std::size_t slot = static_cast<std::size_t>((r + static_cast<std::uint64_t>(i)) % CapacityFrames);
            std::copy_n(&ring[slot * static_cast<std::size_t>(channels)], channels, out + i * channels);
        }
        // Published after the copy, since the worker may overwrite these slots as soon as it sees
        // the new count.
        read.store(r + static_cast<std::uint64_t>(n), std::memory_order_release);
        return n;
    }
    // True only when the decoder has ended, the ring is drained and no seek is pending; until then
    // an empty Pop means waiting, not the end.
    bool Ended() const {
        return ended.load(std::memory_order_acquire) &&
               read.load(std::memory_order_relaxed) == written.load(std::memory_order_acquire) &&
               seekDone.load(std::memory_order_acquire) == seekRequested.load(std::memory_order_relaxed);
    }
    void RequestSeek(std::int64_t frame) {
        // The target is stored before the counter is raised with release, so a worker that sees
        // the new request also sees its target. Of several requests made before the worker looks,
        // the latest target is the one served.
        seekTarget.store(frame, std::memory_order_relaxed);
        seekRequested.fetch_add(1, std::memory_order_release);
    }
    void SetLoop(bool value) { loop.store(value, std::memory_order_relaxed); }
    void Close() { closed.store(true, std::memory_order_release); }
    bool IsClosed() const { return closed.load(std::memory_order_acquire); }
    // Full, ended or closed: nothing for the worker to do until the mixer reads.
    bool Satisfied() const {
        if (IsClosed()) return true;
        // Tested before the ended flag because a seek can bring an ended feed back to life, so the
        // worker still has work.
        if (seekDone.load(std::memory_order_acquire) != seekRequested.load(std::memory_order_acquire)) return false;
        if (ended.load(std::memory_order_acquire)) return true;
        // Waiting for the mixer to drop the frames from before a seek.
        if (read.load(std::memory_order_acquire) < flushAt.load(std::memory_order_relaxed)) return true;
        // Counts as full once 28672 frames are queued (32768 - 4096), that is, when no more than
        // one chunk of room is left.
        return written.load(std::memory_order_relaxed) - read.load(std::memory_order_acquire) >=
               static_cast<std::uint64_t>(CapacityFrames - ChunkFrames);
    }

    // Producer: decodes one chunk when there is room. True when it did something.
    bool Fill() {
        if (IsClosed()) return false;
        std::uint64_t requested = seekRequested.load(std::memory_order_acquire);
        // A seek is answered on its own, without decoding: it moves readAt, marks all frames
        // written so far as stale and then publishes seekDone with release, so that Pop sees the
        // matching flush mark. A target outside the clip marks the feed as ended.
        if (requested != seekDone.load(std::memory_order_relaxed)) {
            std::int64_t target = seekTarget.load(std::memory_order_relaxed);
            bool ok = clip && target >= 0 && target < clip->Samples();
            if (ok) readAt = target;
            ended.store(!ok, std::memory_order_relaxed);
            flushAt.store(written.load(std::memory_order_relaxed), std::memory_order_relaxed);
            seekDone.store(requested, std::memory_order_release);
            return true;
        }
        // New frames wait until the mixer has dropped the frames from before the seek.
        std::uint64_t r = read.load(std::memory_order_acquire);
        std::uint64_t w = written.load(std::memory_order_relaxed);
        if (r < flushAt.load(std::memory_order_relaxed)) return false;
        if (ended.load(std::memory_order_relaxed) || !clip) return false;
        std::int64_t room = CapacityFrames - static_cast<std::int64_t>(w - r);
        if (room <= 0) return false;
        // Limited to one chunk per call so that one stream with an empty ring does not hold up the
        // others in the worker's pass.
        std::int64_t want = std::min(room, ChunkFrames);
        std::int64_t got = clip->GetData(std::span<float>(scratch.data(), static_cast<std::size_t>(want * channels)), readAt);
        if (got <= 0) {
            // At the end of a looping clip this pass only rewinds, and the next one decodes from
            // frame 0. Returning true keeps the worker from sleeping in between.
            if (loop.load(std::memory_order_relaxed) && !wrappedEmpty && readAt > 0) {
                readAt = 0;
                wrappedEmpty = true; // a clip that gives nothing right after a wrap has ended
                return true;
            }
            ended.store(true, std::memory_order_release);
            return true;
        }
        wrappedEmpty = false;
        got = std::min(got, want);
        readAt += got;
        for (std::int64_t i = 0; i < got; ++i) {
            std::size_t slot = static_cast<std::size_t>((w + static_cast<std::uint64_t>(i)) % CapacityFrames);
            std::copy_n(&scratch[static_cast<std::size_t>(i * channels)], channels,
                        &ring[slot * static_cast<std::size_t>(channels)]);
        }
        // Release comes after the samples are in the ring; stored earlier, it would let Pop copy
        // slots that are not filled yet.
        written.store(w + static_cast<std::uint64_t>(got), std::memory_order_release);
        return true;
    }

private:
    AudioClipPtr clip;      // decoded by the worker only
    std::int64_t readAt = 0; // the worker's next frame
    int channels;
    std::vector<float> ring;
    std::vector<float> scratch;
    // Running totals of frames written by the worker and read by the mixer. Their difference is
    // the number queued, and it stays within CapacityFrames.
    std::atomic<std::uint64_t> written{0};
    std::atomic<std::uint64_t> read{0};
    std::atomic<bool> loop;
    std::atomic<bool> ended{false};
    std::atomic<bool> closed{false};
    // A seek is pending whenever this differs from seekDone; the mixing side raises it and the
    // worker copies it over when it answers.
    std::atomic<std::uint64_t> seekRequested{0};
    std::atomic<std::uint64_t> seekDone{0};
    std::atomic<std::int64_t> seekTarget{0};
    // Value of written when the last seek was answered; frames before it belong to the old
    // position.
    std::atomic<std::uint64_t> flushAt{0};
    std::uint64_t appliedSeek = 0; // consumer's own
    bool wrappedEmpty = false;     // producer's own
};

namespace {

// The one thread that decodes every streamed voice ahead of the mixer.
class StreamWorker {
public:
    static StreamWorker& Instance() {
        static StreamWorker worker;
        return worker;
    }
    void Add(std::shared_ptr<AudioStreamFeed> feed) {
        {
            std::lock_guard lock(mutex);
            feeds.push_back(std::move(feed));
            // The thread starts with the first streamed voice, so a program that streams nothing
            // has no worker running.
            if (!thread.joinable()) thread = std::thread([this] { Run(); });
        }
        wake.notify_one();
    }
    // Polls every millisecond until each feed is satisfied or the time is up. Closed feeds count
    // as satisfied, and with no feeds it returns true at once.
    bool WaitSatisfied(double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            {
                std::lock_guard lock(mutex);
                bool all = std::all_of(feeds.begin(), feeds.end(), [](auto& f) { return f->Satisfied(); });
                if (all) return true;
            }
            if (std::chrono::steady_clock::now() >= until) return false;
            wake.notify_one();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~StreamWorker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        // The thread has to be joined before the members go away: it uses them, and destroying a
        // joinable std::thread terminates the program.
        if (thread.joinable()) thread.join();
    }

private:
    void Run() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            // Decoding runs on a copy of the list with the mutex released, so Add on the main
            // thread does not wait for a decoder. The shared pointers keep the feeds alive
            // meanwhile.
            std::vector<std::shared_ptr<AudioStreamFeed>> work = feeds;
            lock.unlock();
            bool busy = false;
            for (auto& feed : work) busy |= feed->Fill();
            work.clear(); // a closed feed's stream is released here, off the main thread
            lock.lock();
            feeds.erase(std::remove_if(feeds.begin(), feeds.end(),
                                       [](auto& f) { return f->IsClosed(); }),
                        feeds.end());
            // Pop does not signal the worker, so this timeout is what gets the rings topped up. 5
            // ms is 240 frames at 48 kHz, little beside a ring of 32768.
            if (!busy) wake.wait_for(lock, std::chrono::milliseconds(5));
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<std::shared_ptr<AudioStreamFeed>> feeds;
    std::thread thread;
    bool stopping = false;
};

constexpr std::int64_t StreamChunk = 1024;

} // namespace

// One playing instance of a clip with its own position, resampling state and gain. The clip must
// not be null, which the callers check before creating a voice.
struct AudioSource::Voice {
    // Wait means a stream has nothing ready yet and the voice should try again in a later block;
    // End means no more frames will come from this position.
    enum class Read { Ok, Wait, End };

    Voice(AudioClipPtr c, bool looping, float volumeScale, std::int64_t start)
        : clip(std::move(c)), loop(looping), scale(volumeScale) {
        channels = std::max(1, clip->Channels());
        frames = clip->Samples();
        chunk.resize(static_cast<std::size_t>(StreamChunk * channels));
        if (clip->GetLoadType() == AudioClip::LoadType::Streaming) {
            feed = std::make_shared<AudioStreamFeed>(clip, channels, looping);
            // Requested before the feed is handed to the worker, so its first Fill answers the
            // seek instead of decoding from frame 0.
            if (start > 0) feed->RequestSeek(start);
            StreamWorker::Instance().Add(feed);
        }
        position = readAt = start;
    }
    ~Voice() {
        // Only raises a flag: the worker may be inside Fill, and it drops its own reference on a
        // later pass.
        if (feed) feed->Close();
    }

    void SetLoop(bool value) {
        loop = value;
        if (feed) feed->SetLoop(value);
    }
    void Seek(std::int64_t frame) {
        position = readAt = frame;
        // Clearing primed makes the next Mix load a fresh pair of frames, so it does not
        // interpolate between the old and the new place.
        primed = ended = false;
        chunkAt = chunkCount = 0;
        if (feed) feed->RequestSeek(frame);
    }

    // Refills the chunk: from the worker's ring for a streamed clip, straight from a decoded one.
    Read Refill() {
        chunkAt = 0;
        if (feed) {
            chunkCount = feed->Pop(chunk.data(), StreamChunk);
            if (chunkCount > 0) return Read::Ok;
            return feed->Ended() ? Read::End : Read::Wait;
        }
        std::span<float> out(chunk.data(), chunk.size());
        chunkCount = clip->GetData(out, readAt);
        // A looping clip that has run out is read again from the start within the same call, so no
        // gap is heard. With readAt already 0 there is nothing to rewind to, and the voice ends.
        if (chunkCount <= 0 && loop && readAt > 0) {
            readAt = 0;
            chunkCount = clip->GetData(out, readAt);
        }
        if (chunkCount <= 0) return Read::End; // the end, or a destroyed clip
        readAt += chunkCount;
        return Read::Ok;
    }

    // The next frame of the clip as stereo.
    Read Next(float& left, float& right) {
        if (chunkAt >= chunkCount) {
            Read r = Refill();
            if (r != Read::Ok) return r;
        }
        const float* frame = &chunk[static_cast<std::size_t>(chunkAt * channels)];
        ++chunkAt;
        left = frame[0];
        // A mono clip feeds both sides; of a clip with more than two channels, the first two are
        // used.
        right = channels > 1 ? frame[1] : frame[0];
        ++position;
        if (loop && frames > 0 && position >= frames) position -= frames;
        return Read::Ok;
    }

    // Adds this voice into `out`, the gain ramping from the last block's value to `gain`.
    void Mix(float* out, int frames, int rate, float gain) {
        if (finished || rate <= 0) return;
        // The first block starts at its target gain; later ones ramp from where the previous block
        // stopped.
        if (lastGain < 0) lastGain = gain;
        if (!primed) {
            Read a = Next(prevL, prevR);
            if (a == Read::End) { finished = true; return; }
            if (a == Read::Wait) return;
            Read b = Next(curL, curR);
            if (b == Read::End) { curL = prevL; curR = prevR; ended = true; }
            if (b == Read::Wait) { curL = prevL; curR = prevR; }
            frac = 0;
            primed = true;
        }
        // Clip frames to advance per output frame: a 44100 Hz clip at a 48000 Hz output gives
        // 0.91875, so some output frames fall between the same two clip frames. A 96000 Hz clip
        // gives 2 and passes two clip frames each time.
        const double step = static_cast<double>(std::max(1, clip->Frequency())) / rate;
        const float from = lastGain;
        const float delta = (gain - from) / static_cast<float>(frames);
        for (int i = 0; i < frames; ++i) {
            while (frac >= 1.0) {
                if (ended) { finished = true; break; }
                prevL = curL;
                prevR = curR;
                Read r = Next(curL, curR);
                // frac is left at 1 or more, so the next block retries this same read and playback
                // resumes where it stopped.
                if (r == Read::Wait) { lastGain = gain; return; } // starved: silent until data comes
                // The last frame is held for its own duration; once frac reaches 1 again, the
                // voice is finished.
                if (r == Read::End) { ended = true; curL = prevL; curR = prevR; }
                frac -= 1.0;
            }
            if (finished) break;
            float t = static_cast<float>(frac);
            float g = from + delta * static_cast<float>(i + 1);
            out[2 * i] += (prevL + (curL - prevL) * t) * g;
            out[2 * i + 1] += (prevR + (curR - prevR) * t) * g;
            frac += step;
        }
        lastGain = gain;
    }

    // The frame now sounding, in frames of the clip: two frames behind the next one to read.
    std::int64_t Position() const {
        if (!primed) return position;
        std::int64_t p = position - 2;
        // After a loop wrap the result can be negative: with 100 frames and position 1, the pair
        // is frames 99 and 0, and -1 becomes 99.
        if (p < 0) p = frames > 0 ? ((p % frames) + frames) % frames : 0;
        return p;
    }

    AudioClipPtr clip;
    std::shared_ptr<AudioStreamFeed> feed;
    std::vector<float> chunk;
    std::int64_t chunkAt = 0, chunkCount = 0;
    std::int64_t readAt = 0; // next frame to fetch from a decoded clip
    std::int64_t frames = 0;
    int channels = 1;
    bool loop = false;
    float scale = 1.0f;
    std::int64_t position = 0; // next frame to hand to the mixer
    double frac = 0;
    // The two neighbouring clip frames being interpolated; frac is the place between them.
    float prevL = 0, prevR = 0, curL = 0, curR = 0;
    bool primed = false;
    bool ended = false;
    bool finished = false;
    float lastGain = -1.0f;
};

AudioSource::AudioSource(AudioMixer* m, std::string g) : mixer(m ? m : &AudioMixer::Main()), group(std::move(g)) {
    mixer->Register(this);
}

AudioSource::~AudioSource() {
    if (mixer) mixer->Unregister(this);
}

void AudioSource::SetClip(AudioClipPtr value) {
    // Setting the same clip again leaves the sound playing undisturbed.
    if (value == clip) return;
    main.reset();
    paused = false;
    pendingPosition = 0;
    clip = std::move(value);
}

void AudioSource::SetLoop(bool value) {
    loop = value;
    if (main) main->SetLoop(value);
}

void AudioSource::SetVolume(float value) {
    if (value != value) value = 0; // NaN is silence
    volume = std::clamp(value, 0.0f, 1.0f);
}

void AudioSource::Play() {
    paused = false;
    if (!clip) return;
    // A main sound that has not finished, even a paused one, restarts from 0; otherwise playback
    // begins at the position set beforehand.
    std::int64_t start = main && !main->finished ? 0 : pendingPosition;
    main = std::make_unique<Voice>(clip, loop, 1.0f, start);
    pendingPosition = 0;
}

void AudioSource::Stop() {
    main.reset();
    oneShots.clear();
    paused = false;
    pendingPosition = 0;
}

void AudioSource::Pause() { paused = true; }
void AudioSource::UnPause() { paused = false; }

bool AudioSource::IsPlaying() const { return main && !main->finished && !paused; }

void AudioSource::PlayOneShot(AudioClipPtr shot, float volumeScale) {
    if (!shot) return;
    oneShots.push_back(std::make_unique<Voice>(std::move(shot), false, std::clamp(volumeScale, 0.0f, 1.0f), 0));
}

int AudioSource::OneShotCount() const { return static_cast<int>(oneShots.size()); }

std::int64_t AudioSource::GetTimeSamples() const {
    if (main && !main->finished) return main->Position();
    return pendingPosition;
}

void AudioSource::SetTimeSamples(std::int64_t frame) {
    // The last valid frame is one below the length, so 48000 samples allow 0 to 47999; without a
    // clip the position is 0.
    std::int64_t last = clip ? std::max<std::int64_t>(0, clip->Samples() - 1) : 0;
    frame = std::clamp<std::int64_t>(frame, 0, last);
    if (main && !main->finished) main->Seek(frame);
    else pendingPosition = frame;
}

double AudioSource::GetTime() const {
    if (!clip || clip->Frequency() <= 0) return 0;
    return static_cast<double>(GetTimeSamples()) / clip->Frequency();
}

void AudioSource::MixInto(float* out, int frames, int rate, float gain) {
    // Pausing holds the one-shots too: no voice is advanced, and all resume where they were.
    if (paused) return;
    if (main && !main->finished) {
        main->Mix(out, frames, rate, gain * volume);
        // Cleared when the sound ends by itself, so the next Play starts at the beginning.
        if (main->finished) pendingPosition = 0;
    }
    for (auto& shot : oneShots) shot->Mix(out, frames, rate, gain * volume * shot->scale);
    oneShots.erase(std::remove_if(oneShots.begin(), oneShots.end(), [](auto& v) { return v->finished; }),
                   oneShots.end());
}

bool AudioSource::WaitForStreams(double seconds) { return StreamWorker::Instance().WaitSatisfied(seconds); }

} // namespace Host
