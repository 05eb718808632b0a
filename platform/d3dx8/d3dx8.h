// The D3DX 8 helpers the framework calls: a texture from an image file held
// in memory (PNG, decoded with libpng) and font objects. Only what is called
// is declared; the implementations are platform/d3dx8/*.cpp.
#pragma once

#include "platform/d3d8/d3d8.h"

#define D3DX_DEFAULT ((UINT)-1)

#define D3DX_FILTER_NONE 1
#define D3DX_FILTER_POINT 2
#define D3DX_FILTER_LINEAR 3
#define D3DX_FILTER_TRIANGLE 4
#define D3DX_FILTER_BOX 5

#define D3DXERR_INVALIDDATA MAKE_D3DHRESULT(2905)

enum D3DXIMAGE_FILEFORMAT : uint32_t {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
};

// What the source image was, as the file described it.
struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

// Makes a texture of the image file in data[0..size). The texture has the
// image's own size (width and height must be D3DX_DEFAULT, 0 or that size),
// one level, and the format D3DFMT_A8R8G8B8 (or X8R8G8B8, alpha then 255).
// A non-zero colour key turns every pixel whose 0xAARRGGBB value equals it
// into transparent black. The filters do nothing, as nothing is scaled. For a
// palette image, palette receives its 256 entries (the flags byte holds the
// entry's alpha). Damaged or unreadable data gives D3DXERR_INVALIDDATA and no
// texture.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colourKey,
                                            D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                            IDirect3DTexture8** texture);

// ---------------------------------------------------------------- fonts
#define LF_FACESIZE 32
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SHIFTJIS_CHARSET 128
#define FW_NORMAL 400
#define FW_BOLD 700

struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};

// A font keeps its description and follows the device through resets; this
// platform draws no text with it. It holds nothing of the device, so it can
// be released after the device is gone.
class ID3DXFont {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT GetLogFont(LOGFONTA* description);
    HRESULT OnLostDevice();
    HRESULT OnResetDevice();

protected:
    ID3DXFont() = default;
    ~ID3DXFont() = default;
};

typedef ID3DXFont* LPD3DXFONT;

HRESULT D3DXCreateFontIndirect(IDirect3DDevice8* device, const LOGFONTA* description, ID3DXFont** font);
