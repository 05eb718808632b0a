#include "framework/OvSprite.h"

namespace OvSprite {

bool Initialize() { return true; }
void Finalize() {}
void SetBlendMode(int) {}

}  // namespace OvSprite
