#pragma once

// Placeholder until this module is built: start-up succeeds and does nothing.
namespace OvSound {

bool Initialize();
void Finalize();


}  // namespace OvSound
