// Numbered D3DX font slots. Fonts follow the device through its resets; the
// game creates font 0 and draws no text with it.
#pragma once

#include "platform/d3dx8/d3dx8.h"

namespace OvFont {

// Only before Initialize; a negative count is refused.
void SetSlotCount(int count);
unsigned GetSlotCount();
bool Initialize();
void Finalize();
// Empties the slot, then creates its font from the description, or from the
// default description (12 high, bold, Shift-JIS, "MS ゴシック") when it is null.
void Create(unsigned slot, const LOGFONTA* description);
void Release(int slot);
void OnLostDevice();
void OnResetDevice();
// The slot's font, or null (also for an out-of-range slot).
ID3DXFont* GetFont(int slot);

}  // namespace OvFont
