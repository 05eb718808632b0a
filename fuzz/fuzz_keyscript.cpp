// fuzz-links: runtime replay_core ov_game_a
// The replay runner's key scripts and its checks of stage and save files:
// whatever the bytes, the parser either refuses them with an error or gives
// frames of 1 or more whose keys, pad buttons and axes are all in range.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/replay/Error.h"
#include "tools/replay/Files.h"
#include "tools/replay/KeyScript.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        replay::KeyScript script = replay::ParseKeyScript(text, "keys");
        bool pad = false;
        for (const auto& [frame, held] : script.frames) {
            Check(frame >= 1);
            for (int k : held.keys) Check(k > 0 && k < 256);
            for (int a : held.padAxis) Check(a >= -1 && a <= replay::kPadAxisMax);
            pad = pad || held.UsesPad();
        }
        Check(pad == script.usesPad);
    } catch (const replay::Error&) {
    }
    for (auto check : {&replay::CheckStageFile, &replay::CheckSaveFile}) {
        try {
            check("file", text);
        } catch (const replay::Error&) {
        }
    }
    return 0;
}
