/*
 * Reads two line-based listings, one of image packs with the named areas inside each image, the
 * other of sounds, and provides the file helpers they use. Text is cut into lines and words, the
 * first word selects the kind of line, and strict converters turn the rest into fields. Order
 * matters in the image listing: an image joins the latest pack, and rectangles, grids and texels
 * join the latest image. Bad input throws with its line number, and the loading functions put the
 * path in front. Lookups then search the finished lists by name.
 */
#include "inventory.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace db {

namespace {

// Marked noreturn so that callers can use it in a branch without returning a value afterwards.
[[noreturn]] void Fail(int line, const std::string& msg) {
    throw std::runtime_error("line " + std::to_string(line) + ": " + msg);
}

// The whole word must be a number. std::stoi alone would read "12x" as 12; here pos is 2 but the
// size is 3, so it is refused. A value too large for int also ends as "not a number". Negative
// numbers pass, so callers check ranges themselves.
int ToInt(const std::string& s, int line) {
    if (s.empty()) Fail(line, "empty number");
    size_t pos = 0;
    int v = 0;
    try {
        v = std::stoi(s, &pos);
    } catch (...) {
        Fail(line, "not a number: " + s);
    }
    if (pos != s.size()) Fail(line, "not a number: " + s);
    return v;
}

// "640x480" -> (640, 480)
void ToPair(const std::string& s, int line, int& a, int& b) {
    // Splits at the first x; "640x480x2" leaves "480x2" for the second number, which ToInt
    // refuses.
    size_t x = s.find('x');
    if (x == std::string::npos) Fail(line, "expected WxH: " + s);
    a = ToInt(s.substr(0, x), line);
    b = ToInt(s.substr(x + 1), line);
}

// "3,7" gives 3 and 7 in the order written, duplicates included. An empty item, as in "3,,7",
// fails in ToInt, and an empty string yields no items and fails below.
std::vector<int> ToIntList(const std::string& s, int line) {
    std::vector<int> out;
    std::stringstream ss(s);
    std::string part;
    while (std::getline(ss, part, ',')) out.push_back(ToInt(part, line));
    if (out.empty()) Fail(line, "empty list");
    return out;
}

// The letters are or-ed together, so their order and repeats do not matter, and an empty string
// gives 0, no sides.
unsigned ToSides(const std::string& s, int line) {
    unsigned m = 0;
    for (char c : s) {
        switch (c) {
            case 'l': m |= SideLeft; break;
            case 't': m |= SideTop; break;
            case 'r': m |= SideRight; break;
            case 'b': m |= SideBottom; break;
            default: Fail(line, std::string("unknown side '") + c + "'");
        }
    }
    return m;
}

// A list of numbers and ranges: "6,31-36".
std::set<int> ToNumberSet(const std::string& s, int line) {
    std::set<int> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, ',')) {
        // The search starts at the second character so that a leading minus stays a sign: "-3-5"
        // is the range from -3 to 5. Without a dash the whole item is one number and b equals a.
        size_t dash = item.find('-', 1);
        int a = ToInt(item.substr(0, dash), line), b = dash == std::string::npos ? a : ToInt(item.substr(dash + 1), line);
        if (b < a) Fail(line, "range " + item + " runs backwards");
        for (int n = a; n <= b; ++n) out.insert(n);
    }
    if (out.empty()) Fail(line, "empty list");
    return out;
}

struct KeyValue {
    std::string key, value;
};

// Words of the form key=value; a word without '=' is a key with an empty value.
KeyValue SplitKey(const std::string& w) {
    // Only the first '=' splits, so a value may itself contain one.
    size_t eq = w.find('=');
    if (eq == std::string::npos) return {w, ""};
    return {w.substr(0, eq), w.substr(eq + 1)};
}

