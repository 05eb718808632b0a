#include "tests/game/GameFolder.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/host/headless/headless.h"
#include "platform/host/headless/video.h"
#include "tests/game/GameTestUtil.h"

namespace gametest {

std::vector<uint8_t> PlainPng(int width, int height, uint32_t colour, const std::vector<Patch>& patches) {
    headless::Frame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.assign((size_t)width * (size_t)height, colour);
    // Patches are painted in order, a later one over an earlier one, and are not clipped: they
    // must lie inside the picture.
    for (const Patch& p : patches)
        for (int y = p.y; y < p.y + p.height; ++y)
            for (int x = p.x; x < p.x + p.width; ++x) frame.pixels[(size_t)y * (size_t)width + (size_t)x] = p.colour;
    // A file of this process's own: tests run side by side.
    static int made = 0;
    // The process number keeps programs running side by side apart, and the counter keeps calls
    // within one program apart.
    std::string path = (std::filesystem::temp_directory_path() /
                        ("ov-game-fixture-" + std::to_string(getpid()) + "-" + std::to_string(made++) + ".png"))
                           .string();
    // Stays empty if the picture could not be written. The stream is closed at the end of the
    // block, before the file is removed.
    std::vector<uint8_t> bytes;
    if (headless::WriteFramePng(frame, path)) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(path.c_str());
    return bytes;
}

namespace {

// Lowest byte first, as packs and WAV files need whatever the machine's own order: 0x12345678
// becomes 78 56 34 12.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

}  // namespace

// A pack is the number of entries, then all names, all sizes and all contents, in the same order.
// Names take 32 bytes and sizes 4, so with two entries the first content starts at byte 4 + 64 + 8
// = 76.
void WritePack(const std::string& path, const std::vector<PackEntry>& entries) {
    std::vector<uint8_t> out;
    Put32(out, (uint32_t)entries.size());
    for (const PackEntry& e : entries) {
        char name[32] = {0};
        // Shorter names are padded with zeros. One of 32 bytes or more is cut to 32 and has no
        // closing zero.
        std::memcpy(name, e.name.data(), e.name.size() < sizeof name ? e.name.size() : sizeof name);
        out.insert(out.end(), name, name + sizeof name);
    }
    for (const PackEntry& e : entries) Put32(out, (uint32_t)e.bytes.size());
    for (const PackEntry& e : entries) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    WriteBytes(path, out);
}

void WriteTone(const std::string& path, int milliseconds) {
    // 100 milliseconds give 4,410 frames, 17,640 bytes of samples and a RIFF size of 17,676. The
    // product is taken in 32 bits, so the length must stay below about 97 seconds.
    const uint32_t frames = 44100u * (uint32_t)milliseconds / 1000u;
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    Put32(out, 36 + frames * 4);
    for (char c : std::string("WAVEfmt ")) out.push_back((uint8_t)c);
    Put32(out, 16);
    Put16(out, 1);       // PCM
    Put16(out, 2);       // stereo
    Put32(out, 44100);
    Put32(out, 44100 * 4);
    // Bytes in a frame, two channels of two bytes, followed by the bits in a sample.
    Put16(out, 4);
    Put16(out, 16);
    for (char c : std::string("data")) out.push_back((uint8_t)c);
    Put32(out, frames * 4);
    for (uint32_t i = 0; i < frames; ++i) {
        // The sign changes every 50 frames, which makes a square wave of 441 Hz.
        int16_t s = (i / 50) % 2 ? 8000 : -8000;
        Put16(out, (uint16_t)s);
        Put16(out, (uint16_t)s);
    }
    WriteBytes(path, out);
}

void BuildGameFolder(const std::string& dir) {
    const std::string bin = dir + "/bin/";
    std::vector<uint8_t> small = PlainPng(64, 64, 0xFF777777);
    std::vector<uint8_t> screen = PlainPng(640, 480, WorldColour);

    std::vector<PackEntry> bg;
    for (int w = 1; w <= 9; ++w) bg.push_back({"bg" + std::to_string(w) + ".png", screen});
    bg.push_back({"stagebg.png", PlainPng(1920, 1440, PageColour)});
    WritePack(bin + "bg.ov", bg);

    // The stage's sheets are see-through, as empty cells are in the real
    // data, so a stage frame shows its world's background.
    std::vector<uint8_t> clear = PlainPng(64, 64, 0x00000000);
    WritePack(bin + "map.ov", {{"map_0.png", clear}, {"map_1.png", clear}, {"map_2.png", clear}, {"enemy.png", clear}});

    // The patches are small areas of known colour on a dark sheet, so a test can recognise what is
    // drawn from them.
    std::vector<uint8_t> sheet = PlainPng(256, 256, 0xFF202020,
                                          {{1, 82, 1, 1, FillColour},
                                           {0, 120, 128, 40, CaptionColour1},
                                           {0, 160, 128, 40, CaptionColour2}});
    WritePack(bin + "player.ov", {{"sorvane.png", sheet},
                                  {"moji.png", small},
                                  {"main.png", small},
                                  {"submenu.png", small},
                                  {"ready.png", small}});

    std::vector<PackEntry> other = {{"title.png", PlainPng(640, 480, TitleColour)},
                                    {"keyconfig.png", small},
                                    {"stagename.png", small},
                                    {"result_set.png", small},
                                    {"stageselect.png", small},
                                    {"gameover.png", small},
                                    {"ending.png", small}};
    for (int i = 1; i <= 4; ++i) other.push_back({"ed0" + std::to_string(i) + ".png", small});
    WritePack(bin + "other.ov", other);

    const char* effects[] = {"yukkuri", "item",     "bumper",  "ycoin",    "bcoin",  "rcoin",      "jump",
                             "page",    "pause",    "spring",  "cursol",   "oneup",  "enemydie",   "defeat",
                             "break",   "bbreak",   "move01",  "move02",   "jump01", "roll01",     "charge01",
                             "stop01",  "bell09",   "half",    "select",   "selectcant", "timedown", "fanfare"};
    for (const char* e : effects) WriteTone(bin + "se/" + e + ".wav", 100);
    const char* music[] = {"bgm01", "bgm02", "bgm03", "bgm04", "bgm05", "bgm06", "stage_clear_01", "stage_clear_02"};
    for (const char* m : music) WriteTone(bin + "bgm/" + m + ".wav", 200);

    // Stage 1-1 in full, with a start cell and a floor; the others a name
    // header and a short map.
    std::string map = "1 1 120\n";
    // Row 11 is the floor, filled with 1; the start cell, 12000, stands just above it in row 10,
    // column 3.
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 1400; ++c) map += (r == 11 ? "1 " : r == 10 && c == 3 ? "12000 " : "0 ");
        map += "\n";
    }
    WriteText(dir + "/mains/1-1.dat", map);
    for (int w = 1; w <= 9; ++w)
        for (int s = w == 1 ? 2 : 1; s <= 6; ++s)
            WriteText(dir + "/mains/" + std::to_string(w) + "-" + std::to_string(s) + ".dat",
                      std::to_string(w) + " " + std::to_string(s) + " 120\n0 0 1\n");
    // The item quotas that stage select reads.
    WriteText(dir + "/data1.dat", "7 8 9 10 10 11 12 12 13\n");
}

// The lock folder is created here because BuildGameFolder does not make it. Keeping it inside dir
// gives tests with different folders separate locks.
void UseGameFolder(const std::string& dir) {
    headless::SetExecutablePath(dir + "/Ov_Game");
    std::filesystem::create_directories(dir + "/locks");
    headless::SetLockDirectory(dir + "/locks");
}

}  // namespace gametest
