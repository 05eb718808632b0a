#pragma once

// Placeholder until this module is built: start-up succeeds and does nothing.
namespace OvInput {

bool Initialize();
void Finalize();
void Update();

}  // namespace OvInput
