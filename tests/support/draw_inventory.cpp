/*
 * Records the events OvRecord reports and checks draws against the image inventory. CallRecorder
 * registers itself as listener and appends a copy of each event, and its filters pick from that
 * list without changing it. DrawInventory files rectangles and texels under each slot their image
 * is listed for; Unlisted looks up each draw there by slot and source, and words the misses with
 * Describe.
 */
#include "tests/support/draw_inventory.h"

#include <cstdio>

namespace testsupport {

namespace {
// The recorder that registered last, which is the one whose destructor may clear the listener.
CallRecorder* listening = nullptr;
}

CallRecorder::CallRecorder() {
    listening = this;
    OvRecord::SetListener(&CallRecorder::Listen, this);
}

CallRecorder::~CallRecorder() {
    // If a second recorder took over, destroying the first must not cut it off. Destroying the
    // second leaves no listener; the first is not put back.
    if (listening == this) {
        OvRecord::SetListener(nullptr, nullptr);
        listening = nullptr;
    }
}

// A static function, since the listener is a plain function pointer; self is the recorder handed
// to SetListener.
void CallRecorder::Listen(const OvRecord::Event& event, void* self) {
    static_cast<CallRecorder*>(self)->events.push_back(event);
}

std::vector<OvRecord::Event> CallRecorder::Draws() const {
    std::vector<OvRecord::Event> out;
    for (const OvRecord::Event& e : events)
        if (e.kind == OvRecord::Kind::Draw || e.kind == OvRecord::Kind::DrawRotate) out.push_back(e);
    return out;
}

std::vector<int> CallRecorder::Played() const {
    std::vector<int> out;
    for (const OvRecord::Event& e : events)
        if (e.kind == OvRecord::Kind::Play) out.push_back(e.slot);
    return out;
}

std::vector<int> CallRecorder::Stopped() const {
    std::vector<int> out;
    for (const OvRecord::Event& e : events)
        if (e.kind == OvRecord::Kind::Stop) out.push_back(e.slot);
    return out;
}

std::string Describe(const OvRecord::Event& e) {
    char text[200];
    switch (e.kind) {
        case OvRecord::Kind::Draw:
        case OvRecord::Kind::DrawRotate: {
            const char* kind = e.kind == OvRecord::Kind::Draw ? "Draw" : "DrawRotate";
            // A draw may come without a rectangle, and then src and dst are not printed. When both
            // are missing, the text names the source.
            if (!e.hasSource || !e.hasDestination) {
                std::snprintf(text, sizeof text, "%s slot %d without %s", kind, e.slot,
                              e.hasSource ? "destination" : "source");
                break;
            }
            std::snprintf(text, sizeof text, "%s slot %d src(%g,%g,%g,%g) dst(%g,%g,%g,%g) %08x", kind, e.slot,
                          (double)e.src[0], (double)e.src[1], (double)e.src[2], (double)e.src[3], (double)e.dst[0],
                          (double)e.dst[1], (double)e.dst[2], (double)e.dst[3], (unsigned)e.colour);
            // Appends at the end of the text already written, with only the rest of the buffer as
            // room.
            if (e.kind == OvRecord::Kind::DrawRotate)
                std::snprintf(text + std::char_traits<char>::length(text),
                              sizeof text - std::char_traits<char>::length(text), " angle %d", e.angle);
            break;
        }
        case OvRecord::Kind::Blend: std::snprintf(text, sizeof text, "Blend %d", e.mode); break;
        case OvRecord::Kind::Play:
            std::snprintf(text, sizeof text, "Play %d%s%s", e.slot, e.loop ? " loop" : "",
                          e.secondary ? " secondary" : "");
            break;
        case OvRecord::Kind::Stop: std::snprintf(text, sizeof text, "Stop %d", e.slot); break;
    }
    return text;
}

DrawInventory::DrawInventory(const db::Inventory& inventory, int texelShift) {
    for (const db::ImageEntry& image : inventory.images) {
        for (int slot : image.slots) {
            std::vector<Entry>& entries = bySlot[slot];
            for (const db::Rect& r : image.rects) {
                // Any texelShift other than 0 moves a marked rectangle by exactly one texel. One
                // at 32,64 marked both ways is filed at 33,65 and again at 32,65, but not at
                // 32,64.
                const int dx = texelShift && r.shiftX ? 1 : 0;
                const int dy = texelShift && r.shiftY ? 1 : 0;
                entries.push_back({(float)(r.x + dx), (float)(r.y + dy), (float)r.w, (float)r.h,
                                   image.file + " " + r.id});
                // A sheet read both ways is read further right only when the
                // camera stands on a whole pixel, so its lower read is one
                // the second build makes as well.
                if (dx && dy)
                    entries.push_back({(float)r.x, (float)(r.y + dy), (float)r.w, (float)r.h, image.file + " " + r.id});
            }
            // Texels are filed as 1 x 1 rectangles and are not moved by texelShift.
            for (const db::Texel& t : image.texels)
                entries.push_back({(float)t.x, (float)t.y, 1.0f, 1.0f, image.file + " " + t.id});
        }
    }
}

DrawInventory DrawInventory::Load(const std::string& path, int texelShift) {
    return DrawInventory(db::LoadInventory(path), texelShift);
}

// The match is exact on all four numbers, which works because whole texel positions of this size
// have exact floats; a source half a texel off finds nothing. Where entries coincide, the first
// filed gives the name. Names hold at least the blank between file and id, so empty text can only
// mean a miss, which Lists relies on.
std::string DrawInventory::Name(int slot, const float source[4]) const {
    auto found = bySlot.find(slot);
    if (found == bySlot.end()) return std::string();
    for (const Entry& e : found->second)
        if (e.x == source[0] && e.y == source[1] && e.w == source[2] && e.h == source[3]) return e.name;
    return std::string();
}

std::vector<std::string> DrawInventory::Unlisted(const std::vector<OvRecord::Event>& events) const {
    std::vector<std::string> out;
    for (const OvRecord::Event& e : events) {
        if (e.kind != OvRecord::Kind::Draw && e.kind != OvRecord::Kind::DrawRotate) continue;
        // A draw without a source counts as unlisted, and its src is not looked up.
        if (!e.hasSource || !Lists(e.slot, e.src)) out.push_back(Describe(e));
    }
    return out;
}

}  // namespace testsupport
