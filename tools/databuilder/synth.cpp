// The effect synthesiser: oscillators with pitch sweeps and envelopes,
// filtered noise, a two-operator bell, and short echoes. Every effect is a
// fixed recipe, so the same build gives the same samples.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "audio.h"

namespace db {

namespace {

// Renders named sound effects as mono samples. SynthEffect looks a voice up in the Recipes table
// and runs its recipe, which mixes Tones and bells into a Buffer, may filter or echo the mix, and
// takes the result from Done. The steps share one sample array and change it in place, so their
// order is audible: a filter or echo affects only what was added before it. The buffer's length is
// fixed at construction, and whatever reaches past its end is cut.
constexpr double kTau = 6.283185307179586;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// One oscillator note for Buffer::Add. It sounds for length + release seconds. Length and both
// pitches must be above zero, because Add divides by length and by f0 and raises f1 / f0 to a
// power.
struct Tone {
    double start = 0;      // seconds
    double length = 0.1;   // seconds, before the release
    double f0 = 440, f1 = 440;  // pitch sweeps exponentially from f0 to f1
    Wave wave = Wave::Square;
    // Share of each cycle a square wave spends high; the other waves ignore it.
    double duty = 0.5;
    double volume = 1;
    double attack = 0.003;
    double decay = 0;      // >0: exponential fall with this time constant
    double release = 0.02;
    double vibratoHz = 0, vibratoDepth = 0;  // depth in semitones
};

class Buffer {
public:
    // The extra sample keeps the buffer from being empty even for a duration of zero.
    explicit Buffer(double seconds) : s_(static_cast<size_t>(seconds * kRate) + 1, 0.0) {}

    void Add(const Tone& t) {
        size_t first = static_cast<size_t>(t.start * kRate);
        size_t count = static_cast<size_t>((t.length + t.release) * kRate);
        double phase = 0;
        // The seed depends on pitch and start time, so noise tones of one recipe that differ in
        // these get different sequences, yet each build repeats them exactly.
        uint32_t noise = 0x12345u + static_cast<uint32_t>(t.f0 * 7 + t.start * 1000);
        // holdPhase starts at 1 so that the first noise sample already draws a value instead of
        // holding the initial 0.
        double held = 0, holdPhase = 1;
        for (size_t i = 0; i < count && first + i < s_.size(); ++i) {
            double time = static_cast<double>(i) / kRate;
            // k stops at 1 when the length is over, so the release stays at pitch f1.
            double k = std::min(time / t.length, 1.0);
            // Equal times give equal musical intervals: a sweep from 180 to 960 Hz passes about
            // 416 Hz halfway, not 570.
            double f = t.f0 * std::pow(t.f1 / t.f0, k);
            if (t.vibratoDepth > 0) f *= std::pow(2.0, t.vibratoDepth / 12.0 * std::sin(kTau * t.vibratoHz * time));
            // Adding up the phase step by step keeps the wave continuous while the pitch moves;
            // computing it as f * time would make it jump.
            phase += f / kRate;
            phase -= std::floor(phase);
            double v = 0;
            switch (t.wave) {
                case Wave::Sine: v = std::sin(kTau * phase); break;
                case Wave::Square: v = phase < t.duty ? 0.8 : -0.8; break;
                // Runs from 1 at phase 0 down to -1 at phase 0.5 and back.
                case Wave::Triangle: v = 4 * std::fabs(phase - 0.5) - 1; break;
                case Wave::Saw: v = 2 * phase - 1; break;
                case Wave::Noise:
                    // For noise, the pitch is the number of fresh random values per second. Each
                    // is held until the next, so a lower pitch sounds duller.
                    holdPhase += f / kRate;
                    if (holdPhase >= 1) {
                        holdPhase -= std::floor(holdPhase);
                        noise = noise * 1664525u + 1013904223u;
                        // The top 24 bits of the generator are scaled to the range from -1 up to
                        // just below 1.
                        held = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
                    }
                    v = held;
                    break;
            }
            double env = time < t.attack ? time / t.attack : 1.0;
            // The fall is timed from the end of the attack, so the tone reaches full level first.
            // With a 3 ms attack, a time constant of 0.03 leaves about 29% after 0.04 s.
            if (t.decay > 0) env *= std::exp(-(time - std::min(time, t.attack)) / t.decay);
            // The release is a straight line to zero on top of any decay still running.
            if (time > t.length) env *= std::max(0.0, 1.0 - (time - t.length) / t.release);
            s_[first + i] += v * env * t.volume;
        }
    }

