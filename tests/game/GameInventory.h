// The game's image inventory for the game tests, loaded once per texel shift,
// and the check that every draw recorded uses a rectangle it lists.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/draw_inventory.h"

namespace gametest {

// texelShift 1 reads the inventory as the second build reads its pictures.
inline const testsupport::DrawInventory& GameInventory(int texelShift = 0) {
    static const testsupport::DrawInventory plain = testsupport::DrawInventory::Load(OV_ASSETS_DIR "/inventory.txt", 0);
    static const testsupport::DrawInventory shifted =
        testsupport::DrawInventory::Load(OV_ASSETS_DIR "/inventory.txt", 1);
    return texelShift ? shifted : plain;
}

// Every draw among the events uses a rectangle that its image provides.
inline void ExpectListed(const std::vector<OvRecord::Event>& events, int texelShift = 0) {
    std::string text;
    for (const std::string& s : GameInventory(texelShift).Unlisted(events)) text += "\n  " + s;
    EXPECT_TRUE(text.empty()) << "texel shift " << texelShift << ", draws the inventory does not list:" << text;
}
inline void ExpectListed(const testsupport::CallRecorder& recorder, int texelShift = 0) {
    ExpectListed(recorder.Events(), texelShift);
}

}  // namespace gametest
