#include "framework/OvInput.h"

namespace OvInput {

bool Initialize() { return true; }
void Finalize() {}
void Update() {}

}  // namespace OvInput
