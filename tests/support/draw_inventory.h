// For tests and tools that watch the game draw: a recorder of every sprite
// draw, blend-mode change and music call in call order, and a check of each
// draw's texture slot and source rectangle against the image inventory
// (assets/inventory.txt), the list of every rectangle the images provide.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/OvRecord.h"
#include "inventory.h"

namespace testsupport {

// Listens from construction to destruction (one recorder at a time).
class CallRecorder {
public:
    CallRecorder();
    ~CallRecorder();
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;

    const std::vector<OvRecord::Event>& Events() const { return events; }
    // Draw and DrawRotate calls only.
    std::vector<OvRecord::Event> Draws() const;
    // Music slots played and stopped, in call order.
    std::vector<int> Played() const;
    std::vector<int> Stopped() const;
    void Clear() { events.clear(); }

private:
    static void Listen(const OvRecord::Event& event, void* self);
    std::vector<OvRecord::Event> events;
};

// "Draw slot 17 src(0,276,32,40) dst(109,39,32,40) ffffffff", for messages.
std::string Describe(const OvRecord::Event& event);

class DrawInventory {
public:
    // texelShift 1: the rectangles marked shift= are read one texel further
    // right or lower, as the second build reads them; those marked shift=xy
    // both one texel lower and one texel further right and lower.
    explicit DrawInventory(const db::Inventory& inventory, int texelShift = 0);
    // From the inventory file; throws when it cannot be read or parsed.
    static DrawInventory Load(const std::string& path, int texelShift = 0);

    // The image and rectangle name ("main.png digit_plain#3") of a slot's
    // source rectangle, or empty text when the inventory lists none there.
    // A 1 x 1 source may be one of the image's named texels.
    std::string Name(int slot, const float source[4]) const;
    bool Lists(int slot, const float source[4]) const { return !Name(slot, source).empty(); }
    // Every draw among the events that the inventory does not list, as
    // Describe gives it; blends and music calls are skipped.
    std::vector<std::string> Unlisted(const std::vector<OvRecord::Event>& events) const;

private:
    struct Entry {
        float x, y, w, h;
        std::string name;
    };
    std::map<int, std::vector<Entry>> bySlot;
};

}  // namespace testsupport
