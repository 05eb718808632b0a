// The keyboard's scan-code names (DIK_ESCAPE, DIK_RIGHT, ...) as key scripts
// write them.
#pragma once

#include <string>

namespace replay {

// The scan code of a DIK_ name, or -1 for a name that is none.
int DikCode(const std::string& name);

}  // namespace replay
