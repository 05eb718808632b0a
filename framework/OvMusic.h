#pragma once

// Placeholder until this module is built: start-up succeeds and does nothing.
namespace OvMusic {

bool Initialize();
void Finalize();


}  // namespace OvMusic
