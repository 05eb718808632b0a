// The audio mixer: voices on buses, one primary at a time with a queue
// behind it, integer gains, mixed under one lock.
#include "platform/audio/mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/host/audio.h"

namespace platform::mixer {

// The fields are plain integers, so each access in this file happens under the lock in State. A
// voice keeps a shared reference to its bus, so a bus lives on while a voice plays on it even if
// the caller has let go of it.
class Bus {
public:
    int32_t volume = 0;
    int32_t bufferVolume = 0;
    bool closed = false;
};

namespace {

constexpr size_t kMaxVoices = 512;

// The copied start keeps the PCM and the bus alive for as long as the voice exists.
struct Voice {
    VoiceStart start;
    // In frames within the current pass, below start.frames while the voice is unfinished.
    size_t pos = 0;
    uint32_t passesLeft = 0;
    bool finished = false;
};

struct State {
    std::mutex lock;
    std::vector<Voice> secondary;
    bool hasPrimary = false;
    Voice primary;
    // Holds voices only while hasPrimary is set: Play queues behind a running primary, and
    // PromoteQueued clears the flag only once the queue is empty.
    std::deque<Voice> queued;
    int32_t master = 0;
    BusRef defaultBus = std::make_shared<Bus>();
    // 32-bit sums, kept between blocks to reuse the memory. Even 513 voices at full scale add up
    // to about 16.8 million, far from overflow, so clipping can wait for Saturate.
    std::vector<int32_t> acc;
};

State& st() {
    static State s;
    return s;
}

std::mutex outputLock;
int outputUsers = 0;
// Starts at 1, so the default owner 0 of a VoiceStart is not an id that NewOwner hands out.
std::atomic<uint64_t> nextOwner{1};

// Call with the state lock held, since it reads defaultBus. A pass of no frames is finished from
// the start; repeated for ever, it would keep MixVoice looping without progress.
Voice MakeVoice(const VoiceStart& start) {
    Voice v;
    v.start = start;
    if (!v.start.bus) v.start.bus = st().defaultBus;
    v.passesLeft = start.repeats;
    v.finished = start.frames == 0;
    return v;
}

// Mixes up to count frames of the voice into dest; returns the frames it
// filled, fewer than count only when the voice ended.
size_t MixVoice(Voice& v, int32_t* dest, size_t count, int32_t master) {
    const Bus& bus = *v.start.bus;
    if (bus.closed) {
        v.finished = true;
        return 0;
    }
    // Gains are in 1/65536 steps, so a product of two needs 64 bits before the shift. With both
    // volumes at -2000, 6554 x 6554 >> 16 gives 655, a hundredth of full scale.
    int64_t g = (int64_t)GainOf(bus.volume) * GainOf(bus.bufferVolume) >> 16;
    g = g * master >> 16;
    const Pcm* pcm = v.start.pcm.get();
    const size_t length = v.start.frames;
    size_t done = 0;
    while (done < count && !v.finished) {
        // Runs to the end of the pass or of the block, whichever is nearer. With length 100, pos
        // 90 and count 50, a repeating voice mixes 10 frames and then 40 from the start.
        size_t n = std::min(length - v.pos, count - done);
        // A muted voice or one without PCM skips the sums but still moves on below, so it ends on
        // time and sounds from the right place when turned up.
        if (pcm && g != 0) {
            // The decoded data may be shorter than the pass: the rest is silence.
            size_t have = pcm->Frames() > v.pos ? std::min(pcm->Frames() - v.pos, n) : 0;
            const int16_t* src = pcm->samples.data() + v.pos * kChannels;
            int32_t* d = dest + done * kChannels;
            // Adding 32768 rounds to the nearest step: a sample of 15 at gain 6554 gives 2, where
            // the bare shift would give 1.
            for (size_t i = 0; i < have * kChannels; ++i) d[i] += (int32_t)(((int64_t)src[i] * g + 32768) >> 16);
        }
        v.pos += n;
        done += n;
        if (v.pos >= length) {
            if (v.passesLeft == 0) {
                v.finished = true;
            } else {
                if (v.passesLeft != kRepeatForever) --v.passesLeft;
                v.pos = 0;
            }
        }
    }
    return done;
}

// Call with the state lock held. The current primary is given up first; zero-length voices in the
// queue are passed over.
void PromoteQueued(State& s) {
    s.hasPrimary = false;
    while (!s.queued.empty()) {
        Voice next = s.queued.front();
        s.queued.pop_front();
        if (!next.finished) {
            s.primary = next;
            s.hasPrimary = true;
            return;
        }
    }
}

}  // namespace

BusRef NewBus() { return std::make_shared<Bus>(); }

void SetBusVolume(const BusRef& bus, int32_t v) {
    std::lock_guard<std::mutex> g(st().lock);
    if (bus) bus->volume = v;
}

int32_t BusVolume(const BusRef& bus) {
    std::lock_guard<std::mutex> g(st().lock);
    return bus ? bus->volume : 0;
}

void SetBusBufferVolume(const BusRef& bus, int32_t v) {
    std::lock_guard<std::mutex> g(st().lock);
    if (bus) bus->bufferVolume = v;
}

int32_t BusBufferVolume(const BusRef& bus) {
    std::lock_guard<std::mutex> g(st().lock);
    return bus ? bus->bufferVolume : 0;
}

void CloseBus(const BusRef& bus) {
    std::lock_guard<std::mutex> g(st().lock);
    if (bus) bus->closed = true;
}

bool Play(const VoiceStart& start) {
    State& s = st();
    std::lock_guard<std::mutex> g(s.lock);
    if (start.bus && start.bus->closed) return false;
    // The 1 is the voice being added. The playing primary is not counted, so up to 512 secondary
    // and queued voices can stand beside it.
    if (s.secondary.size() + s.queued.size() + 1 > kMaxVoices) return false;
    Voice v = MakeVoice(start);
    if (!start.primary) {
        if (!v.finished) s.secondary.push_back(v);
        return true;
    }
    // With no primary playing, a queued start falls through and begins at once.
    if (start.queue && s.hasPrimary) {
        s.queued.push_back(v);
        return true;
    }
    // A primary that does not queue replaces the current one and also drops everything waiting
    // behind it.
    if (!start.queue) s.queued.clear();
    s.primary = v;
    s.hasPrimary = !v.finished;
    if (!s.hasPrimary) PromoteQueued(s);
    return true;
}

void Stop(uint64_t owner) {
    State& s = st();
    std::lock_guard<std::mutex> g(s.lock);
    s.secondary.erase(std::remove_if(s.secondary.begin(), s.secondary.end(),
                                     [owner](const Voice& v) { return v.start.owner == owner; }),
                      s.secondary.end());
    // The queue is cleared of the owner before any promotion, or the owner's next voice could take
    // over from the one being stopped.
    s.queued.erase(std::remove_if(s.queued.begin(), s.queued.end(),
                                  [owner](const Voice& v) { return v.start.owner == owner; }),
                   s.queued.end());
    if (s.hasPrimary && s.primary.start.owner == owner) PromoteQueued(s);
}

void StopAll() {
    State& s = st();
    std::lock_guard<std::mutex> g(s.lock);
    s.secondary.clear();
    s.queued.clear();
    s.hasPrimary = false;
}

bool IsPlaying(uint64_t owner) {
    State& s = st();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.hasPrimary && s.primary.start.owner == owner && !s.primary.finished) return true;
    for (const Voice& v : s.secondary)
        if (v.start.owner == owner && !v.finished) return true;
    return false;
}

