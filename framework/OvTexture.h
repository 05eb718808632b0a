#pragma once

// Placeholder until this module is built: start-up succeeds and does nothing.
namespace OvTexture {

bool Initialize();
void Finalize();


}  // namespace OvTexture
