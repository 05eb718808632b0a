#include "framework/OvMath.h"

namespace OvMath {

bool Initialize() { return true; }
void Finalize() {}


}  // namespace OvMath
