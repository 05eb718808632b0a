// Music: scores in a small text notation, rendered with FluidSynth and the
// General MIDI sound font, offline and single-threaded, so the same score
// gives the same samples.
//
// A score:
//   tempo BPM          quarter notes per minute
//   bars N             length in 4/4 bars (the loop period)
//   track NAME ch=C prog=P [vol=V] [pan=P] [rev=R]
//   ... note lines of that track ...
//
// Note lines: c d e f g a b with + or # (sharp) and - (flat), then an
// optional length (1, 2, 4, 8, 16, 32) and dots; r is a rest; nNN plays MIDI
// note NN (drums); o4 sets the octave, > and < step it; l8 sets the default
// length; vNN the velocity; q1..q8 how much of its length a note sounds;
// [ceg]4 is a chord; ( ... )3 repeats; | marks bars and is ignored.
#include <fluidsynth.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "audio.h"
#include "inventory.h"

namespace db {

namespace {

// Divides evenly by the usual lengths: a quarter is 480 ticks, a 32nd 60, and a triplet eighth
// (length 12) 160. A 4/4 bar is one whole note, so this is also the length of a bar.
constexpr int kWhole = 1920;  // ticks per whole note

// One note start or end. Ticks count from the start of the score, not from the previous event, so
// events of several tracks can be pooled and sorted.
struct Event {
    long tick;
    int kind;  // 0 note off, 1 note on (offs first at the same tick)
    int channel, key, velocity;
};

// The settings of one track line and the note text gathered below it, which stays unparsed until
// NoteReader runs.
struct Track {
    std::string name;
    int channel = 0, program = 0, volume = 100, pan = 64, reverb = 40;
    std::string text;
};

struct Score {
    double tempo = 120;
    int bars = 0;
    std::vector<Track> tracks;
};

// Being noreturn, it lets callers go on after a failed check without a return of their own.
[[noreturn]] void Fail(const std::string& where, const std::string& msg) { throw std::runtime_error(where + ": " + msg); }

// Sorts lines by their first word: tempo, bars and track lines are decoded here, and what is left
// is appended to the latest track. A later tempo or bars line replaces an earlier one. Numbers
// that std::stoi or std::stod cannot read leave as their own exceptions, without the line number.
Score ParseScore(const std::string& text) {
    Score sc;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line = line.substr(0, hash);
        std::vector<std::string> w = SplitWords(line);
        if (w.empty()) continue;
        std::string where = "score line " + std::to_string(lineNo);
        if (w[0] == "tempo" && w.size() == 2) {
            sc.tempo = std::stod(w[1]);
            if (sc.tempo < 20 || sc.tempo > 400) Fail(where, "tempo out of range");
        } else if (w[0] == "bars" && w.size() == 2) {
            sc.bars = std::stoi(w[1]);
            if (sc.bars < 1) Fail(where, "bars must be positive");
        } else if (w[0] == "track") {
            if (w.size() < 2) Fail(where, "track NAME ...");
            Track t;
            t.name = w[1];
            for (size_t i = 2; i < w.size(); ++i) {
                size_t eq = w[i].find('=');
                if (eq == std::string::npos) Fail(where, "expected key=value: " + w[i]);
                std::string k = w[i].substr(0, eq);
                int v = std::stoi(w[i].substr(eq + 1));
                if (k == "ch") t.channel = v;
                else if (k == "prog") t.program = v;
                else if (k == "vol") t.volume = v;
                else if (k == "pan") t.pan = v;
                else if (k == "rev") t.reverb = v;
                else Fail(where, "unknown track field " + k);
            }
            if (t.channel < 0 || t.channel > 15 || t.program < 0 || t.program > 127) Fail(where, "channel or program out of range");
            sc.tracks.push_back(t);
        } else {
            if (sc.tracks.empty()) Fail(where, "notes before any track");
            // The added blank keeps a number at the end of one line from running into a digit at
            // the start of the next.
            sc.tracks.back().text += line + " ";
        }
    }
    if (sc.bars == 0) throw std::runtime_error("score has no bars line");
    if (sc.tracks.empty()) throw std::runtime_error("score has no tracks");
    return sc;
}

// Reads a track's notes into events; returns its length in ticks.
class NoteReader {
public:
    // Keeps references to the track and the event list, so both must outlive the reader. Several
    // readers may append to one list, as RenderScore does with one reader for each track.
    NoteReader(const Track& t, std::vector<Event>& out) : t_(t), out_(out) {}

