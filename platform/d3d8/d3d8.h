// The Direct3D 8 operations the framework calls, provided by this platform as
// a software device (platform/d3d8/). Only what is called is declared.
//
// The device draws pre-transformed triangles (D3DFVF_XYZRHW) into a 32-bit
// back buffer: pixel centres lie at integer coordinates, the top-left fill
// rule decides edge pixels, both windings are drawn unless culling is asked
// for, everything is clipped to the viewport, textures are point sampled, and
// all colour arithmetic is 8-bit and saturated. See raster.cpp for the
// exact rules. Present hands the back buffer to the host (a window, or the
// test host's capture).
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

// ---------------------------------------------------------------- basic types
typedef DWORD D3DCOLOR;
// Each channel is masked to 8 bits, so 256 wraps to 0 instead of saturating. D3DCOLOR_ARGB(0x80,
// 255, 0, 0) is 0x80FF0000.
#define D3DCOLOR_ARGB(a, r, g, b) \
    ((D3DCOLOR)((((a) & 0xFF) << 24) | (((r) & 0xFF) << 16) | (((g) & 0xFF) << 8) | ((b) & 0xFF)))
#define D3DCOLOR_XRGB(r, g, b) D3DCOLOR_ARGB(0xFF, r, g, b)

// The value to pass to Direct3DCreate8, which returns null for a version it does not provide.
#define D3D_SDK_VERSION 220
#define D3DADAPTER_DEFAULT 0

// ---------------------------------------------------------------- results
#define MAKE_D3DHRESULT(code) ((HRESULT)(0x88760000u | (uint32_t)(code)))
#define D3D_OK S_OK
#define D3DERR_WRONGTEXTUREFORMAT MAKE_D3DHRESULT(2072)
#define D3DERR_DRIVERINTERNALERROR MAKE_D3DHRESULT(2087)
#define D3DERR_NOTFOUND MAKE_D3DHRESULT(2150)
#define D3DERR_MOREDATA MAKE_D3DHRESULT(2151)
// 2152 is 0x868, so this is 0x88760868. The top bit is set in all the codes made this way, which
// is what makes FAILED true for them.
#define D3DERR_DEVICELOST MAKE_D3DHRESULT(2152)
#define D3DERR_DEVICENOTRESET MAKE_D3DHRESULT(2153)
#define D3DERR_NOTAVAILABLE MAKE_D3DHRESULT(2154)
#define D3DERR_OUTOFVIDEOMEMORY MAKE_D3DHRESULT(380)
#define D3DERR_INVALIDDEVICE MAKE_D3DHRESULT(2155)
#define D3DERR_INVALIDCALL MAKE_D3DHRESULT(2156)

// ---------------------------------------------------------------- enumerations
enum D3DFORMAT : uint32_t {
    // The numbers are those of the Direct3D 8 SDK and must not be renumbered; the gaps belong to
    // formats not declared here.
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    // Each texel is an index into a 256-entry palette, so its colour depends on the palette in
    // use.
    D3DFMT_P8 = 41,
    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_D16_LOCKABLE = 70,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D16 = 80,
    D3DFMT_D24X8 = 77,
};

enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3 };

// Single bits, combined with OR into the behaviourFlags of CreateDevice.
#define D3DCREATE_FPU_PRESERVE 0x00000002L
#define D3DCREATE_MULTITHREADED 0x00000004L
#define D3DCREATE_PUREDEVICE 0x00000010L
#define D3DCREATE_SOFTWARE_VERTEXPROCESSING 0x00000020L
#define D3DCREATE_HARDWARE_VERTEXPROCESSING 0x00000040L
#define D3DCREATE_MIXED_VERTEXPROCESSING 0x00000080L

enum D3DSWAPEFFECT : uint32_t {
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
    D3DSWAPEFFECT_COPY_VSYNC = 4,
};

enum D3DMULTISAMPLE_TYPE : uint32_t { D3DMULTISAMPLE_NONE = 0 };

// Under Direct3D 8 rules, resources in the default pool must be released before a device Reset,
// while managed and system-memory ones survive it.
enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_SCRATCH = 3 };

enum D3DRESOURCETYPE : uint32_t { D3DRTYPE_SURFACE = 1, D3DRTYPE_TEXTURE = 3 };

