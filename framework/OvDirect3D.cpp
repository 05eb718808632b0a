#include "framework/OvDirect3D.h"

namespace OvDirect3D {

bool Initialize() { return true; }
void Finalize() {}
void ChangeScreenMode() {}

}  // namespace OvDirect3D