    // A bell: a sine carrier modulated by a sine at ratio x the carrier.
    void Bell(double start, double f, double seconds, double ratio, double index, double volume) {
        size_t first = static_cast<size_t>(start * kRate);
        size_t count = static_cast<size_t>(seconds * kRate);
        for (size_t i = 0; i < count && first + i < s_.size(); ++i) {
            double t = static_cast<double>(i) / kRate;
            // A 2 ms rise avoids a click. The time constant is 28% of the duration, so about 3% of
            // the level is left when the bell stops.
            double env = std::min(t / 0.002, 1.0) * std::exp(-t / (seconds * 0.28));
            // The modulation fades about twice as fast as the loudness, so the strike is bright
            // and the tail nears a pure sine. Ratios that are not whole numbers give the
            // inharmonic partials of metal.
            double mod = index * std::exp(-t / (seconds * 0.15)) * std::sin(kTau * f * ratio * t);
            s_[first + i] += volume * env * std::sin(kTau * f * t + mod);
        }
    }

    // A one-pole filter: each output moves a fixed fraction of the way towards the input, so fast
    // changes are smoothed out.
    void LowPass(double cutoff) {
        double a = 1 - std::exp(-kTau * cutoff / kRate), y = 0;
        for (double& v : s_) v = y += a * (v - y);
    }
    void HighPass(double cutoff) {
        // The one-pole counterpart: it passes on changes of the input and lets a constant level
        // die away.
        double a = std::exp(-kTau * cutoff / kRate), y = 0, x0 = 0;
        for (double& v : s_) {
            y = a * (y + v - x0);
            // The unfiltered sample must be saved before v is overwritten, as the next step needs
            // the difference between raw inputs.
            x0 = v;
            v = y;
        }
    }
    // Adds delayed, quieter copies.
    void Echo(double delay, double gain, int repeats) {
        size_t d = static_cast<size_t>(delay * kRate);
        // Copies are taken from the dry signal, so echoes are not echoed again. With gain 0.45 and
        // three repeats they come at 0.45, 0.2025 and about 0.09 of the level.
        std::vector<double> dry = s_;
        double g = gain;
        for (int r = 1; r <= repeats; ++r, g *= gain)
            for (size_t i = 0; i + d * r < s_.size(); ++i) s_[i + d * r] += dry[i] * g;
    }