// Each state is set as a DWORD whatever its real type. Float states such as D3DRS_FOGSTART take
// the bit pattern of the float, so 1.0f is passed as 0x3F800000, not as 1.
enum D3DRENDERSTATETYPE : uint32_t {
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_FOGCOLOR = 34,
    D3DRS_FOGTABLEMODE = 35,
    D3DRS_FOGSTART = 36,
    D3DRS_FOGEND = 37,
    D3DRS_FOGDENSITY = 38,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    // The constant colour that a texture stage reads through D3DTA_TFACTOR.
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_COLORVERTEX = 141,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_DIFFUSEMATERIALSOURCE = 145,
    D3DRS_SPECULARMATERIALSOURCE = 146,
    D3DRS_POINTSIZE = 154,
    D3DRS_MULTISAMPLEANTIALIAS = 161,
    D3DRS_MULTISAMPLEMASK = 162,
    // A mask with bits 1, 2, 4 and 8 for red, green, blue and alpha; 0xF writes all four.
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_BLENDOP = 171,
};

enum D3DTEXTURESTAGESTATETYPE : uint32_t {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_ADDRESSU = 13,
    D3DTSS_ADDRESSV = 14,
    D3DTSS_BORDERCOLOR = 15,
    D3DTSS_MAGFILTER = 16,
    D3DTSS_MINFILTER = 17,
    D3DTSS_MIPFILTER = 18,
    D3DTSS_MAXANISOTROPY = 21,
    D3DTSS_ADDRESSW = 25,
    D3DTSS_COLORARG0 = 26,
    D3DTSS_ALPHAARG0 = 27,
    D3DTSS_RESULTARG = 28,
};

// Vertices in D3DFVF_XYZRHW format are already in screen space, so the view, projection and world
// matrices do not move them.
enum D3DTRANSFORMSTATETYPE : uint32_t {
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_TEXTURE0 = 16,
    D3DTS_WORLD = 256,
};

// Draw calls count primitives, not vertices. Two triangles take 6 vertices as a list but 4 as a
// strip or fan: 3n against n + 2.
enum D3DPRIMITIVETYPE : uint32_t {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

// Render-state values.
enum D3DZBUFFERTYPE : uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1, D3DZB_USEW = 2 };
enum D3DFILLMODE : uint32_t { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum D3DSHADEMODE : uint32_t { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2 };
// Names the winding that is thrown away, not the one that is kept.
enum D3DCULL : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
// The new value stands on the left: LESS passes a pixel whose depth is below the stored one, and
// the alpha test compares the pixel's alpha with D3DRS_ALPHAREF in the same way.
enum D3DCMPFUNC : uint32_t {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};
// The result is source x SRCBLEND + destination x DESTBLEND. With SRCALPHA and INVSRCALPHA, a
// source alpha of 128 mixes the two about half and half.
enum D3DBLEND : uint32_t {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_SRCALPHASAT = 11,
    D3DBLEND_BOTHSRCALPHA = 12,
    D3DBLEND_BOTHINVSRCALPHA = 13,
};
enum D3DBLENDOP : uint32_t { D3DBLENDOP_ADD = 1 };
enum D3DFOGMODE : uint32_t { D3DFOG_NONE = 0 };
enum D3DSTENCILOP : uint32_t { D3DSTENCILOP_KEEP = 1 };
enum D3DMATERIALCOLORSOURCE : uint32_t { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2 };

// Texture-stage values.
enum D3DTEXTUREOP : uint32_t {
    // Ends the chain: this stage and the ones after it have no effect.
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    // The product is doubled and then saturated, so 128 is the neutral value: 128 with 255 gives
    // 255, and larger values brighten.
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7,
};
// The low four bits choose the source; the two modifiers above them are added with OR.
// D3DTA_TEXTURE | D3DTA_COMPLEMENT, 0x12, is the inverted texture colour.
#define D3DTA_SELECTMASK 0x0000000F
#define D3DTA_DIFFUSE 0x00000000
// The result of the stage before; in stage 0, where there is none, it is the diffuse colour.
#define D3DTA_CURRENT 0x00000001
#define D3DTA_TEXTURE 0x00000002
#define D3DTA_TFACTOR 0x00000003
#define D3DTA_SPECULAR 0x00000004
#define D3DTA_COMPLEMENT 0x00000010
#define D3DTA_ALPHAREPLICATE 0x00000020

// For a coordinate of 1.25, wrap samples at 0.25, mirror at 0.75 and clamp at the edge, while
// border gives the border colour.
enum D3DTEXTUREADDRESS : uint32_t {
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
    D3DTADDRESS_BORDER = 4,
    D3DTADDRESS_MIRRORONCE = 5,
};
enum D3DTEXTUREFILTERTYPE : uint32_t { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2 };

// Clear flags.
#define D3DCLEAR_TARGET 0x00000001L
#define D3DCLEAR_ZBUFFER 0x00000002L
#define D3DCLEAR_STENCIL 0x00000004L

// Flexible vertex format bits.
#define D3DFVF_XYZ 0x002
#define D3DFVF_XYZRHW 0x004
// The position kinds are values in one field, not separate flags. Mask first and compare for
// equality, since other Direct3D position codes share the bit of D3DFVF_XYZRHW.
#define D3DFVF_POSITION_MASK 0x00E
#define D3DFVF_NORMAL 0x010
#define D3DFVF_PSIZE 0x020
#define D3DFVF_DIFFUSE 0x040
#define D3DFVF_SPECULAR 0x080
#define D3DFVF_TEXCOUNT_MASK 0xF00
// Shifts the masked field down to the number of texture coordinate sets. D3DFVF_XYZRHW |
// D3DFVF_DIFFUSE | D3DFVF_TEX1 is 0x144, which gives 1 set, and with two floats per set a vertex
// takes 16 + 4 + 8 = 28 bytes.
#define D3DFVF_TEXCOUNT_SHIFT 8
#define D3DFVF_TEX0 0x000
#define D3DFVF_TEX1 0x100

// ---------------------------------------------------------------- records
struct D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    // Has a meaning only when EnableAutoDepthStencil is set.
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT FullScreen_PresentationInterval;
};

