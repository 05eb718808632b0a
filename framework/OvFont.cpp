#include "framework/OvFont.h"

namespace OvFont {

bool Initialize() { return true; }
void Finalize() {}


}  // namespace OvFont
