#include "framework/OvTexture.h"

namespace OvTexture {

bool Initialize() { return true; }
void Finalize() {}


}  // namespace OvTexture
