// The font table. It lives from start-up to shut-down: Finalize releases the
// fonts (after the device, which they hold nothing of) and frees the table,
// so the module is not ready again and every later call does nothing; a new
// start-up makes the table again with the count set by then.
#include "framework/OvFont.h"

#include <cstring>
#include <new>

#include "framework/OvDirect3D.h"

namespace OvFont {

namespace {

unsigned slotCount = 32;
ID3DXFont** fonts = nullptr;
bool ready = false;

LOGFONTA DefaultDescription() {
    LOGFONTA d;
    std::memset(&d, 0, sizeof d);
    d.lfHeight = 12;
    d.lfWeight = FW_BOLD;
    d.lfCharSet = SHIFTJIS_CHARSET;
    std::strncpy(d.lfFaceName, "MS ゴシック", LF_FACESIZE - 1);
    return d;
}

}  // namespace

void SetSlotCount(int count) {
    if (ready || count < 0) return;
    slotCount = (unsigned)count;
}

unsigned GetSlotCount() { return slotCount; }

bool Initialize() {
    if (!fonts) {
        fonts = new (std::nothrow) ID3DXFont*[slotCount ? slotCount : 1]();
        if (!fonts) return false;
    }
    ready = true;
    return true;
}

void Finalize() {
    if (!ready) return;
    for (unsigned i = 0; i < slotCount; ++i) Release((int)i);
    delete[] fonts;
    fonts = nullptr;
    ready = false;
}

void Create(unsigned slot, const LOGFONTA* description) {
    if (!ready || slot >= slotCount) return;
    Release((int)slot);
    LOGFONTA fallback = DefaultDescription();
    if (FAILED(D3DXCreateFontIndirect(OvDirect3D::GetDevice(), description ? description : &fallback, &fonts[slot])))
        fonts[slot] = nullptr;
}

void Release(int slot) {
    if (!ready || slot < 0 || (unsigned)slot >= slotCount || !fonts[slot]) return;
    fonts[slot]->Release();
    fonts[slot] = nullptr;
}

void OnLostDevice() {
    if (!ready) return;
    for (unsigned i = 0; i < slotCount; ++i)
        if (fonts[i]) fonts[i]->OnLostDevice();
}

void OnResetDevice() {
    if (!ready) return;
    for (unsigned i = 0; i < slotCount; ++i)
        if (fonts[i]) fonts[i]->OnResetDevice();
}

ID3DXFont* GetFont(int slot) {
    if (!ready || slot < 0 || (unsigned)slot >= slotCount) return nullptr;
    return fonts[slot];
}

}  // namespace OvFont
