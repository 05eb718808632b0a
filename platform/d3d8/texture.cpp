// Textures of the software device: one level of 32-bit texels in memory.
// They hold nothing of the device that made them, so releasing one is safe
// at any time, also after the device has been released.
#include "platform/d3d8/internal.h"

namespace d3d8soft {

SoftTexture::SoftTexture(UINT w, UINT h, D3DFORMAT f, D3DPOOL p)
    : width(w), height(h), format(f), pool(p), texels((size_t)w * h, 0u) {}

}  // namespace d3d8soft

using d3d8soft::Soft;
using d3d8soft::SoftTexture;

ULONG IDirect3DBaseTexture8::AddRef() { return ++Soft(this)->refs; }

ULONG IDirect3DBaseTexture8::Release() {
    SoftTexture* t = Soft(this);
    if (t->refs == 0) return 0;
    ULONG left = --t->refs;
    if (left == 0) delete t;
    return left;
}

DWORD IDirect3DTexture8::GetLevelCount() { return 1; }

HRESULT IDirect3DTexture8::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    SoftTexture* t = Soft(this);
    if (level != 0 || !desc) return D3DERR_INVALIDCALL;
    desc->Format = t->format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = 0;
    desc->Pool = t->pool;
    desc->Size = t->width * t->height * 4;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = t->width;
    desc->Height = t->height;
    return D3D_OK;
}

HRESULT IDirect3DTexture8::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
    SoftTexture* t = Soft(this);
    if (level != 0 || !locked || t->locked) return D3DERR_INVALIDCALL;
    size_t x = 0, y = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > (LONG)t->width || rect->bottom > (LONG)t->height ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        x = (size_t)rect->left;
        y = (size_t)rect->top;
    }
    t->locked = true;
    locked->Pitch = (int)(t->width * 4);
    locked->pBits = t->texels.data() + y * t->width + x;
    return D3D_OK;
}

HRESULT IDirect3DTexture8::UnlockRect(UINT level) {
    SoftTexture* t = Soft(this);
    if (level != 0 || !t->locked) return D3DERR_INVALIDCALL;
    t->locked = false;
    return D3D_OK;
}