struct D3DVIEWPORT8 {
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    float MinZ;
    float MaxZ;
};

// Direct3D multiplies row vectors from the left, so a translation sits in m[3][0] to m[3][2].
struct D3DMATRIX {
    float m[4][4];
};

// x2 and y2 lie just outside the rectangle, so its width is x2 - x1.
struct D3DRECT {
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
};

// Red comes first in memory, unlike a little-endian D3DCOLOR, where blue does; entries must be
// converted field by field, not copied as a DWORD.
struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    UINT Width;
    UINT Height;
};

struct D3DLOCKED_RECT {
    // Bytes from one row to the next, which need not equal the width times the texel size. Step
    // rows through a byte pointer: row y starts at pBits + y x Pitch.
    int Pitch;
    void* pBits;
};

// Left incomplete, as only a pointer to it is passed to Present.
struct RGNDATA;

// ---------------------------------------------------------------- interfaces
// Plain classes with reference counts. The objects are made only by this
// platform (Direct3DCreate8, CreateDevice, D3DX); their data lives in the
// implementation files.

class IDirect3DBaseTexture8 {
public:
    ULONG AddRef();
    ULONG Release();

protected:
    IDirect3DBaseTexture8() = default;
    // Protected and not virtual, so callers cannot delete an object through these classes; they
    // give up their reference with Release.
    ~IDirect3DBaseTexture8() = default;
};

class IDirect3DTexture8 : public IDirect3DBaseTexture8 {
public:
    DWORD GetLevelCount();
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
    // The texels, 32 bits each (0xAARRGGBB), rows top-down.
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    // Pairs with a successful LockRect on the same level; the pBits pointer must not be used after
    // it.
    HRESULT UnlockRect(UINT level);

protected:
    IDirect3DTexture8() = default;
    ~IDirect3DTexture8() = default;
};

class IDirect3DDevice8 {
public:
    ULONG AddRef();
    ULONG Release();

    // In the Direct3D 8 protocol, D3DERR_DEVICELOST means wait and ask again, and
    // D3DERR_DEVICENOTRESET means that Reset may now be called.
    HRESULT TestCooperativeLevel();
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters);
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const RGNDATA* dirtyRegion);

    HRESULT BeginScene();
    HRESULT EndScene();
    // With a count of 0 and null rects, the whole viewport is cleared. The flags choose which of
    // colour, z and stencil are used.
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil);

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value);
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix);
    HRESULT SetViewport(const D3DVIEWPORT8* viewport);
    HRESULT GetViewport(D3DVIEWPORT8* viewport);

    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture);
    // For fixed-function drawing the handle is a D3DFVF combination, which tells the device how to
    // read the vertices of DrawPrimitiveUP.
    HRESULT SetVertexShader(DWORD handle);
    // Reads straight from the caller's memory. The stride is the size of one vertex in bytes and
    // must agree with the vertex format set before the call.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride);

    HRESULT SetPaletteEntries(UINT paletteNumber, const PALETTEENTRY* entries);
    HRESULT GetPaletteEntries(UINT paletteNumber, PALETTEENTRY* entries);

protected:
    IDirect3DDevice8() = default;
    ~IDirect3DDevice8() = default;
};

class IDirect3D8 {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode);
    // The parameters are not const because Direct3D may write the values it settled on back into
    // them.
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device);

protected:
    IDirect3D8() = default;
    ~IDirect3D8() = default;
};

typedef IDirect3D8* LPDIRECT3D8;
typedef IDirect3DDevice8* LPDIRECT3DDEVICE8;
typedef IDirect3DTexture8* LPDIRECT3DTEXTURE8;

// The Direct3D object, or null when this SDK version is not the one provided.
IDirect3D8* Direct3DCreate8(UINT sdkVersion);
