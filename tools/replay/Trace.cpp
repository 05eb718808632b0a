/*
 * Turns one frame of the game into text: an object with its state and an object with its sprite
 * calls, each a single line closed by a newline. TraceLine takes the scenes and music slots from
 * its caller but reads the rest straight from the globals, so it must run after the frame is
 * played and before the next one changes them; it writes nothing back. Both builders append to one
 * string through the small helpers. Floats go out as quoted bit patterns, so equal text means
 * equal bits, and infinities and NaNs, which JSON numbers cannot express, still fit.
 */
#include "tools/replay/Trace.h"

#include <cstdint>
#include <cstring>

#include "game/Game.h"
#include "game/PlayState.h"
#include "game/StageMap.h"
#include "game/menus/StageSelect.h"
#include "game/stage/Result.h"
#include "game/stage/Rhythm.h"
#include "game/stage/Scene.h"

namespace replay {

namespace {

// The 8 lowercase hex digits of a word, written straight into the line:
// the draw lists carry nine of them per sprite call.
void Hex8(std::string& out, uint32_t word) {
    static const char digits[] = "0123456789abcdef";
    char text[8];
    // Filled from the right, lowest four bits first. Leading zeros stay, so the width is fixed:
    // 0x1F gives "0000001f".
    for (int i = 7; i >= 0; --i, word >>= 4) text[i] = digits[word & 0xF];
    out.append(text, 8);
}
void HexFloat(std::string& out, float value) {
    uint32_t bits;
    // Copying the bytes reads the bits without breaking the aliasing rules. 1.0f gives 3f800000,
    // and -0.0f gives 80000000, so it stays distinct from 0.0f.
    std::memcpy(&bits, &value, sizeof bits);
    Hex8(out, bits);
}

// Starts with a comma, so the object must already hold a member; TraceLine opens with "frame" for
// this. The name is not escaped and must hold no quotes or backslashes.
void Key(std::string& out, const char* name) {
    out += ", \"";
    out += name;
    out += "\": ";
}
void Int(std::string& out, const char* name, long long v) {
    Key(out, name);
    out += std::to_string(v);
}
void Float(std::string& out, const char* name, float v) {
    Key(out, name);
    out += '"';
    HexFloat(out, v);
    out += '"';
}
void List(std::string& out, const char* name, const int* values, size_t count) {
    Key(out, name);
    out += '[';
    // A count of 0 gives [] and never touches the pointer, which may be null for an empty vector's
    // data().
    for (size_t i = 0; i < count; ++i) {
        if (i) out += ", ";
        out += std::to_string(values[i]);
    }
    out += ']';
}

// The object table's entries that the map scan filled: it fills them from
// the first one on, each with a kind from 1 on, and the clearing on entering
// the stage leaves kind 0 in the rest. Entries of objects that left the
// stage stay listed with their last place.
void Objects(std::string& out, const Stage::StageObject* objects, int count) {
    Key(out, "objects");
    out += '[';
    // Entries can be skipped, so the comma depends on whether one was written, not on the index.
    bool first = true;
    for (int i = 0; i < count; ++i) {
        const Stage::StageObject& o = objects[i];
        if (o.kind == 0) continue;
        if (!first) out += ", ";
        first = false;
        out += '[';
        out += std::to_string(o.kind);
        out += ", \"";
        out += FloatBits(o.x);
        out += "\", \"";
        out += FloatBits(o.y);
        out += "\"]";
    }
    out += ']';
}

// Appends exactly four elements either way, so what follows keeps its position in the array. When
// the rectangle is absent, r is not read.
void Rect(std::string& out, bool present, const float* r) {
    for (int i = 0; i < 4; ++i) {
        if (!present) {
            out += ", null";
            continue;
        }
        out += ", \"";
        HexFloat(out, r[i]);
        out += '"';
    }
}

}  // namespace

std::string FloatBits(float value) {
    std::string text;
    HexFloat(text, value);
    return text;
}

// The same keys come out in the same order every frame, which lets two traces be compared as plain
// text.
std::string TraceLine(int frame, int scene, int dispatchScene, const std::vector<int>& sounds,
                      const std::vector<int>& stops) {
    const PlayState& p = playState;
    std::string out = "{\"frame\": " + std::to_string(frame);
    Int(out, "scene", scene);
    // The dispatcher's scene and progress, and where stage select stands.
    Int(out, "dispatchScene", dispatchScene);
    Int(out, "world", Game::world);
    Int(out, "stage", Game::stage);
    Int(out, "maxWorld", Game::maxWorld);
    Int(out, "selectCursor", Game::selectCursor);
    Int(out, "pageWorld", Game::pageWorld);
    Float(out, "pageScroll", Game::pageScroll);
    Float(out, "x", p.x);
    Float(out, "y", p.y);
    Float(out, "vx", p.vx);
    Float(out, "vy", p.vy);
    Float(out, "scrollX", p.scrollX);
    Float(out, "lookOffset", p.lookOffset);
    Int(out, "beatCounter", Stage::beatCounter);
    Int(out, "beatTimer", p.beatTimer);
    Int(out, "commandCount", Stage::commandCount);
    Int(out, "entryTimer", Stage::entryTimer);
    List(out, "commands", p.commands, 4);
    Int(out, "charged", p.charged);
    Int(out, "rollLevel", p.rollLevel);
    Int(out, "hitCellV", p.hitCellV);
    Int(out, "hitCellH", p.hitCellH);
    Int(out, "spinSpeed", p.spinSpeed);
    Int(out, "spinAngle", p.spinAngle);
    Int(out, "deathCounter", p.deathCounter);
    Int(out, "timeLeft", p.timeLeft);
    Int(out, "commandRuns", p.commandRuns);
    Int(out, "lives", p.lives);
    Int(out, "coins", p.coinPurse);
    Int(out, "coinsGot", p.coinsGot);
    Int(out, "itemsGot", p.itemsGot);
    Int(out, "deaths", p.deaths);
    Float(out, "respawnX", p.respawnX);
    Float(out, "respawnY", p.respawnY);
    Int(out, "checkpointCell", p.checkpointCell);
    Int(out, "paused", p.paused);
    Int(out, "goalCounter", p.goalCounter);
    Int(out, "rank", p.rank);
    Int(out, "resultTimer", Stage::resultTimer);
    List(out, "sounds", sounds.data(), sounds.size());
    List(out, "stops", stops.data(), stops.size());
    Objects(out, Stage::stageObjects, Stage::ObjectCount);
    out += "}\n";
    return out;
}

std::string DrawsLine(int frame, const std::vector<OvRecord::Event>& calls) {
    std::string out = "{\"frame\": " + std::to_string(frame) + ", \"draws\": [";
    // Only a size hint: a plain draw with both rectangles and a one-digit slot takes 124
    // characters with its separator. Longer entries just make the string grow.
    out.reserve(calls.size() * 130 + 32);
    bool first = true;
    for (const OvRecord::Event& e : calls) {
        if (e.kind != OvRecord::Kind::Draw && e.kind != OvRecord::Kind::DrawRotate && e.kind != OvRecord::Kind::Blend)
            continue;
        if (!first) out += ", ";
        first = false;
        // A blend entry has two elements and a draw has twelve, so a reader must look at the first
        // element before the rest.
        if (e.kind == OvRecord::Kind::Blend) {
            out += "[\"Blend\", ";
            out += std::to_string(e.mode);
            out += ']';
            continue;
        }
        const bool turned = e.kind == OvRecord::Kind::DrawRotate;
        out += turned ? "[\"DrawRotate\", " : "[\"Draw\", ";
        out += std::to_string(e.slot);
        Rect(out, e.hasSource, e.src);
        Rect(out, e.hasDestination, e.dst);
        out += ", \"";
        Hex8(out, e.colour);
        out += "\", ";
        // Plain draws write 0 here, which gives both kinds of draw the same layout.
        out += std::to_string(turned ? e.angle : 0);
        out += ']';
    }
    out += "]}\n";
    return out;
}

}  // namespace replay
