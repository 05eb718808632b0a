// The headless host's keyboard, mouse and pads: states scripted by pump turn.
#include <array>
#include <climits>
#include <map>

#include "platform/host/headless/headless.h"
#include "platform/host/headless/input.h"
#include "platform/host/input.h"

namespace {

struct MouseSample {
    int x = 0, y = 0;
    unsigned buttons = 0;
};

// One attached pad. Each key of readings is the first turn its reading holds, and unplugTurn is
// the first turn the pad is gone, so INT_MAX keeps it attached.
struct PadEntry {
    host::PadDescription desc;
    std::map<int, host::PadReading> readings;
    int unplugTurn = INT_MAX;
};

struct InputState {
    std::map<int, std::array<uint8_t, 256>> keys;
    std::map<int, MouseSample> mouse;
    std::vector<PadEntry> pads;
    unsigned joystickSlots = 16;
};

// The state is built on first use, so it can be reached while the globals of other files are still
// being constructed.
InputState& in() {
    static InputState s;
    return s;
}

void ResetInput() { in() = InputState(); }

bool RegisterReset() {
    headless::AddResetHook(ResetInput);
    return true;
}
// Initialising this global adds the hook before main, so that headless::Reset also clears the
// input script.
const bool registered = RegisterReset();

// The entry of a timeline that holds at the current turn, or null.
template <typename T>
const T* Current(const std::map<int, T>& timeline) {
    // upper_bound finds the first entry later than this turn, so the one before it holds now. With
    // entries at turns 1 and 5, turn 4 gets the entry of turn 1. At turn 0 nothing comes before,
    // hence null.
    auto it = timeline.upper_bound(headless::Turn());
    if (it == timeline.begin()) return nullptr;
    return &std::prev(it)->second;
}

}  // namespace

namespace headless {

void SetKeys(int fromTurn, std::initializer_list<int> keys) { SetKeys(fromTurn, std::vector<int>(keys)); }

// Each call stores a complete keyboard, so keys missing from the list are up from that turn, and
// an empty list releases everything. Codes outside 0 to 255 are ignored. A second call for the
// same turn replaces the first.
void SetKeys(int fromTurn, const std::vector<int>& keys) {
    std::array<uint8_t, 256> state{};
    for (int k : keys)
        if (k >= 0 && k < 256) state[(size_t)k] = 0x80;
    in().keys[fromTurn] = state;
}

void SetMouse(int fromTurn, int x, int y, unsigned buttons) { in().mouse[fromTurn] = MouseSample{x, y, buttons}; }

host::PadDescription GamePad(const char* name) {
    host::PadDescription d;
    d.name = name;
    d.axisMask = 0x1F;  // X, Y, Z, Rx, Ry
    for (int a = 0; a < host::kPadAxes; ++a) {
        d.rangeMin[a] = 0;
        d.rangeMax[a] = 65535;
    }
    d.povs = 1;
    d.buttons = 12;
    return d;
}

// The id is the pad's index in the list. Entries are not removed when a pad is unplugged, so ids
// stay valid until the input is reset.
int AttachPad(const host::PadDescription& pad) {
    PadEntry e;
    e.desc = pad;
    e.desc.id = (uint32_t)in().pads.size();
    in().pads.push_back(e);
    return (int)e.desc.id;
}

host::PadReading IdleReading(int pad) {
    host::PadReading r;
    if (pad < 0 || (size_t)pad >= in().pads.size()) return r;
    const host::PadDescription& d = in().pads[(size_t)pad].desc;
    // The sum is taken in 64 bits because two large int32 limits could overflow. A range of 0 to
    // 65535 gives 32767.
    for (int a = 0; a < host::kPadAxes; ++a)
        r.axis[a] = (int32_t)(((int64_t)d.rangeMin[a] + d.rangeMax[a]) / 2);
    return r;
}

void SetPad(int pad, int fromTurn, const host::PadReading& reading) {
    if (pad < 0 || (size_t)pad >= in().pads.size()) return;
    in().pads[(size_t)pad].readings[fromTurn] = reading;
}

void UnplugPad(int pad, int fromTurn) {
    if (pad < 0 || (size_t)pad >= in().pads.size()) return;
    in().pads[(size_t)pad].unplugTurn = fromTurn;
}

void SetJoystickSlots(unsigned slots) { in().joystickSlots = slots; }

}  // namespace headless

namespace host {

void ReadKeyboard(uint8_t keys[256]) {
    const std::array<uint8_t, 256>* state = Current(in().keys);
    for (int i = 0; i < 256; ++i) keys[i] = state ? (*state)[(size_t)i] : 0;
}

unsigned MouseButtons() {
    const MouseSample* m = Current(in().mouse);
    return m ? m->buttons : 0;
}

void CursorPosition(int* x, int* y) {
    const MouseSample* m = Current(in().mouse);
    *x = m ? m->x : 0;
    *y = m ? m->y : 0;
}

// Unplugged pads are left out, but the rest keep their ids. If pad 0 of two goes at turn 3, the
// list then holds only the pad with id 1, so a position in it is not an id.
std::vector<PadDescription> AttachedPads() {
    std::vector<PadDescription> out;
    for (const PadEntry& e : in().pads)
        if (headless::Turn() < e.unplugTurn) out.push_back(e.desc);
    return out;
}

// On failure the caller's reading is left untouched.
bool ReadPad(uint32_t id, PadReading* reading) {
    if (id >= in().pads.size()) return false;
    const PadEntry& e = in().pads[id];
    if (headless::Turn() >= e.unplugTurn) return false;
    const PadReading* r = Current(e.readings);
    *reading = r ? *r : headless::IdleReading((int)id);
    return true;
}

unsigned JoystickSlots() { return in().joystickSlots; }

}  // namespace host
