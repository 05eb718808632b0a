// D3DX fonts: each keeps its description and follows the device's lost and
// reset notifications. No text is drawn on this platform.
#include <new>

#include "platform/d3d8/internal.h"
#include "platform/d3dx8/d3dx8.h"
#include "platform/host/host.h"

namespace {

class SoftFont : public ID3DXFont {
public:
    ULONG refs = 1;
    LOGFONTA description{};
    bool lost = false;
};

// The base constructor is protected and D3DXCreateFontIndirect makes a SoftFont, which is what
// allows this unchecked downcast.
SoftFont* Soft(ID3DXFont* f) { return static_cast<SoftFont*>(f); }

}  // namespace

HRESULT D3DXCreateFontIndirect(IDirect3DDevice8* device, const LOGFONTA* description, ID3DXFont** font) {
    // Cleared before any check, so a caller that passed a pointer finds null there after every
    // failure.
    if (font) *font = nullptr;
    if (!device || !description || !font) return D3DERR_INVALIDCALL;
    if (host::Fault("D3DXCreateFontIndirect")) return E_OUTOFMEMORY;
    SoftFont* f = new (std::nothrow) SoftFont();
    if (!f) return E_OUTOFMEMORY;
    f->description = *description;
    // The caller's name may fill all 32 bytes without a terminator; the last byte is given up so
    // that later readers find an end.
    f->description.lfFaceName[LF_FACESIZE - 1] = 0;
    d3d8soft::JournalAdd("D3DXCreateFont");
    *font = f;
    return D3D_OK;
}

ULONG ID3DXFont::AddRef() { return ++Soft(this)->refs; }

ULONG ID3DXFont::Release() {
    SoftFont* f = Soft(this);
    if (f->refs == 0) return 0;
    ULONG left = --f->refs;
    if (left == 0) {
        d3d8soft::JournalAdd("Font.Release");
        // Deleted through the SoftFont pointer, since the destructor of ID3DXFont is protected and
        // not virtual.
        delete f;
    }
    return left;
}

HRESULT ID3DXFont::GetLogFont(LOGFONTA* description) {
    if (!description) return D3DERR_INVALIDCALL;
    *description = Soft(this)->description;
    return D3D_OK;
}

HRESULT ID3DXFont::OnLostDevice() {
    d3d8soft::JournalAdd("Font.OnLostDevice");
    Soft(this)->lost = true;
    return D3D_OK;
}

HRESULT ID3DXFont::OnResetDevice() {
    d3d8soft::JournalAdd("Font.OnResetDevice");
    Soft(this)->lost = false;
    return D3D_OK;
}
