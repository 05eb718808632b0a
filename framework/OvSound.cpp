#include "framework/OvSound.h"

namespace OvSound {

bool Initialize() { return true; }
void Finalize() {}


}  // namespace OvSound
