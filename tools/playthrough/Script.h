// The composed key script, in the replay runner's key-script format: a
// header that says how to replay it, a comment where each stage and closing
// screen starts, then one line per frame that holds something.
#pragma once

#include <string>

#include "tools/playthrough/Composer.h"

namespace playthrough {

// One key-script line: the frame and everything held in it.
std::string FrameLine(int frame, const replay::FrameInput& held);

std::string ScriptText(const Playthrough& played);

}  // namespace playthrough
