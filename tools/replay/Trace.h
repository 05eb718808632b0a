// The runner's JSON Lines: the per-frame trace of the play state and the
// per-frame list of sprite calls.
#pragma once

#include <string>
#include <vector>

#include "framework/OvRecord.h"

namespace replay {

// The float's bits as 8 lowercase hex digits.
std::string FloatBits(float value);

// One trace object for the frame just played, from the game's state as it
// stands: the scene returned and the one the dispatcher ran (-1 for a
// loader step), the progress and stage-select state, the play state, the
// rhythm and result counters, the music slots played and stopped in the
// frame, and the moving objects' kinds and places.
std::string TraceLine(int frame, int scene, int dispatchScene, const std::vector<int>& sounds,
                      const std::vector<int>& stops);

// One object {"frame": n, "draws": [...]} with every sprite call of the
// frame (draws, turned draws and blend-mode changes) in call order.
std::string DrawsLine(int frame, const std::vector<OvRecord::Event>& calls);

}  // namespace replay
