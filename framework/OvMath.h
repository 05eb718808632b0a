#pragma once

// Placeholder until this module is built: start-up succeeds and does nothing.
namespace OvMath {

bool Initialize();
void Finalize();


}  // namespace OvMath