    long Read() {
        pos_ = 0;
        ReadSeq(false);
        // At the outer level ReadSeq stops either at the end of the text or at a ')' that no group
        // opened, so text left over means a stray bracket.
        if (pos_ < t_.text.size()) Fail("unexpected ')'");
        return tick_;
    }

private:
    const Track& t_;
    std::vector<Event>& out_;
    size_t pos_ = 0;
    long tick_ = 0;
    // Running note state, changed by the o, l, v and q commands and kept until changed again, also
    // across groups and their repeats.
    int octave = 4, length = 8, velocity = 100, gate = 7;

    // The position counts characters in the track's joined text, not in the score file. The db::
    // prefix is needed because this member hides the free function of the same name.
    [[noreturn]] void Fail(const std::string& m) const {
        db::Fail("track " + t_.name + " at " + std::to_string(pos_), m);
    }
    bool More() const { return pos_ < t_.text.size(); }
    // Lower-cases the letter, so notes and commands may be written in either case. Call it only
    // when More() is true.
    char Peek() const { return static_cast<char>(std::tolower(static_cast<unsigned char>(t_.text[pos_]))); }
    void Skip() {
        while (More() && (std::isspace(static_cast<unsigned char>(t_.text[pos_])) || t_.text[pos_] == '|')) ++pos_;
    }
    // Returns the fallback when no digit stands at pos_, and does not skip blanks first: in "c 4"
    // the 4 is not the length of c.
    int Number(int fallback) {
        if (!More() || !std::isdigit(static_cast<unsigned char>(t_.text[pos_]))) return fallback;
        int v = 0;
        while (More() && std::isdigit(static_cast<unsigned char>(t_.text[pos_]))) v = v * 10 + (t_.text[pos_++] - '0');
        return v;
    }
    // A length must divide the whole note exactly, so 7 is rejected. Each dot adds half of the
    // previous addition: "4" is 480 ticks, "4." is 480 + 240 = 720 and "4.." is 840.
    long Duration() {
        int n = Number(length);
        if (n <= 0 || kWhole % n != 0) Fail("bad length");
        long d = kWhole / n, add = d;
        while (More() && t_.text[pos_] == '.') {
            ++pos_;
            add /= 2;
            d += add;
        }
        return d;
    }
    // Semitones count from c, so with octave 4 a plain c gives (4 + 1) * 12 + 0 = 60 and a gives
    // 69. Accidentals add up and may cross the octave: c- at octave 4 is 59. The MIDI range is
    // left for Emit to check.
    int Pitch() {  // after the letter
        static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
        int p = base[Peek() - 'a'];
        ++pos_;
        while (More() && (t_.text[pos_] == '+' || t_.text[pos_] == '#' || t_.text[pos_] == '-')) p += t_.text[pos_++] == '-' ? -1 : 1;
        return (octave + 1) * 12 + p;
    }
    // Starts all keys at the current tick, then moves on once by the full duration, so a chord
    // takes the time of one note. The gate only shortens the sound: a quarter of 480 ticks sounds
    // for 420 at q7. At q8 it sounds for 476, a small gap that lets a repeated key be released
    // before it starts again. The minimum of one tick keeps each note's end after its start.
    void Emit(const std::vector<int>& keys, long dur) {
        long sound = std::max<long>(1, dur * gate / 8 - (gate == 8 ? 4 : 0));
        for (int k : keys) {
            if (k < 0 || k > 127) Fail("note out of range");
            out_.push_back({tick_, 1, t_.channel, k, velocity});
            out_.push_back({tick_ + sound, 0, t_.channel, k, 0});
        }
        tick_ += dur;
    }
    // Reads commands until the text ends or a ')' comes up, leaving that bracket unread for the
    // caller. Groups call it recursively, so they may nest.
    void ReadSeq(bool inGroup) {
        for (;;) {
            Skip();
            if (!More()) {
                if (inGroup) Fail("missing ')'");
                return;
            }
            char c = Peek();
            if (c == ')') {
                if (!inGroup) return;
                return;
            }
            if (c >= 'a' && c <= 'g') {
                // The pitch is read in a statement of its own because C++ does not fix the order
                // in which arguments are evaluated, and the length follows the pitch in the text.
                int key = Pitch();
                Emit({key}, Duration());
            } else if (c == 'r') {
                ++pos_;
                tick_ += Duration();
            } else if (c == 'n') {
                ++pos_;
                // Number takes all the digits, so the note's length comes from the l default; dots
                // still lengthen it.
                int key = Number(-1);
                if (key < 0) Fail("n needs a note number");
                Emit({key}, Duration());
            } else if (c == 'o') {
                ++pos_;
                octave = Number(-1);
                if (octave < 0 || octave > 9) Fail("bad octave");
            } else if (c == '>') {
                ++pos_;
                ++octave;
            } else if (c == '<') {
                ++pos_;
                --octave;
            } else if (c == 'l') {
                ++pos_;
                length = Number(-1);
                if (length <= 0 || kWhole % length != 0) Fail("bad default length");
            } else if (c == 'v') {
                ++pos_;
                // The lower bound is 1 because MIDI treats a note-on with velocity 0 as a
                // note-off.
                velocity = std::clamp(Number(100), 1, 127);
            } else if (c == 'q') {
                ++pos_;
                gate = std::clamp(Number(7), 1, 8);
            } else if (c == '[') {
                ++pos_;
                std::vector<int> keys;
                // Octave steps inside a chord hold only up to its closing bracket: after "[c>c]"
                // the next note is back in the octave that was set before it.
                int saved = octave;
                for (;;) {
                    Skip();
                    if (!More()) Fail("missing ']'");
                    char k = Peek();
                    if (k == ']') {
                        ++pos_;
                        break;
                    }
                    if (k >= 'a' && k <= 'g') keys.push_back(Pitch());
                    else if (k == 'n') {
                        ++pos_;
                        keys.push_back(Number(-1));
                    } else if (k == '>') {
                        ++pos_;
                        ++octave;
                    } else if (k == '<') {
                        ++pos_;
                        --octave;
                    } else if (k == 'o') {
                        ++pos_;
                        octave = Number(4);
                    } else Fail(std::string("unexpected '") + k + "' in a chord");
                }
                octave = saved;
                if (keys.empty()) Fail("empty chord");
                Emit(keys, Duration());
            } else if (c == '(') {
                ++pos_;
                // The repeat count stands after the body, so the body is played once before the
                // count is known, then re-read times - 1 more times: "(c d)3" gives one pass plus
                // two. State is not reset between passes, so at octave 4 "(c>)2" plays 60, then
                // 72.
                size_t start = pos_;
                // Find the body once, then read it the given number of times.
                ReadSeq(true);
                if (!More() || Peek() != ')') Fail("missing ')'");
                ++pos_;
                int times = Number(2);
                size_t end = pos_;
                for (int i = 1; i < times; ++i) {
                    pos_ = start;
                    ReadSeq(true);
                    ++pos_;
                }
                // Goes back to just after the repeat count, which the re-reading had left behind.
                pos_ = end;
            } else {
                Fail(std::string("unexpected '") + t_.text[pos_] + "'");
            }
        }
    }
};

// Swallows FluidSynth's own messages; a sound font that fails to load is reported by the exception
// in Synth instead.
void QuietLog(int, const char*, void*) {}

// Owns the FluidSynth settings and synthesiser for one rendering and frees them when it goes out
// of scope.
struct Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    explicit Synth(const std::string& soundFont) {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, QuietLog, nullptr);
        settings = new_fluid_settings();
        fluid_settings_setnum(settings, "synth.sample-rate", kRate);
        fluid_settings_setint(settings, "synth.reverb.active", 1);
        fluid_settings_setint(settings, "synth.chorus.active", 0);
        fluid_settings_setint(settings, "synth.polyphony", 256);
        fluid_settings_setint(settings, "synth.cpu-cores", 1);
        fluid_settings_setnum(settings, "synth.gain", 0.4);
        synth = new_fluid_synth(settings);
        if (!synth || fluid_synth_sfload(synth, soundFont.c_str(), 1) == FLUID_FAILED) {
            // A destructor does not run for an object whose constructor throws, so the handles
            // must be freed here.
            Release();
            throw std::runtime_error("cannot load the sound font " + soundFont);
        }
    }
    ~Synth() { Release(); }
    // The synthesiser goes first because it was built on the settings. Clearing the pointers makes
    // a second call do nothing.
    void Release() {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
        synth = nullptr;
        settings = nullptr;
    }
};

}  // namespace

