#include "framework/OvMusic.h"

namespace OvMusic {

bool Initialize() { return true; }
void Finalize() {}


}  // namespace OvMusic
