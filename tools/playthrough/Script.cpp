/*
 * Writes a playthrough out as the text of a key script that replays it. Notes on stages and other
 * landmarks are first gathered by frame, then merged with the held input in one pass over the
 * frames.
 */
#include "tools/playthrough/Script.h"

#include <map>

#include "tools/replay/DikNames.h"

namespace playthrough {

namespace {

// Indexed like padAxis, so the order here must follow that array's.
const char* const kAxisNames[replay::kPadAxisCount] = {"X", "Y", "Z", "Rx", "Ry"};

std::string StageName(const StageRun& run) { return std::to_string(run.world) + "-" + std::to_string(run.stage); }

}  // namespace

std::string FrameLine(int frame, const replay::FrameInput& held) {
    std::string line = std::to_string(frame);
    for (int key : held.keys) line += " " + replay::DikName(key);
    for (int b = 0; b < replay::kPadButtonCount; ++b)
        if (held.padButtons & (1u << b)) line += " pad 0 button " + std::to_string(b);
    // A negative value means the axis is not held; 0 is a real position and is written, as in "pad
    // 0 axis X 0".
    for (int a = 0; a < replay::kPadAxisCount; ++a)
        if (held.padAxis[a] >= 0) line += std::string(" pad 0 axis ") + kAxisNames[a] + " " + std::to_string(held.padAxis[a]);
    return line + "\n";
}

std::string ScriptText(const Playthrough& played) {
    const int frames = (int)played.frames.size();
    std::map<int, std::string> notes;  // frame -> comment lines before it
    for (const StageRun& run : played.stages) {
        // Appended, so that notes falling on the same frame all survive.
        notes[run.firstFrame] += "# stage " + StageName(run) + ": frames " + std::to_string(run.firstFrame) + " to " +
                                 std::to_string(run.lastFrame) + ", waits " + std::to_string(run.waited) +
                                 " in the result\n";
    }
    if (played.world9Frame) notes[played.world9Frame] += "# world 9 opens\n";
    if (played.epilogueFrame) notes[played.epilogueFrame] += "# the epilogue\n";
    if (played.endingFrame) notes[played.endingFrame] += "# the ending\n";

    std::string out =
        "# The whole game from a fresh start, without a save file, to the ending:\n"
        "#   ov_replay --from title --keys THIS_FILE --frames " +
        std::to_string(frames) +
        "\n"
        "# Made by ov_playthrough from the stages' kept key scripts.\n"
        "# frames " +
        std::to_string(frames) + "\n";
    auto note = notes.begin();
    for (int f = 1; f <= frames; ++f) {
        for (; note != notes.end() && note->first <= f; ++note) out += note->second;
        const replay::FrameInput& held = played.frames[f - 1];
        // Frames holding nothing get no line; the frame numbers keep the timing, and the count in
        // the header covers empty frames at the end.
        if (!(held == replay::FrameInput())) out += FrameLine(f, held);
    }
    // Notes for a frame after the last recorded one still reach the text.
    for (; note != notes.end(); ++note) out += note->second;
    return out;
}

}  // namespace playthrough
