// D3DXCreateTextureFromFileInMemoryEx: a PNG file held in memory becomes a
// texture of the image's own size.
#include <new>

#include "platform/d3d8/internal.h"
#include "platform/d3dx8/d3dx8.h"

using d3d8soft::DecodedImage;
using d3d8soft::SoftTexture;

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD,
                                            DWORD, D3DCOLOR colourKey, D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                            IDirect3DTexture8** texture) {
    if (texture) *texture = nullptr;
    if (!device || !data || size == 0 || !texture) return D3DERR_INVALIDCALL;
    if (format != D3DFMT_UNKNOWN && format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8)
        return D3DERR_NOTAVAILABLE;
    if (usage != 0 || pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;

    DecodedImage img;
    if (!d3d8soft::DecodePng(data, size, &img)) return D3DXERR_INVALIDDATA;
    // No scaling exists here, so a requested side passes only if it leaves the choice open or
    // matches the image. For a 64 wide image, 0, D3DX_DEFAULT and 64 pass and 128 fails.
    auto sized = [](UINT asked, UINT actual) { return asked == D3DX_DEFAULT || asked == 0 || asked == actual; };
    if (!sized(width, img.width) || !sized(height, img.height)) return D3DERR_INVALIDCALL;

    // Made with size 0 by 0 so that the constructor allocates no texels; the decoded pixels are
    // swapped in below without a copy. Width, height and texels must change together, as
    // TexelCounts refuses a texture where they disagree.
    SoftTexture* t = new (std::nothrow) SoftTexture(0, 0, format == D3DFMT_X8R8G8B8 ? format : D3DFMT_A8R8G8B8, pool);
    if (!t) return E_OUTOFMEMORY;
    t->width = img.width;
    t->height = img.height;
    t->texels.swap(img.pixels);
    // The key is compared with the decoded alpha included, so it must run before the X8 step
    // changes alpha. In an X8R8G8B8 texture a keyed pixel first becomes 0 and then 0xFF000000,
    // opaque black.
    if (colourKey != 0)
        for (uint32_t& p : t->texels)
            if (p == colourKey) p = 0;
    if (t->format == D3DFMT_X8R8G8B8)
        for (uint32_t& p : t->texels) p |= 0xFF000000u;

    if (info) {
        info->Width = img.width;
        info->Height = img.height;
        info->Depth = 1;
        info->MipLevels = 1;
        info->Format = img.sourceFormat;
        info->ResourceType = D3DRTYPE_TEXTURE;
        info->ImageFileFormat = D3DXIFF_PNG;
    }
    // For an image without a palette the caller's array is left as it was.
    if (palette && img.hasPalette)
        for (int i = 0; i < 256; ++i) palette[i] = img.palette[i];
    d3d8soft::JournalAdd("D3DXCreateTexture " + std::to_string(img.width) + "x" + std::to_string(img.height));
    *texture = t;
    return D3D_OK;
}