// Shared by rect and grid lines. The bare flags count only with an empty value: "opaque=1" falls
// through to the unknown flag error, and so does "pad=LIST" on a rect, since only the grid branch
// handles a list.
void ApplyFlag(Rect& r, const KeyValue& kv, int line) {
    if (kv.key == "margin") {
        r.margin = ToSides(kv.value, line);
    } else if (kv.key == "shift") {
        if (kv.value == "x") r.shiftX = true;
        else if (kv.value == "y") r.shiftY = true;
        else if (kv.value == "xy") r.shiftX = r.shiftY = true;
        else Fail(line, "shift must be x, y or xy");
    } else if (kv.key == "opaque" && kv.value.empty()) {
        r.opaque = true;
    } else if (kv.key == "clear" && kv.value.empty()) {
        r.clear = true;
    } else if (kv.key == "pad" && kv.value.empty()) {
        r.pad = true;
    } else if (kv.key == "tile") {
        if (kv.value != "x") Fail(line, "tile must be x");
        r.tileX = true;
    } else {
        Fail(line, "unknown flag: " + kv.key);
    }
}

// Puts n in place of the first "%d", so "frame %d of 4" with 3 gives "frame 3 of 4". Without a
// "%d" the number is appended after a space.
std::string Format(const std::string& what, int n) {
    size_t p = what.find("%d");
    if (p == std::string::npos) return what + " " + std::to_string(n);
    return what.substr(0, p) + std::to_string(n) + what.substr(p + 2);
}

// Right and bottom edges are exclusive: in an image 64 wide, x=60 with w=4 just fits. With shiftX
// the same rectangle fails, because it must also fit one pixel further right.
void CheckInside(const ImageEntry& img, const Rect& r) {
    auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && r.w > 0 && r.h > 0 && x + r.w <= img.width && y + r.h <= img.height;
    };
    if (!inside(r.x, r.y))
        Fail(r.line, r.id + " lies outside " + img.file);
    if (r.pad && (r.w < 2 || r.h < 2))
        Fail(r.line, r.id + ": a padded cell needs a picture beside its first column and row");
    // One test of the diagonal move is enough for a shift on both axes, since the unshifted place
    // has already passed.
    if ((r.shiftX || r.shiftY) && !inside(r.x + (r.shiftX ? 1 : 0), r.y + (r.shiftY ? 1 : 0)))
        Fail(r.line, r.id + ", shifted, lies outside " + img.file);
}

}  // namespace

// A '#' starts a comment only where a word would begin, so "tile#5" stays one word, and inside
// quotes it is ordinary text. A quote also ends the bare word before it. Carriage returns count as
// blanks, so files with CRLF line ends parse the same. Quotes have no escapes and must close on
// their line.
std::vector<std::string> SplitWords(const std::string& line, bool* quotedLast) {
    std::vector<std::string> words;
    size_t i = 0;
    bool lastQuoted = false;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        if (c == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) throw std::runtime_error("unterminated quote");
            words.push_back(line.substr(i + 1, end - i - 1));
            lastQuoted = true;
            i = end + 1;
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' && line[end] != '"')
            ++end;
        words.push_back(line.substr(i, end - i));
        lastQuoted = false;
        i = end;
    }
    // Tells the parsers whether the last word is a quoted description or an ordinary field, which
    // the word list alone cannot show.
    if (quotedLast) *quotedLast = lastQuoted;
    return words;
}

// Returns null when the id is absent; R is the variant that throws. The pointer goes into rects,
// so adding rectangles may invalidate it.
const Rect* ImageEntry::FindRect(const std::string& id) const {
    for (const Rect& r : rects)
        if (r.id == id) return &r;
    return nullptr;
}

const Rect& ImageEntry::R(const std::string& id) const {
    const Rect* r = FindRect(id);
    if (!r) throw std::runtime_error(file + ": no rectangle " + id);
    return *r;
}

// Builds the id that a grid line gives its members: ("tile", 5) looks up "tile#5". The number
// counts from the grid's first, not from zero.
const Rect& ImageEntry::R(const std::string& id, int n) const { return R(id + "#" + std::to_string(n)); }

bool ImageEntry::IsNamedTexel(int x, int y) const {
    for (const Texel& t : texels)
        if (t.x == x && t.y == y) return true;
    return false;
}