void SetMasterVolume(int32_t v) {
    std::lock_guard<std::mutex> g(st().lock);
    st().master = v;
}

// Twenty decibels are a factor of ten, hence the 2000: -600 gives 32846, about half. The lower
// cut-off is needed for true silence, as the formula would still round to 1 at -10000.
int32_t GainOf(int32_t v) {
    if (v >= 0) return 65536;
    if (v <= -10000) return 0;
    return (int32_t)std::lround(65536.0 * std::pow(10.0, v / 2000.0));
}

namespace {

// The sums as 16-bit samples, held at the ends of the range; eight at a
// time where the processor packs with saturation (the same values).
void Saturate(const int32_t* acc, int16_t* out, size_t count) {
    size_t i = 0;
#ifdef __SSE2__
    for (; i + 8 <= count; i += 8) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + i + 4));
        // Packs the four low sums first and then the four high ones, so the interleaved order is
        // kept.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(low, high));
    }
#endif
    for (; i < count; ++i) {
        const int32_t x = acc[i];
        out[i] = (int16_t)(x > 32767 ? 32767 : x < -32768 ? -32768 : x);
    }
}

}  // namespace

void Mix(int16_t* out, size_t frames) {
    State& s = st();
    std::lock_guard<std::mutex> g(s.lock);
    s.acc.assign(frames * kChannels, 0);
    int32_t* acc = s.acc.data();
    const int32_t master = GainOf(s.master);
    for (Voice& v : s.secondary) MixVoice(v, acc, frames, master);
    // Voices are removed after the loop, because erasing inside it would disturb the iteration.
    s.secondary.erase(std::remove_if(s.secondary.begin(), s.secondary.end(), [](const Voice& v) { return v.finished; }),
                      s.secondary.end());
    // The primary and, where it ends inside this block, the ones queued
    // behind it, each from the sample after the last.
    size_t offset = 0;
    // If the primary ends after 300 of 1024 frames, the next one is mixed from frame 300 with 724
    // left to fill.
    while (s.hasPrimary && offset < frames) {
        offset += MixVoice(s.primary, acc + offset * kChannels, frames - offset, master);
        if (!s.primary.finished) break;
        PromoteQueued(s);
    }
    if (s.hasPrimary && s.primary.finished) PromoteQueued(s);
    Saturate(acc, out, frames * kChannels);
}

bool OpenOutput() {
    std::lock_guard<std::mutex> g(outputLock);
    // The count rises only after the device has opened, so a failed open leaves it at 0 and the
    // next caller tries again.
    if (outputUsers == 0 && !host::OpenAudio()) return false;
    ++outputUsers;
    return true;
}

void CloseOutput() {
    std::lock_guard<std::mutex> g(outputLock);
    if (outputUsers == 0) return;
    if (--outputUsers == 0) host::CloseAudio();
}

bool OutputOpen() {
    std::lock_guard<std::mutex> g(outputLock);
    return outputUsers > 0;
}

// The output lock is released before the voice lock is taken. Owner ids keep counting, so ids from
// before a reset stay distinct.
void Reset() {
    {
        std::lock_guard<std::mutex> g(outputLock);
        if (outputUsers > 0) host::CloseAudio();
        outputUsers = 0;
    }
    State& s = st();
    std::lock_guard<std::mutex> g(s.lock);
    s.secondary.clear();
    s.queued.clear();
    s.hasPrimary = false;
    s.master = 0;
    s.defaultBus = std::make_shared<Bus>();
}

size_t VoiceCount() {
    State& s = st();
    std::lock_guard<std::mutex> g(s.lock);
    return s.secondary.size() + s.queued.size() + (s.hasPrimary ? 1 : 0);
}

uint64_t NewOwner() { return nextOwner.fetch_add(1); }

}  // namespace platform::mixer
