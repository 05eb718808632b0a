// Menu screens frame by frame on the headless host: the framework started
// with the built game's textures (so frames can be viewed and compared),
// keys and a pad scripted for the next frame, and one scene function run
// between the frame's begin and end. Use inside IN_FRESH_PROCESS, so that
// the screens' program-lifetime state starts from its start values.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/host/headless/headless.h"
#include "platform/host/headless/input.h"
#include "game/variant/TexelShift.h"
#include "tests/game/GameInventory.h"
#include "tests/game/GameTestUtil.h"
#include "tests/game/StageDrawHost.h"
#include "tests/support/draw_inventory.h"

namespace gametest {

// Each test in a scratch folder of its own, with the headless host put back
// before and after it.
class MenuScreenTest : public ScratchDir {
protected:
    void SetUp() override {
        ScratchDir::SetUp();
        headless::Reset();
    }
    void TearDown() override {
        headless::Reset();
        ScratchDir::TearDown();
    }
};

class MenuHost {
public:
    // With textures from the built data; pads must be attached before.
    bool Start(bool withTextures = true) { return host.Start(withTextures); }

    // Holds exactly these keys (DIK_ codes) from the next frame on.
    static void Hold(const std::vector<int>& keys) { headless::SetKeys(headless::Turn() + 1, keys); }
    // The pad reads this from the next frame on.
    static void HoldPad(int pad, const host::PadReading& reading) {
        headless::SetPad(pad, headless::Turn() + 1, reading);
    }

    // One frame of the scene; its result.
    int Frame(const std::function<int()>& scene) {
        host.BeginFrame();
        const int next = scene();
        host.EndFrame();
        return next;
    }
    // Frames with the keys held, then one frame with none: the press acts
    // in the first of them. The results of every frame.
    std::vector<int> Press(const std::vector<int>& keys, const std::function<int()>& scene) {
        Hold(keys);
        std::vector<int> results = {Frame(scene)};
        Hold({});
        results.push_back(Frame(scene));
        return results;
    }

    void Stop() { host.Stop(); }

private:
    StageDrawHost host;
};

// Every draw recorded uses a rectangle that its image provides, as this
// build reads its pictures.
inline void ExpectListedDraws(const testsupport::CallRecorder& recorder) { ExpectListed(recorder, TexelShift); }

}  // namespace gametest
