#pragma once

// Placeholder until this module is built: start-up succeeds and does nothing.
namespace OvSprite {

bool Initialize();
void Finalize();
void SetBlendMode(int mode);

}  // namespace OvSprite