    Sound Done() const {
        Sound out;
        out.channels = 1;
        out.s.resize(s_.size());
        // Short fades at both ends keep the edges click-free.
        size_t fade = std::min<size_t>(s_.size() / 4, kRate / 200);
        for (size_t i = 0; i < s_.size(); ++i) {
            double g = 1;
            if (i < 32) g = static_cast<double>(i) / 32;
            if (i + fade >= s_.size()) g *= static_cast<double>(s_.size() - i) / fade;
            out.s[i] = static_cast<float>(s_[i] * g);
        }
        return out;
    }

private:
    std::vector<double> s_;
};

// MIDI note number to Hz in equal temperament: 69 is 440 Hz, and 12 more doubles it, so 81 is 880
// Hz.
double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// What is not passed keeps the Tone defaults: 3 ms attack, 20 ms release, no decay and no vibrato.
Tone T(double start, double length, double f0, double f1, Wave w, double vol = 1) {
    Tone t;
    t.start = start;
    t.length = length;
    t.f0 = f0;
    t.f1 = f1;
    t.wave = w;
    t.volume = vol;
    return t;
}

// Works on a copy and replaces the release as well, so a release set on the tone beforehand is
// lost; pass it as the third argument.
Tone Decay(Tone t, double decay, double release = 0.03) {
    t.decay = decay;
    t.release = release;
    return t;
}

using Recipe = std::function<Sound()>;

const std::map<std::string, Recipe>& Recipes() {
    // Built on the first call and kept. The map only stores the recipes; no sound is computed
    // until one is called.
    static const std::map<std::string, Recipe> r = {
        {"cursol", [] {
             Buffer b(0.07);
             Tone t = Decay(T(0, 0.04, 1320, 1400, Wave::Square, 0.6), 0.03, 0.015);
             t.duty = 0.25;
             b.Add(t);
             return b.Done();
         }},
        {"select", [] {
             Buffer b(0.45);
             b.Add(Decay(T(0, 0.08, Note(79), Note(79), Wave::Square, 0.5), 0.1));
             // Enters at 0.07 s while the first note is still sounding, so the two overlap without
             // a gap. It lies a fifth above, and the triangle an octave above, the first note.
             b.Add(Decay(T(0.07, 0.25, Note(86), Note(86), Wave::Square, 0.5), 0.12));
             b.Add(Decay(T(0.07, 0.25, Note(91), Note(91), Wave::Triangle, 0.5), 0.15));
             return b.Done();
         }},
        {"selectcant", [] {
             Buffer b(0.36);
             for (int i = 0; i < 2; ++i) {
                 Tone t = T(i * 0.15, 0.11, 150, 130, Wave::Square, 0.7);
                 t.duty = 0.4;
                 b.Add(t);
                 // Stays 7 Hz above the square at both ends of the sweep, which makes the buzz
                 // rough.
                 b.Add(T(i * 0.15, 0.11, 157, 137, Wave::Saw, 0.4));
             }
             b.LowPass(2500);
             return b.Done();
         }},
        {"page", [] {
             Buffer b(0.3);
             Tone n = T(0, 0.22, 9000, 3000, Wave::Noise, 0.8);
             n.attack = 0.08;
             n.release = 0.06;
             b.Add(n);
             b.LowPass(3500);
             b.HighPass(500);
             // Added after both filters on purpose of order: this sine keeps its full level, while
             // the noise is limited to the band between 500 and 3500 Hz.
             b.Add(Decay(T(0.02, 0.1, 600, 900, Wave::Sine, 0.25), 0.08));
             return b.Done();
         }},
        {"pause", [] {
             Buffer b(0.22);
             b.Add(Decay(T(0, 0.06, Note(84), Note(84), Wave::Square, 0.5), 0.1));
             b.Add(Decay(T(0.07, 0.12, Note(77), Note(77), Wave::Square, 0.5), 0.08));
             return b.Done();
         }},
        {"ycoin", [] {
             Buffer b(0.45);
             // Without a decay this short note holds its level until its release, which overlaps
             // the start of the next note.
             b.Add(T(0, 0.06, Note(83), Note(83), Wave::Square, 0.5));
             b.Add(Decay(T(0.06, 0.3, Note(88), Note(88), Wave::Square, 0.5), 0.15));
             return b.Done();
         }},
        {"rcoin", [] {
             Buffer b(0.6);
             int notes[4] = {84, 88, 91, 96};
             for (int i = 0; i < 4; ++i) b.Add(Decay(T(i * 0.045, 0.3, Note(notes[i]), Note(notes[i]), Wave::Square, 0.35), 0.12));
             b.Add(Decay(T(0, 0.45, Note(72), Note(72), Wave::Triangle, 0.5), 0.2));
             return b.Done();
         }},
        {"bcoin", [] {
             Buffer b(0.9);
             int notes[5] = {91, 95, 98, 103, 107};
             for (int i = 0; i < 5; ++i) b.Add(Decay(T(i * 0.05, 0.25, Note(notes[i]), Note(notes[i]), Wave::Triangle, 0.5), 0.1));
             // The last note ends at 0.48 s and its third echo at 0.81 s, so all the copies fit
             // into the 0.9 s buffer.
             b.Echo(0.11, 0.45, 3);
             return b.Done();
         }},
        {"item", [] {
             Buffer b(1.0);
             int notes[6] = {72, 76, 79, 84, 88, 91};
             for (int i = 0; i < 6; ++i) {
                 b.Add(Decay(T(i * 0.06, 0.2, Note(notes[i]), Note(notes[i]), Wave::Square, 0.3), 0.12));
                 // Doubles each note one octave higher with a softer sine.
                 b.Add(Decay(T(i * 0.06, 0.2, Note(notes[i] + 12), Note(notes[i] + 12), Wave::Sine, 0.2), 0.1));
             }
             b.Bell(0.36, Note(96), 0.6, 3.5, 2.0, 0.3);
             b.Echo(0.09, 0.3, 2);
             return b.Done();
         }},
        {"oneup", [] {
             Buffer b(0.85);
             int notes[6] = {76, 79, 88, 84, 86, 91};
             // Each note lasts 0.12 s with its release and the next begins after 0.11 s, so they
             // join with a 10 ms overlap.
             for (int i = 0; i < 6; ++i) b.Add(Decay(T(i * 0.11, 0.1, Note(notes[i]), Note(notes[i]), Wave::Square, 0.45), 0.2, 0.02));
             return b.Done();
         }},
        {"bumper", [] {
             Buffer b(0.4);
             Tone t = Decay(T(0, 0.3, 220, 520, Wave::Sine, 0.9), 0.12);
             // The pitch swings 1.5 semitones each way 28 times a second, fast enough to be heard
             // as a wobble rather than a melody; the triangle an octave above stays steady.
             t.vibratoHz = 28;
             t.vibratoDepth = 1.5;
             b.Add(t);
             b.Add(Decay(T(0, 0.3, 440, 1040, Wave::Triangle, 0.3), 0.08));
             return b.Done();
         }},
        {"jump", [] {
             Buffer b(0.35);
             Tone t = Decay(T(0, 0.22, 180, 960, Wave::Square, 0.5), 0.15);
             t.duty = 0.3;
             b.Add(t);
             b.Add(Decay(T(0, 0.2, 90, 480, Wave::Triangle, 0.5), 0.12));
             return b.Done();
         }},
        {"spring", [] {
             Buffer b(0.45);
             Tone t = Decay(T(0, 0.35, 700, 380, Wave::Triangle, 0.9), 0.12);
             t.vibratoHz = 22;
             t.vibratoDepth = 2.5;
             b.Add(t);
             return b.Done();
         }},
        {"enemydie", [] {
             Buffer b(0.45);
             b.Add(Decay(T(0, 0.05, 4000, 1000, Wave::Noise, 0.7), 0.02));
             Tone t = Decay(T(0.03, 0.3, 900, 160, Wave::Square, 0.45), 0.15);
             t.duty = 0.25;
             b.Add(t);
             return b.Done();
         }},
        {"defeat", [] {
             Buffer b(1.3);
             int notes[4] = {79, 78, 77, 76};
             for (int i = 0; i < 4; ++i) {
                 Tone t = Decay(T(i * 0.16, 0.14, Note(notes[i]), Note(notes[i]), Wave::Square, 0.4), 0.3);
                 t.duty = 0.35;
                 b.Add(t);
             }
             // Starts at 0.64 s, where a fifth step of 0.16 s would come, and slides down two
             // octaves from note 74 to 50.
             Tone fall = Decay(T(0.64, 0.55, Note(74), Note(50), Wave::Triangle, 0.7), 0.35);
             fall.vibratoHz = 6;
             fall.vibratoDepth = 0.5;
             b.Add(fall);
             return b.Done();
         }},
        {"crumble", [] {
             Buffer b(0.6);
             b.Add(Decay(T(0, 0.45, 900, 300, Wave::Noise, 0.9), 0.2, 0.1));
             // The grains start at 2200, 1950, 1700, 1450 and 1200 and all end at 800, so the
             // debris gets duller as it falls.
             for (int i = 0; i < 5; ++i) b.Add(Decay(T(i * 0.07, 0.04, 2200 - i * 250, 800, Wave::Noise, 0.6), 0.02));
             b.LowPass(1800);
             return b.Done();
         }},
        {"smash", [] {
             Buffer b(0.45);
             b.Add(Decay(T(0, 0.3, 6000, 1500, Wave::Noise, 1.0), 0.07, 0.05));
             b.Add(Decay(T(0, 0.2, 220, 60, Wave::Square, 0.6), 0.07));
             b.LowPass(5000);
             return b.Done();
         }},
        {"move01", [] {
             Buffer b(0.16);
             b.Add(Decay(T(0, 0.1, 1250, 1100, Wave::Sine, 0.9), 0.025));
             b.Add(Decay(T(0, 0.02, 5000, 5000, Wave::Noise, 0.25), 0.005));
             return b.Done();
         }},
        {"move02", [] {
             Buffer b(0.16);
             b.Add(Decay(T(0, 0.1, 880, 800, Wave::Sine, 0.9), 0.03));
             b.Add(Decay(T(0, 0.02, 4000, 4000, Wave::Noise, 0.25), 0.005));
             return b.Done();
         }},
        {"jump01", [] {
             Buffer b(0.25);
             b.Add(Decay(T(0, 0.16, 190, 420, Wave::Sine, 1.0), 0.07));
             b.Add(Decay(T(0, 0.03, 3000, 3000, Wave::Noise, 0.3), 0.01));
             return b.Done();
         }},
        {"roll01", [] {
             Buffer b(0.3);
             // Each grain rings for 0.07 s but the next starts after 0.045 s, so the four merge
             // into one rattle. The noise drops from 0.7 to 0.4 and the triangle's starting pitch
             // from 260 to 200 Hz.
             for (int i = 0; i < 4; ++i) {
                 Tone n = Decay(T(i * 0.045, 0.04, 7000, 5000, Wave::Noise, 0.7 - i * 0.1), 0.025);
                 b.Add(n);
                 b.Add(Decay(T(i * 0.045, 0.04, 260 - i * 20, 200 - i * 20, Wave::Triangle, 0.5), 0.03));
             }
             b.HighPass(150);
             return b.Done();
         }},
        {"charge01", [] {
             Buffer b(0.4);
             // Has no decay, so the level holds through the two-octave rise and ends only with the
             // release.
             Tone t = T(0, 0.3, 140, 560, Wave::Saw, 0.5);
             t.attack = 0.05;
             t.release = 0.05;
             t.vibratoHz = 30;
             t.vibratoDepth = 0.6;
             b.Add(t);
             b.LowPass(2200);
             return b.Done();
         }},
        {"stop01", [] {
             Buffer b(0.4);
             Tone t = T(0, 0.28, 1900, 1500, Wave::Saw, 0.5);
             t.vibratoHz = 40;
             t.vibratoDepth = 0.8;
             t.release = 0.08;
             b.Add(t);
             b.Add(Decay(T(0, 0.3, 3000, 1000, Wave::Noise, 0.4), 0.12));
             b.LowPass(4000);
             return b.Done();
         }},
        {"bell", [] {
             Buffer b(2.2);
             b.Bell(0, Note(69), 2.1, 1.41, 3.0, 0.8);
             // A quieter partial one octave higher that ends sooner, so the tail is left to the
             // lower bell.
             b.Bell(0, Note(81), 1.6, 2.76, 1.2, 0.25);
             return b.Done();
         }},
        {"half", [] {
             Buffer b(0.9);
             b.Add(Decay(T(0, 0.15, Note(79), Note(79), Wave::Triangle, 0.7), 0.25));
             b.Add(Decay(T(0.12, 0.4, Note(86), Note(86), Wave::Triangle, 0.7), 0.25));
             // Struck together with the second note and one octave above it.
             b.Bell(0.12, Note(98), 0.5, 3.0, 1.0, 0.2);
             b.Echo(0.13, 0.35, 2);
             return b.Done();
         }},
        {"timedown", [] {
             Buffer b(0.38);
             for (int i = 0; i < 2; ++i) {
                 Tone t = T(i * 0.17, 0.09, 1568, 1568, Wave::Square, 0.45);
                 t.duty = 0.5;
                 b.Add(t);
             }
             return b.Done();
         }},
        {"yukkuri", [] {
             Buffer b(0.95);
             Tone t = T(0, 0.7, 70, 55, Wave::Saw, 0.8);
             t.attack = 0.08;
             t.release = 0.15;
             t.vibratoHz = 9;
             t.vibratoDepth = 1.0;
             b.Add(t);
             b.Add(Decay(T(0, 0.8, 400, 150, Wave::Noise, 0.5), 0.3, 0.1));
             b.LowPass(700);
             return b.Done();
         }},
        {"fanfare", [] {
             Buffer b(2.6);
             // One score entry: start and length in seconds, then the MIDI note.
             struct N {
                 double t, len;
                 int note;
             };
             const N lead[] = {{0, 0.11, 72}, {0.12, 0.11, 72}, {0.24, 0.11, 72}, {0.36, 0.34, 76},
                               {0.72, 0.34, 79}, {1.08, 0.22, 77}, {1.32, 0.11, 79}, {1.44, 0.9, 84}};
             for (const N& n : lead) {
                 Tone t = Decay(T(n.t, n.len, Note(n.note), Note(n.note), Wave::Square, 0.4), 0.6, 0.05);
                 t.duty = 0.3;
                 // Of the lead notes only the last, 0.9 s long, is held long enough to get
                 // vibrato.
                 if (n.len > 0.5) {
                     t.vibratoHz = 5.5;
                     t.vibratoDepth = 0.25;
                 }
                 b.Add(t);
                 // A soft second voice five semitones, a fourth, below the lead.
                 b.Add(Decay(T(n.t, n.len, Note(n.note - 5), Note(n.note - 5), Wave::Triangle, 0.25), 0.6, 0.05));
             }
             const N bass[] = {{0, 0.34, 48}, {0.36, 0.34, 52}, {0.72, 0.34, 55}, {1.08, 0.34, 53}, {1.44, 0.9, 48}};
             for (const N& n : bass) b.Add(Decay(T(n.t, n.len, Note(n.note), Note(n.note), Wave::Triangle, 0.6), 0.8, 0.05));
             // A burst under the final chord. Its pitch falls within 0.05 s and then stays at 3000
             // through the 0.6 s release, which forms a long, cymbal-like tail.
             b.Add(Decay(T(1.44, 0.05, 6000, 3000, Wave::Noise, 0.5), 0.3, 0.6));
             return b.Done();
         }},
    };
    return r;
}

}  // namespace

// The names come in alphabetical order, because the recipes sit in a std::map.
std::vector<std::string> EffectVoices() {
    std::vector<std::string> names;
    for (const auto& [name, recipe] : Recipes()) names.push_back(name);
    return names;
}

// Runs the recipe anew on each call with its own Buffer, so calls share no samples and give equal
// results. The name must match exactly; an unknown one throws.
Sound SynthEffect(const std::string& voice) {
    auto it = Recipes().find(voice);
    if (it == Recipes().end()) throw std::runtime_error("unknown effect voice " + voice);
    return it->second();
}

}  // namespace db
