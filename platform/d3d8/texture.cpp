// Textures of the software device: one level of 32-bit texels in memory.
// They hold nothing of the device that made them, so releasing one is safe
// at any time, also after the device has been released.
#include "platform/d3d8/internal.h"

namespace d3d8soft {

SoftTexture::SoftTexture(UINT w, UINT h, D3DFORMAT f, D3DPOOL p)
    : width(w), height(h), format(f), pool(p), texels((size_t)w * h, 0u) {}

// Builds the two summary tables on demand and keeps them until LockRect clears countsValid. A
// false return means the tables can't be built for this size, and none may be read then. Both
// tables have one column more than the texture, so a span starting at x 0 needs no special case.
bool TexelCounts(const SoftTexture& t) {
    if (t.countsValid) return true;
    // Each row count packs two 16-bit halves, so a row must stay below 65536 texels or the low
    // half would carry into the high one. clearArea sums over the whole texture in 32 bits, which
    // bounds the texel total.
    if (t.width >= 65536 || t.texels.size() != (size_t)t.width * t.height ||
        t.texels.size() >= ((size_t)1 << 32))
        return false;
    const size_t w = (size_t)t.width, stride = w + 1;
    t.rowCounts.assign(stride * t.height, 0);
    t.clearArea.assign(stride * (t.height + 1), 0);
    for (size_t y = 0; y < t.height; ++y) {
        const uint32_t* row = t.texels.data() + y * w;
        uint32_t* counts = t.rowCounts.data() + y * stride;
        const uint32_t* above = t.clearArea.data() + y * stride;
        uint32_t* area = t.clearArea.data() + (y + 1) * stride;
        uint32_t clearInRow = 0;
        for (size_t x = 0; x < w; ++x) {
            uint32_t a = row[x] >> 24;
            // The low half counts texels of alpha 0, the high half those of alpha 255. For alphas
            // 0, 255, 128 the entries run 0, 1, 0x10001, 0x10001; subtracting the entries at two
            // columns gives both counts for the span between them.
            counts[x + 1] = counts[x] + (a == 0 ? 1u : 0u) + (a == 255 ? 0x10000u : 0u);
            clearInRow += a == 0 ? 1u : 0u;
            // The entry holds the alpha 0 texels in the rectangle from the top left corner down to
            // this row and column. Four corner entries thus give the count for any rectangle.
            area[x + 1] = above[x + 1] + clearInRow;
        }
    }
    t.countsValid = true;
    return true;
}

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
    t->countsValid = false;  // the texels may change
    t->rowCounts.clear();
    t->clearArea.clear();
    locked->Pitch = (int)(t->width * 4);
    // Pitch spans the whole texture row even for a partial rect, so the caller steps down by full
    // rows from this first texel.
    locked->pBits = t->texels.data() + y * t->width + x;
    return D3D_OK;
}

HRESULT IDirect3DTexture8::UnlockRect(UINT level) {
    SoftTexture* t = Soft(this);
    if (level != 0 || !t->locked) return D3DERR_INVALIDCALL;
    t->locked = false;
    return D3D_OK;
}
