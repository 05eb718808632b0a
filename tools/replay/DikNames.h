// The keyboard's scan-code names (DIK_ESCAPE, DIK_RIGHT, ...) as key scripts
// write them.
#pragma once

#include <string>

namespace replay {

// The scan code of a DIK_ name, or -1 for a name that is none.
int DikCode(const std::string& name);
// The DIK_ name of a scan code, or "" for a code that has none.
std::string DikName(int code);

}  // namespace replay
