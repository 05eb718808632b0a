#pragma once

// Placeholder until this module is built: start-up succeeds and does nothing.
namespace OvFont {

bool Initialize();
void Finalize();


}  // namespace OvFont