// File names are unique across all packs, as the parser enforces, so the first match is the only
// one.
const ImageEntry* Inventory::Find(const std::string& file) const {
    for (const ImageEntry& e : images)
        if (e.file == file) return &e;
    return nullptr;
}

const ImageEntry& Inventory::Image(const std::string& file) const {
    const ImageEntry* e = Find(file);
    if (!e) throw std::runtime_error("inventory has no image " + file);
    return *e;
}

// Works in one pass, with the last pack and last image in inv as the current ones. Image names,
// pack names and texture slots must be unique over the whole text, ids only within their image.
Inventory ParseInventory(const std::string& text) {
    Inventory inv;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    std::set<std::string> imageNames;
    std::set<int> slotsSeen;
    std::set<std::string> packNames;
    std::set<std::string> ids;  // ids of the current image
    // Remembers where each pack was declared, because an empty pack is only known at the end of
    // the text and should still be reported at its own line.
    std::map<std::string, int> packLines;
    while (std::getline(in, line)) {
        ++lineNo;
        bool quoted = false;
        std::vector<std::string> w;
        // SplitWords does not know the line number, so its error is thrown again through Fail.
        try {
            w = SplitWords(line, &quoted);
        } catch (const std::exception& e) {
            Fail(lineNo, e.what());
        }
        if (w.empty()) continue;
        const std::string& kind = w[0];
        std::string what;
        // The description comes off before the word counts are checked and the fields are read;
        // otherwise it would be taken for a field.
        if (quoted) {
            what = w.back();
            w.pop_back();
        }
        if (kind == "pack") {
            if (w.size() != 3) Fail(lineNo, "pack NAME FILE");
            if (!packNames.insert(w[1]).second) Fail(lineNo, "pack listed twice: " + w[1]);
            inv.packs.push_back({w[1], w[2], {}});
            packLines[w[1]] = lineNo;
            continue;
        }
        if (kind == "image") {
            if (inv.packs.empty()) Fail(lineNo, "image before any pack");
            if (w.size() < 3) Fail(lineNo, "image FILE size=WxH slot=N");
            ImageEntry img;
            img.file = w[1];
            img.pack = inv.packs.back().name;
            img.what = what;
            for (size_t i = 2; i < w.size(); ++i) {
                KeyValue kv = SplitKey(w[i]);
                if (kv.key == "size") ToPair(kv.value, lineNo, img.width, img.height);
                else if (kv.key == "slot") img.slots = ToIntList(kv.value, lineNo);
                else Fail(lineNo, "unknown image field: " + kv.key);
            }
            // Checked after the loop because the fields may come in either order.
            if (img.width <= 0 || img.height <= 0) Fail(lineNo, "image needs a size");
            if (img.slots.empty()) Fail(lineNo, "image needs a slot");
            // An image may hold several slots, each from 0 to 31 and claimed once in the whole
            // listing, so "slot=3,3" fails too.
            for (int s : img.slots) {
                if (s < 0 || s > 31) Fail(lineNo, "texture slot out of range");
                if (!slotsSeen.insert(s).second) Fail(lineNo, "texture slot used twice: " + std::to_string(s));
            }
            if (img.file.size() >= 32) Fail(lineNo, "entry name longer than 31 bytes");
            if (!imageNames.insert(img.file).second) Fail(lineNo, "image listed twice: " + img.file);
            // The pack lists its images by file name and the image names its pack, so both sides
            // must be updated together.
            inv.packs.back().images.push_back(img.file);
            inv.images.push_back(img);
            // Ids start afresh with each image; without this, two images could not use the same
            // id.
            ids.clear();
            continue;
        }
        if (inv.images.empty()) Fail(lineNo, kind + " before any image");
        ImageEntry& img = inv.images.back();
        if (kind == "rect") {
            if (w.size() < 6) Fail(lineNo, "rect ID X Y W H");
            Rect r;
            r.id = w[1];
            r.x = ToInt(w[2], lineNo);
            r.y = ToInt(w[3], lineNo);
            r.w = ToInt(w[4], lineNo);
            r.h = ToInt(w[5], lineNo);
            r.what = what;
            r.line = lineNo;
            for (size_t i = 6; i < w.size(); ++i) ApplyFlag(r, SplitKey(w[i]), lineNo);
            if (r.opaque && r.clear) Fail(lineNo, "a rectangle cannot be opaque and clear");
            // Rectangles, grid members and texels share one set of ids, so a rect called "tile#5"
            // clashes with member 5 of a grid called "tile".
            if (!ids.insert(r.id).second) Fail(lineNo, "duplicate id " + r.id);
            CheckInside(img, r);
            img.rects.push_back(r);
        } else if (kind == "grid") {
            if (w.size() < 6) Fail(lineNo, "grid ID X Y W H cols=C count=N");
            Rect base;
            base.id = w[1];
            base.x = ToInt(w[2], lineNo);
            base.y = ToInt(w[3], lineNo);
            base.w = ToInt(w[4], lineNo);
            base.h = ToInt(w[5], lineNo);
            base.line = lineNo;
            // The pitch starts as the cell size, so cells touch unless the line gives another.
            int cols = 0, count = 0, first = 0, px = base.w, py = base.h;
            std::set<int> padded;  // pad=LIST: only these members are padded
            for (size_t i = 6; i < w.size(); ++i) {
                KeyValue kv = SplitKey(w[i]);
                // A pad with a list marks only those members. A bare pad goes on to ApplyFlag,
                // which sets it on base and so on every member.
                if (kv.key == "pad" && !kv.value.empty()) padded = ToNumberSet(kv.value, lineNo);
                else if (kv.key == "cols") cols = ToInt(kv.value, lineNo);
                else if (kv.key == "count") count = ToInt(kv.value, lineNo);
                else if (kv.key == "first") first = ToInt(kv.value, lineNo);
                else if (kv.key == "pitch") ToPair(kv.value, lineNo, px, py);
                else ApplyFlag(base, kv, lineNo);
            }
            if (cols <= 0 || count <= 0) Fail(lineNo, "grid needs cols and count");
            // The set is sorted, so its smallest and largest numbers stand for all of them. With
            // first=1 and count=12 the list may hold 1 to 12.
            if (!padded.empty() && (*padded.begin() < first || *padded.rbegin() >= first + count))
                Fail(lineNo, "pad lists a number outside the grid");
            // Cells run left to right, then down. With cols=4, first=1 and a pitch of 16x16, i=5
            // becomes member 6 in column 1 of row 1, 16 pixels right of and below the base. Each
            // member copies the base's flags and is checked on its own, so an error names the
            // exact cell.
            for (int i = 0; i < count; ++i) {
                Rect r = base;
                r.id = base.id + "#" + std::to_string(first + i);
                r.x = base.x + (i % cols) * px;
                r.y = base.y + (i / cols) * py;
                r.what = Format(what, first + i);
                if (padded.count(first + i)) r.pad = true;
                if (!ids.insert(r.id).second) Fail(lineNo, "duplicate id " + r.id);
                CheckInside(img, r);
                img.rects.push_back(r);
            }
        } else if (kind == "texel") {
            // The word "opaque" is mandatory, being the only property a texel line can state.
            if (w.size() != 5 || w[4] != "opaque") Fail(lineNo, "texel ID X Y opaque");
            Texel t;
            t.id = w[1];
            t.x = ToInt(w[2], lineNo);
            t.y = ToInt(w[3], lineNo);
            t.what = what;
            t.line = lineNo;
            if (t.x < 0 || t.y < 0 || t.x >= img.width || t.y >= img.height) Fail(lineNo, t.id + " lies outside " + img.file);
            if (!ids.insert(t.id).second) Fail(lineNo, "duplicate id " + t.id);
            img.texels.push_back(t);
        } else {
            Fail(lineNo, "unknown line kind: " + kind);
        }
    }
    // Runs after the last line, since a pack's images may follow at any distance.
    for (const PackEntry& p : inv.packs)
        if (p.images.empty()) Fail(packLines[p.name], "pack " + p.name + " has no images");
    return inv;
}

