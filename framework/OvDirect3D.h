#pragma once

// Placeholder until this module is built: start-up succeeds and does nothing.
namespace OvDirect3D {

bool Initialize();
void Finalize();
void ChangeScreenMode();

}  // namespace OvDirect3D
