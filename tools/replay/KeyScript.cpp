/*
 * Parses key scripts into a map from frame number to what is held, and answers what a given frame
 * holds. ParseKeyScript splits each line into words and adds them to that frame's FrameInput, so
 * lines for one frame build on each other. It leaves the keys sorted and without duplicates, which
 * the comparison of two frames relies on.
 */
#include "tools/replay/KeyScript.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "tools/replay/DikNames.h"
#include "tools/replay/Error.h"

namespace replay {

namespace {

// The position of a name is its index in padAxis, so the order must stay as it is.
const char* const kAxisNames[kPadAxisCount] = {"X", "Y", "Z", "Rx", "Ry"};

// Accepts text that is a number from end to end and within lo to hi. "12x", "+5" and an empty text
// fail, and *out is then left alone.
bool ParseInt(const std::string& text, long long lo, long long hi, long long* out) {
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    *out = v;
    return true;
}

}  // namespace

// Rest is -1 because 0 is a real axis position, one end of the range.
FrameInput::FrameInput() { std::fill(padAxis, padAxis + kPadAxisCount, -1); }

bool FrameInput::UsesPad() const {
    return padButtons != 0 || std::any_of(padAxis, padAxis + kPadAxisCount, [](int a) { return a >= 0; });
}

// Keys are compared in order, so both sides need them sorted: {1, 2} and {2, 1} would count as
// different.
bool FrameInput::operator==(const FrameInput& o) const {
    return keys == o.keys && padButtons == o.padButtons && std::equal(padAxis, padAxis + kPadAxisCount, o.padAxis);
}

FrameInput KeyScript::At(int frame) const {
    auto it = frames.find(frame);
    return it == frames.end() ? FrameInput() : it->second;
}

KeyScript ParseKeyScript(const std::string& text, const std::string& name) {
    KeyScript script;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Always throws, so the code after a call to it can rely on the value being good.
        auto fail = [&](const std::string& what) {
            throw Error(name + " line " + std::to_string(lineNo) + ": " + what);
        };
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;

        long long frame = 0;
        if (!ParseInt(w[0], 1, 1000000000, &frame)) fail("a line starts with a frame number, 1 or more: \"" + w[0] + "\"");
        // Finds the frame's entry or makes an empty one. A line with just a number therefore names
        // a frame in which nothing is held.
        FrameInput& held = script.frames[(int)frame];
        for (size_t i = 1; i < w.size(); ++i) {
            if (w[i] != "pad") {
                int code = DikCode(w[i]);
                if (code < 0) fail("unknown key \"" + w[i] + "\"");
                if (std::find(held.keys.begin(), held.keys.end(), code) == held.keys.end()) held.keys.push_back(code);
                continue;
            }
            if (i + 1 >= w.size() || w[i + 1] != "0") fail("only pad 0 is driven: \"pad 0 button B\" or \"pad 0 axis A V\"");
            if (i + 3 < w.size() && w[i + 2] == "button") {
                long long b = 0;
                if (!ParseInt(w[i + 3], 0, kPadButtonCount - 1, &b)) fail("a pad button is 0 to 31: \"" + w[i + 3] + "\"");
                held.padButtons |= 1u << b;
                // Steps to the last word of the group, and the loop's ++i goes past it. In "40 pad
                // 0 button 2 DIK_UP", i goes from 1 to 4 and then to 5, the key.
                i += 3;
            } else if (i + 4 < w.size() && w[i + 2] == "axis") {
                const char* const* axis = std::find(kAxisNames, kAxisNames + kPadAxisCount, w[i + 3]);
                if (axis == kAxisNames + kPadAxisCount) fail("a pad axis is X, Y, Z, Rx or Ry: \"" + w[i + 3] + "\"");
                long long v = 0;
                if (!ParseInt(w[i + 4], 0, kPadAxisMax, &v)) fail("a pad axis value is 0 to 65535: \"" + w[i + 4] + "\"");
                // If a frame names the same axis twice, the later value replaces the earlier one,
                // while buttons add up.
                held.padAxis[axis - kAxisNames] = (int)v;
                i += 4;
            } else {
                fail("expected \"pad 0 button B\" or \"pad 0 axis A V\"");
            }
        }
        std::sort(held.keys.begin(), held.keys.end());
        if (held.UsesPad()) script.usesPad = true;
    }
    return script;
}

}  // namespace replay
