// Key scripts: the keys and pad 0's buttons and axes held in each frame.
//
//   # a comment, to the end of the line
//   30 DIK_RIGHT
//   31 DIK_UP DIK_LEFT
//   40 pad 0 button 2
//   41 pad 0 axis X 65535
//
// A line starts with the frame number (1 is the stage's first frame) and
// names what is held in that frame; several lines may name one frame.
// Everything not named is up, and pad axes rest at their centre.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace replay {

constexpr int kPadButtonCount = 32;
constexpr int kPadAxisCount = 5;     // X, Y, Z, Rx, Ry
constexpr int kPadAxisMax = 65535;   // the pad reports 0 to 65535, centre 32767

struct FrameInput {
    std::vector<int> keys;         // DIK_ codes
    unsigned padButtons = 0;       // bit b: button b held
    int padAxis[kPadAxisCount];    // -1: at rest
    FrameInput();
    bool UsesPad() const;
    bool operator==(const FrameInput& other) const;
};

struct KeyScript {
    std::map<int, FrameInput> frames;  // frame number -> what is held
    bool usesPad = false;              // some line drives the pad
    // What is held in the frame; nothing for frames the script does not name.
    FrameInput At(int frame) const;
};

// Throws Error "NAME line N: ..." for a line that is not one of the forms.
KeyScript ParseKeyScript(const std::string& text, const std::string& name);

}  // namespace replay