// Parses the score, gathers the events of all tracks on one timeline, plays them through the
// synthesiser while collecting samples, then cuts out and interleaves the wanted part. Loop mode
// plays the score twice and keeps the second pass, so notes still ringing at the end of the first
// are heard at the start of the loop.
Sound RenderScore(const std::string& scoreText, MusicMode mode, const std::string& soundFont) {
    Score sc = ParseScore(scoreText);
    long period = static_cast<long>(sc.bars) * kWhole;
    std::vector<Event> pass;
    for (const Track& t : sc.tracks) {
        long len = NoteReader(t, pass).Read();
        // Two bars make 3840 ticks, and no mode lets a track run past them. Only Once accepts a
        // shorter track; the others need an exact fit.
        if (len > period) Fail("track " + t.name, "longer than its bars");
        if (mode != MusicMode::Once && len != period) Fail("track " + t.name, "shorter than its bars");
    }
    int passes = mode == MusicMode::Loop ? 2 : 1;
    std::vector<Event> events;
    for (int p = 0; p < passes; ++p)
        for (Event e : pass) {
            e.tick += p * period;
            events.push_back(e);
        }
    // With ends before starts at the same tick, a note ending on a key and channel does not cut
    // off a new one beginning there. The stable sort keeps remaining ties in track order, so the
    // result is repeatable.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.kind < b.kind;
    });
    // Samples per quarter divided by its 480 ticks: at tempo 120 a quarter lasts half a second, or
    // kRate / 2 samples. Positions are rounded from the absolute tick, so rounding errors do not
    // build up over the piece.
    double samplesPerTick = kRate * 60.0 / sc.tempo / (kWhole / 4);
    auto at = [&](long tick) { return static_cast<long>(std::llround(tick * samplesPerTick)); };

    Synth fs(soundFont);
    for (const Track& t : sc.tracks) {
        // Bank 128 holds the percussion kits in FluidSynth. It is selected before the program
        // change, which picks the preset from the current bank.
        if (t.channel == 9) fluid_synth_bank_select(fs.synth, 9, 128);
        fluid_synth_program_change(fs.synth, t.channel, t.program);
        // Standard MIDI controllers: 7 is volume, 10 pan, 91 reverb send and 93 chorus send.
        fluid_synth_cc(fs.synth, t.channel, 7, t.volume);
        fluid_synth_cc(fs.synth, t.channel, 10, t.pan);
        fluid_synth_cc(fs.synth, t.channel, 91, t.reverb);
        fluid_synth_cc(fs.synth, t.channel, 93, 0);
    }
    std::vector<float> left, right;
    // Appends frames to both channels in chunks of at most 4096. The buffers grow before their
    // data pointers are taken, since resizing may move them.
    auto render = [&](long frames) {
        size_t old = left.size();
        left.resize(old + static_cast<size_t>(frames));
        right.resize(old + static_cast<size_t>(frames));
        long done = 0;
        while (done < frames) {
            int chunk = static_cast<int>(std::min<long>(frames - done, 4096));
            fluid_synth_write_float(fs.synth, chunk, left.data() + old + done, 0, 1, right.data() + old + done, 0, 1);
            done += chunk;
        }
    };
    long now = 0;
    for (const Event& e : events) {
        long s = at(e.tick);
        // Audio is rendered up to an event before the event is sent, so now matches the number of
        // frames produced. Events that fall on the same sample are sent with no audio between
        // them.
        if (s > now) {
            render(s - now);
            now = s;
        }
        if (e.kind == 1) fluid_synth_noteon(fs.synth, e.channel, e.key, e.velocity);
        else fluid_synth_noteoff(fs.synth, e.channel, e.key);
    }
    long end = at(period * passes);
    // Fills up to the end of the last pass, so rests at the end of a score keep their time.
    if (end > now) render(end - now);
    size_t first = 0, count = left.size();
    if (mode == MusicMode::Loop) {
        first = static_cast<size_t>(at(period));
        // The difference of two rounded positions, not a rounded period, so the slice ends exactly
        // where the rendering did.
        count = static_cast<size_t>(at(2 * period) - at(period));
    } else if (mode == MusicMode::Once) {
        // Let the last notes ring out, up to six seconds.
        for (int block = 0; block < 6 * kRate / 2048; ++block) {
            size_t from = left.size();
            render(2048);
            float peak = 0;
            for (size_t i = from; i < left.size(); ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
            // Stops after the first block in which both channels stay below 0.0001; that quiet
            // block is kept.
            if (peak < 1e-4f) break;
        }
        count = left.size();
    }
    Sound out;
    out.channels = 2;
    out.s.resize(count * 2);
    // Once and both: a short fade makes the last frames silent whatever rings on.
    size_t fade = mode == MusicMode::Loop ? 0 : std::min<size_t>(count / 4, kRate / 4);
    for (size_t i = 0; i < count; ++i) {
        float g = 1;
        // Falls in a straight line to exactly 0 on the last frame, where i is count - 1. The fade
        // covers at most a quarter of the sound, so a very short piece is not faded throughout.
        if (fade && i + fade >= count) g = static_cast<float>(count - i - 1) / fade;
        out.s[2 * i] = left[first + i] * g;
        out.s[2 * i + 1] = right[first + i] * g;
    }
    return out;
}

}  // namespace db