Inventory LoadInventory(const std::string& path) {
    try {
        return ParseInventory(ReadTextFile(path));
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

// Each line stands alone here, unlike in the image listing; only the set of file names carries
// over, to refuse a sound listed twice.
std::vector<SoundEntry> ParseSoundList(const std::string& text) {
    std::vector<SoundEntry> out;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    std::set<std::string> files;
    while (std::getline(in, line)) {
        ++lineNo;
        bool quoted = false;
        std::vector<std::string> w;
        try {
            w = SplitWords(line, &quoted);
        } catch (const std::exception& e) {
            Fail(lineNo, e.what());
        }
        if (w.empty()) continue;
        SoundEntry s;
        s.line = lineNo;
        if (quoted) {
            s.what = w.back();
            w.pop_back();
        }
        if (w.size() < 3) Fail(lineNo, "sound line too short");
        bool effect = w[0] == "effect";
        if (!effect && w[0] != "music") Fail(lineNo, "unknown line kind: " + w[0]);
        s.file = w[1];
        s.mode = effect ? PlayMode::Effect : PlayMode::Once;
        // Once is only the starting value for music. This flag makes the line state its play mode,
        // even when that is "once".
        bool modeGiven = false;
        for (size_t i = 2; i < w.size(); ++i) {
            KeyValue kv = SplitKey(w[i]);
            // The line's kind is part of each test, so a voice on music, or a score or play mode
            // on an effect, ends as an unknown field.
            if (kv.key == "slot") s.slots = ToIntList(kv.value, lineNo);
            else if (kv.key == "voice" && effect) s.voice = kv.value;
            else if (kv.key == "score" && !effect) s.score = kv.value;
            else if (kv.key == "play" && !effect) {
                modeGiven = true;
                if (kv.value == "loop") s.mode = PlayMode::Loop;
                else if (kv.value == "once") s.mode = PlayMode::Once;
                else if (kv.value == "both") s.mode = PlayMode::Both;
                else Fail(lineNo, "play must be loop, once or both");
            } else Fail(lineNo, "unknown field: " + kv.key);
        }
        if (s.slots.empty()) Fail(lineNo, "sound needs a slot");
        if (effect && s.voice.empty()) Fail(lineNo, "effect needs a voice");
        if (!effect && (s.score.empty() || !modeGiven)) Fail(lineNo, "music needs a score and a play mode");
        if (!files.insert(s.file).second) Fail(lineNo, "sound listed twice: " + s.file);
        out.push_back(s);
    }
    return out;
}

std::vector<SoundEntry> LoadSoundList(const std::string& path) {
    try {
        return ParseSoundList(ReadTextFile(path));
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

// Binary mode keeps every byte as stored, which ReadBinaryFile relies on. An empty file gives an
// empty string, not an error.
std::string ReadTextFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot open " + path);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::vector<uint8_t> ReadBinaryFile(const std::string& path) {
    std::string s = ReadTextFile(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Creates the missing folders first and replaces an existing file. A path without a slash is
// written to the current directory.
void WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) MakeDirs(path.substr(0, slash));
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot write " + path);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("write failed: " + path);
}

// Creates each level in turn: "out/img" makes "out/" and then "out/img/". The result of mkdir is
// ignored because existing levels are expected to fail; when WriteBinaryFile calls this, a folder
// that could not be made shows up as a failure to open the file.
void MakeDirs(const std::string& dir) {
    std::string cur;
    std::stringstream ss(dir);
    std::string part;
    // A leading slash yields an empty first part, which the loop skips, so the root has to be put
    // in here or an absolute path would become relative.
    if (!dir.empty() && dir[0] == '/') cur = "/";
    while (std::getline(ss, part, '/')) {
        if (part.empty()) continue;
        cur += part + "/";
        mkdir(cur.c_str(), 0755);
    }
}

}  // namespace db
