// The Direct3D object and the software device: creation, the render and
// texture-stage states with Direct3D 8's defaults, scenes, clears, draws,
// presentation, and the lost-device cycle.
//
// Lost devices: a full-screen device is lost when the display is taken from
// it (its application stops being the active one, or the test host says so)
// and stays lost until it is reset. While lost, Present answers D3DERR_DEVICELOST and draws
// and clears do nothing; TestCooperativeLevel answers D3DERR_DEVICELOST while
// the display is still away and D3DERR_DEVICENOTRESET once it is back. Reset
// then rebuilds the device: the back buffer of the new size, every state at
// its default, no texture bound, the viewport over the whole back buffer. A
// failed Reset leaves the device lost, waiting for another Reset. Textures and
// fonts live outside the device and are untouched by all of this.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>

#include "platform/d3d8/internal.h"
#include "platform/host/host.h"
#include "platform/host/video.h"
#include "platform/win32/internal.h"

namespace d3d8soft {

namespace {

// NOTE tests this before it builds a line, and Note tests it again because JournalAdd reaches Note
// without going through the macro.
bool g_journalOn = false;
// The list is a function-local static, so it is built on first use, whatever the order in which
// static objects start up. Callers get the list itself, not a copy.
std::vector<std::string>& JournalStore() {
    static std::vector<std::string> lines;
    return lines;
}

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", v);
    return buf;
}

void Note(const std::string& line) {
    if (g_journalOn) JournalStore().push_back(line);
}

// The line is only built while the journal records.
#define NOTE(line)                   \
    do {                             \
        if (g_journalOn) Note(line); \
    } while (0)

// Float-valued render states live in the same DWORD array as the rest, so they are kept as raw
// bits: 1.0f becomes 0x3F800000. The memcpy avoids reading a float through an integer pointer.
uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

D3DMATRIX Identity() {
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// Accepts view, projection, eight texture matrices and 256 world matrices. SetTransform checks
// this before it stores, so the device's map can never grow past 266 entries.
bool ValidTransform(uint32_t t) {
    return t == D3DTS_VIEW || t == D3DTS_PROJECTION || (t >= D3DTS_TEXTURE0 && t < D3DTS_TEXTURE0 + 8) ||
           (t >= D3DTS_WORLD && t < D3DTS_WORLD + 256);
}

// These size the state arrays and are also the limits the setters and getters test, so an array
// and its check change together.
constexpr int kStages = 8;
constexpr int kStageStates = 32;
constexpr int kRenderStates = 256;

struct DepthFormat {
    bool ok;
    uint32_t max;
};

// max is the largest integer the depth bits can hold, for instance 15 bits give 0x7FFF. It is the
// value that depth 1.0 maps to. A format not listed comes back with ok false, which Resolve turns
// into D3DERR_INVALIDCALL.
DepthFormat DepthFormatOf(D3DFORMAT f) {
    switch (f) {
        case D3DFMT_D16:
        case D3DFMT_D16_LOCKABLE: return {true, 0xFFFFu};
        case D3DFMT_D15S1: return {true, 0x7FFFu};
        case D3DFMT_D24S8:
        case D3DFMT_D24X8: return {true, 0xFFFFFFu};
        case D3DFMT_D32: return {true, 0xFFFFFFFFu};
        default: return {false, 0};
    }
}

bool HasStencil(D3DFORMAT f) { return f == D3DFMT_D24S8 || f == D3DFMT_D15S1; }

// The back buffer a set of present parameters asks for.
struct Resolved {
    int width = 0, height = 0;
    D3DFORMAT format = D3DFMT_X8R8G8B8;
    bool depth = false;
    uint32_t depthMax = 0;
};

// Checks the parameters and works out the real size, format and depth range without touching the
// device or the display. CreateDevice and Reset both call it before they change anything. On
// failure r may be partly filled, so the result must be tested before r is used.
HRESULT Resolve(const D3DPRESENT_PARAMETERS& pp, HWND focus, Resolved* r) {
    if (pp.BackBufferCount > 3) return D3DERR_INVALIDCALL;
    if (pp.MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_NOTAVAILABLE;
    if (pp.SwapEffect < D3DSWAPEFFECT_DISCARD || pp.SwapEffect > D3DSWAPEFFECT_COPY_VSYNC) return D3DERR_INVALIDCALL;
    HWND window = pp.hDeviceWindow ? pp.hDeviceWindow : focus;
    if (!IsWindow(window)) return D3DERR_INVALIDCALL;
    UINT w = pp.BackBufferWidth, h = pp.BackBufferHeight;
    if (pp.Windowed) {
        // A zero size is the client area of the device window.
        int cx, cy, cw, ch;
        if (!platform::ClientRectOnScreen(window, &cx, &cy, &cw, &ch)) return D3DERR_INVALIDCALL;
        // Width and height are filled in separately: a request for 0 by 480 in an 800 by 600
        // client area gives 800 by 480.
        if (w == 0) w = (UINT)cw;
        if (h == 0) h = (UINT)ch;
        if (pp.BackBufferFormat != D3DFMT_UNKNOWN && pp.BackBufferFormat != D3DFMT_X8R8G8B8 &&
            pp.BackBufferFormat != D3DFMT_A8R8G8B8)
            return D3DERR_NOTAVAILABLE;
        r->format = pp.BackBufferFormat == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8 : pp.BackBufferFormat;
    } else {
        // Full-screen parameters must name a format; D3DFMT_UNKNOWN is refused here, while a
        // windowed device takes X8R8G8B8 for it. The format is only recorded: Build stores 32 bits
        // per pixel for each of them.
        switch (pp.BackBufferFormat) {
            case D3DFMT_X8R8G8B8:
            case D3DFMT_A8R8G8B8:
            case D3DFMT_R5G6B5:
            case D3DFMT_X1R5G5B5:
                break;
            default:
                return D3DERR_NOTAVAILABLE;
        }
        r->format = pp.BackBufferFormat;
    }
    // Catches a full-screen size left at zero as well as an empty client area. The upper limit
    // also keeps the casts to int below in range.
    if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide) return D3DERR_INVALIDCALL;
    r->width = (int)w;
    r->height = (int)h;
    if (pp.EnableAutoDepthStencil) {
        DepthFormat d = DepthFormatOf(pp.AutoDepthStencilFormat);
        if (!d.ok) return D3DERR_INVALIDCALL;
        r->depth = true;
        r->depthMax = d.max;
    }
    return D3D_OK;
}

}  // namespace

bool JournalOn() { return g_journalOn; }
// Switching the journal off keeps the lines already recorded; they go when the list itself is
// cleared.
void SetJournal(bool on) { g_journalOn = on; }
void JournalAdd(const std::string& line) { Note(line); }
std::vector<std::string>& Journal() { return JournalStore(); }

// Gives the short name used in journal lines. A null result is not an error: StateText then writes
// the state's number instead.
const char* RenderStateName(DWORD s) {
    switch (s) {
        case D3DRS_ZENABLE: return "ZENABLE";
        case D3DRS_SHADEMODE: return "SHADEMODE";
        case D3DRS_ZWRITEENABLE: return "ZWRITEENABLE";
        case D3DRS_ALPHATESTENABLE: return "ALPHATESTENABLE";
        case D3DRS_SRCBLEND: return "SRCBLEND";
        case D3DRS_DESTBLEND: return "DESTBLEND";
        case D3DRS_CULLMODE: return "CULLMODE";
        case D3DRS_ZFUNC: return "ZFUNC";
        case D3DRS_ALPHAREF: return "ALPHAREF";
        case D3DRS_ALPHAFUNC: return "ALPHAFUNC";
        case D3DRS_ALPHABLENDENABLE: return "ALPHABLENDENABLE";
        case D3DRS_TEXTUREFACTOR: return "TEXTUREFACTOR";
        case D3DRS_LIGHTING: return "LIGHTING";
        default: return nullptr;
    }
}

const char* StageStateName(DWORD s) {
    switch (s) {
        case D3DTSS_COLOROP: return "COLOROP";
        case D3DTSS_COLORARG1: return "COLORARG1";
        case D3DTSS_COLORARG2: return "COLORARG2";
        case D3DTSS_ALPHAOP: return "ALPHAOP";
        case D3DTSS_ALPHAARG1: return "ALPHAARG1";
        case D3DTSS_ALPHAARG2: return "ALPHAARG2";
        case D3DTSS_ADDRESSU: return "ADDRESSU";
        case D3DTSS_ADDRESSV: return "ADDRESSV";
        case D3DTSS_MAGFILTER: return "MAGFILTER";
        case D3DTSS_MINFILTER: return "MINFILTER";
        default: return nullptr;
    }
}

namespace {

std::string StateText(const char* name, DWORD state) { return name ? std::string(name) : std::to_string(state); }

// The methods of IDirect3DDevice8 are defined further down on the interface itself and reach this
// data through Dev, which casts without a check. Every IDirect3DDevice8 they are called on must
// therefore really be a SoftDevice.
class SoftDevice : public IDirect3DDevice8 {
public:
    // The first reference belongs to the caller of CreateDevice.
    ULONG refs = 1;
    HWND focus = nullptr;
    D3DDEVTYPE type = D3DDEVTYPE_HAL;
    DWORD behaviour = 0;
    // The parameters as Build accepted them, with sizes, format and buffer count filled in, not as
    // the application first wrote them.
    D3DPRESENT_PARAMETERS params{};
    std::vector<uint32_t> colour;
    std::vector<uint32_t> depth;
    // Holds raw pointers into colour and depth, so it must be set again whenever those vectors are
    // replaced. Build does both together.
    Target target;
    // Render and stage states get their proper defaults from DefaultStates, which runs inside
    // Build. CreateDevice hands the device out only after Build has succeeded.
    DWORD rs[kRenderStates];
    DWORD ts[kStages][kStageStates];
    // Holds just the matrices that were set; GetTransform answers identity for one that is absent.
    std::map<uint32_t, D3DMATRIX> transforms;
    D3DVIEWPORT8 viewport{};
    // Each non-null entry owns one reference, taken in SetTexture and given back there or in
    // UnbindTextures.
    SoftTexture* textures[kStages] = {};
    DWORD vertexShader = 0;
    // DefaultStates does not clear the palettes, so they survive a Reset.
    std::map<UINT, std::array<PALETTEENTRY, 256>> palettes;
    bool inScene = false;
    // Once set, this stays set until Build succeeds. CheckLoss can raise it but never lowers it,
    // even when the display is back.
    bool lost = false;
    bool lossOngoing = false;
    unsigned deactivations = 0;  // the application's count when last rebuilt
    Scratch scratch;

    bool FullScreen() const { return !params.Windowed; }

    // Looks at the display: a loss since the last look makes the device
    // lost; lossOngoing says whether a reset must still wait. A full-screen
    // device loses the display whenever its application stops being the
    // active one, even while no frame runs to notice it.
    void CheckLoss(bool atPresent) {
        bool fs = FullScreen();
        host::VideoLoss loss = host::VideoCheckLoss(fs);
        bool away = fs && !platform::AppActive();
        // Comparing counts catches a switch away and back between two looks. If the count was 3 at
        // the last Build and is 4 now, the device is lost although the application is active
        // again, and TestCooperativeLevel goes straight to D3DERR_DEVICENOTRESET.
        bool wasAway = fs && platform::Deactivations() != deactivations;
        // Because of the order of the tests, the Present.lost fault is asked about only from
        // Present and only while nothing else has made the device lost.
        if (!lost && (loss.happened || away || wasAway || (atPresent && host::Fault("Present.lost")))) lost = true;
        // Refreshed at every look, also for a device already lost, so an application that polls
        // sees the display return.
        lossOngoing = loss.ongoing || away;
    }

    void UnbindTextures() {
        for (SoftTexture*& t : textures) {
            if (t) t->Release();
            t = nullptr;
        }
    }

    // Reads params and target, so Build must set both first: they decide whether depth testing
    // starts on and how large the viewport is. It also drops the bound textures, which releases
    // their references.
    void DefaultStates() {
        std::fill(rs, rs + kRenderStates, 0u);
        rs[D3DRS_ZENABLE] = params.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
        rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
        rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
        rs[D3DRS_ZWRITEENABLE] = TRUE;
        rs[D3DRS_LASTPIXEL] = TRUE;
        rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
        rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
        rs[D3DRS_CULLMODE] = D3DCULL_CCW;
        rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
        rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
        rs[D3DRS_FOGEND] = FloatBits(1.0f);
        rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
        rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
        rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
        rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
        rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
        rs[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
        rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
        rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
        rs[D3DRS_CLIPPING] = TRUE;
        rs[D3DRS_LIGHTING] = TRUE;
        rs[D3DRS_COLORVERTEX] = TRUE;
        rs[D3DRS_LOCALVIEWER] = TRUE;
        rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
        rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
        rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
        rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
        rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
        rs[D3DRS_COLORWRITEENABLE] = 0x0F;
        rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
        for (int s = 0; s < kStages; ++s) {
            DWORD* t = ts[s];
            std::fill(t, t + kStageStates, 0u);
            // Stage 0 starts by multiplying the texture with the current colour, and the later
            // stages start disabled. For alpha, stage 0 takes the texture's alpha alone.
            t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
            t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
            t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
            t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
            t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
            t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
            // Each stage starts with the coordinate set of its own number, so stage 3 reads set 3.
            t[D3DTSS_TEXCOORDINDEX] = (DWORD)s;
            t[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
            t[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
            t[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
            t[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
            t[D3DTSS_MINFILTER] = D3DTEXF_POINT;
            t[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
            t[D3DTSS_MAXANISOTROPY] = 1;
            t[D3DTSS_COLORARG0] = D3DTA_CURRENT;
            t[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
            t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        }
        transforms.clear();
        UnbindTextures();
        vertexShader = 0;
        viewport = D3DVIEWPORT8{0, 0, (DWORD)target.width, (DWORD)target.height, 0.0f, 1.0f};
    }

    // A new back buffer (and depth buffer) for resolved parameters; the old
    // ones stay when memory runs out.
    HRESULT Build(const D3DPRESENT_PARAMETERS& pp, const Resolved& r) {
        // Both buffers are allocated aside and swapped in only once both exist. If the second
        // allocation fails, the device still has its old buffers, parameters and states.
        std::vector<uint32_t> c, d;
        try {
            // The colour starts as opaque black and the depth at its farthest value. The depth
            // must match depthUniform and depthValue set below, which claim that every pixel holds
            // depthMax.
            c.assign((size_t)r.width * (size_t)r.height, 0xFF000000u);
            if (r.depth) d.assign((size_t)r.width * (size_t)r.height, r.depthMax);
        } catch (const std::bad_alloc&) {
            return D3DERR_OUTOFVIDEOMEMORY;
        }
        // After the swap c and d hold the old buffers and free them on return. The pointers in
        // target must be taken after this point, or they would refer to that freed memory.
        colour.swap(c);
        depth.swap(d);
        params = pp;
        target = Target{};
        target.colour = colour.data();
        target.width = r.width;
        target.height = r.height;
        target.depth = r.depth ? depth.data() : nullptr;
        target.depthMax = r.depthMax;
        target.depthUniform = true;
        target.depthValue = r.depthMax;
        inScene = false;
        lost = false;
        lossOngoing = false;
        // Takes the present count as the new baseline. Without it the deactivation that caused the
        // loss would make the next CheckLoss lose the device again.
        deactivations = platform::Deactivations();
        DefaultStates();
        return D3D_OK;
    }

    // Runs when Release drops the last reference. The textures give up their references while the
    // array still exists, and nothing may touch the device after the delete.
    void Destroy() {
        NOTE("Device.Release");
        UnbindTextures();
        host::VideoRelease();
        delete this;
    }
};

SoftDevice* Dev(IDirect3DDevice8* d) { return static_cast<SoftDevice*>(d); }

class SoftDirect3D : public IDirect3D8 {
public:
    ULONG refs = 1;
};

SoftDirect3D* D3D(IDirect3D8* d) { return static_cast<SoftDirect3D*>(d); }

// The fault-injection site of a creation attempt: the framework tries these
// five combinations in this order.
const char* AttemptSite(D3DDEVTYPE type, DWORD flags) {
    // Keeps just the vertex-processing and pure-device bits, so other creation flags do not change
    // the site. A HAL device with hardware processing, the pure flag and D3DCREATE_MULTITHREADED
    // still maps to CreateDevice.1.
    DWORD vp = flags & (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING |
                        D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE);
    if (type == D3DDEVTYPE_HAL) {
        if (vp == (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE)) return "CreateDevice.1";
        if (vp == D3DCREATE_HARDWARE_VERTEXPROCESSING) return "CreateDevice.2";
        if (vp == D3DCREATE_MIXED_VERTEXPROCESSING) return "CreateDevice.3";
        if (vp == D3DCREATE_SOFTWARE_VERTEXPROCESSING) return "CreateDevice.4";
    } else if (type == D3DDEVTYPE_REF && vp == D3DCREATE_SOFTWARE_VERTEXPROCESSING) {
        return "CreateDevice.5";
    }
    // Every other combination shares the plain name, which AttemptNumber reports as 0.
    return "CreateDevice";
}

// The plain name has 12 characters, so index 12 is either the dot or the closing zero and the read
// stays within the string. "CreateDevice.3" gives 3. Only one digit is read, so a tenth numbered
// site would need a change here.
int AttemptNumber(const char* site) { return site[12] == '.' ? site[13] - '0' : 0; }

}  // namespace

// Finds the largest centred rectangle with the picture's proportions that fits the output. If any
// size is zero or negative, it returns the picture's own size at the origin, which also avoids
// dividing by zero.
ScreenRect Letterbox(int outW, int outH, int width, int height) {
    if (outW <= 0 || outH <= 0 || width <= 0 || height <= 0) return ScreenRect{0, 0, width, height};
    ScreenRect r{0, 0, outW, outH};
    // Compares proportions by cross-multiplying in 64 bits, without rounding. For 640 by 480 on
    // 1920 by 1080, 921600 is greater than 691200, so the height fills the output, the width
    // becomes 1440 and x becomes 240. On 1280 by 1024 the width fills it, the height becomes 960
    // and y becomes 32.
    if ((int64_t)outW * height <= (int64_t)outH * width)
        r.height = (int)((int64_t)outW * height / width);
    else
        r.width = (int)((int64_t)outH * width / height);
    r.x = (outW - r.width) / 2;
    r.y = (outH - r.height) / 2;
    return r;
}

// Puts the process-wide switches and counters back so that one test does not affect the next.
// Existing devices are left alone.
void ResetForTests() {
    g_journalOn = false;
    JournalStore().clear();
    SetQuadFastPath(true);
    SetDeferredFills(true);
    SetPixels(true);
    Counts() = RasterCounts{};
}

}  // namespace d3d8soft

using namespace d3d8soft;

// ---------------------------------------------------------------- Direct3D object
IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
    // Null is the sole sign of failure here: a wrong version, an injected fault and lack of memory
    // all look the same to the caller.
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    if (host::Fault("Direct3DCreate8")) return nullptr;
    return new (std::nothrow) SoftDirect3D();
}

ULONG IDirect3D8::AddRef() { return ++D3D(this)->refs; }

// A device keeps no reference to this object, so the application may release it while the device
// lives on.
ULONG IDirect3D8::Release() {
    SoftDirect3D* d = D3D(this);
    if (d->refs == 0) return 0;
    ULONG left = --d->refs;
    if (left == 0) delete d;
    return left;
}

HRESULT IDirect3D8::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    if (adapter != D3DADAPTER_DEFAULT || !mode) return D3DERR_INVALIDCALL;
    if (host::Fault("GetAdapterDisplayMode")) return D3DERR_NOTAVAILABLE;
    host::DisplayMode desk = host::Desktop();
    mode->Width = (UINT)desk.width;
    mode->Height = (UINT)desk.height;
    // The size comes from the host's desktop; the rate and format are fixed answers.
    mode->RefreshRate = 60;
    mode->Format = D3DFMT_X8R8G8B8;
    return D3D_OK;
}

HRESULT IDirect3D8::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD flags,
                                 D3DPRESENT_PARAMETERS* pp, IDirect3DDevice8** device) {
    if (!device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    // Worked out before the arguments are checked, so refused attempts also appear in the journal
    // under their number.
    const char* site = AttemptSite(type, flags);
    NOTE("CreateDevice " + std::to_string(AttemptNumber(site)));
    if (adapter != D3DADAPTER_DEFAULT || !pp) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF) return D3DERR_INVALIDCALL;
    if (!IsWindow(focusWindow)) return D3DERR_INVALIDCALL;
    // Asked after the argument checks, so a malformed call fails for its own reason and does not
    // reach the fault site.
    if (host::Fault(site)) return D3DERR_NOTAVAILABLE;
    Resolved r;
    HRESULT hr = Resolve(*pp, focusWindow, &r);
    if (FAILED(hr)) return hr;
    if (!host::VideoSetMode(!pp->Windowed, r.width, r.height)) return D3DERR_NOTAVAILABLE;
    SoftDevice* d = new (std::nothrow) SoftDevice();
    if (!d) return D3DERR_OUTOFVIDEOMEMORY;
    d->focus = focusWindow;
    d->type = type;
    d->behaviour = flags;
    // Works on a copy, so the caller's parameters change only on success. They then describe what
    // was really built: a windowed request of 0 by 0, unknown format and no back buffers in an 800
    // by 600 window returns 800 by 600, X8R8G8B8 and one back buffer.
    D3DPRESENT_PARAMETERS chosen = *pp;
    chosen.BackBufferWidth = (UINT)r.width;
    chosen.BackBufferHeight = (UINT)r.height;
    chosen.BackBufferFormat = r.format;
    if (chosen.BackBufferCount == 0) chosen.BackBufferCount = 1;
    hr = d->Build(chosen, r);
    if (FAILED(hr)) {
        delete d;
        return hr;
    }
    *pp = chosen;
    *device = d;
    return D3D_OK;
}

// ---------------------------------------------------------------- device
ULONG IDirect3DDevice8::AddRef() { return ++Dev(this)->refs; }

// Destroy deletes the device, so the count to return is held in a local and d must not be used
// after that call.
ULONG IDirect3DDevice8::Release() {
    SoftDevice* d = Dev(this);
    if (d->refs == 0) return 0;
    ULONG left = --d->refs;
    if (left == 0) d->Destroy();
    return left;
}

HRESULT IDirect3DDevice8::TestCooperativeLevel() {
    SoftDevice* d = Dev(this);
    NOTE("TestCooperativeLevel");
    // The look comes first because the loss may not have been noticed yet: lost changes only when
    // something calls CheckLoss, Reset or Build.
    d->CheckLoss(false);
    if (!d->lost) return D3D_OK;
    return d->lossOngoing ? D3DERR_DEVICELOST : D3DERR_DEVICENOTRESET;
}

// A null pointer, or a display that is still away, returns early without rebuilding anything. Any
// later failure marks the device lost, even if it was working before the call.
HRESULT IDirect3DDevice8::Reset(D3DPRESENT_PARAMETERS* pp) {
    SoftDevice* d = Dev(this);
    NOTE("Reset");
    if (!pp) return D3DERR_INVALIDCALL;
    d->CheckLoss(false);
    if (d->lost && d->lossOngoing) return D3DERR_DEVICELOST;
    Resolved r;
    HRESULT hr = Resolve(*pp, d->focus, &r);
    if (SUCCEEDED(hr) && host::Fault("Reset")) hr = D3DERR_NOTAVAILABLE;
    if (SUCCEEDED(hr) && !host::VideoSetMode(!pp->Windowed, r.width, r.height)) hr = D3DERR_NOTAVAILABLE;
    // This copy may hold zeros when Resolve failed, but it reaches Build and the caller only on
    // success.
    D3DPRESENT_PARAMETERS chosen = *pp;
    chosen.BackBufferWidth = (UINT)r.width;
    chosen.BackBufferHeight = (UINT)r.height;
    chosen.BackBufferFormat = r.format;
    if (chosen.BackBufferCount == 0) chosen.BackBufferCount = 1;
    if (SUCCEEDED(hr)) hr = d->Build(chosen, r);
    if (FAILED(hr)) {
        // The old buffers are still in place, because Build replaces them only when it succeeds.
        // The lost flag keeps draws and clears away from them until another Reset works.
        d->lost = true;
        d->inScene = false;
        return hr;
    }
    *pp = chosen;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::Present(const RECT*, const RECT*, HWND, const RGNDATA*) {
    SoftDevice* d = Dev(this);
    NOTE("Present");
    d->CheckLoss(true);
    if (d->lost) return D3DERR_DEVICELOST;
    if (host::Fault("Present")) return D3DERR_DRIVERINTERNALERROR;
    // Clears may have left rows waiting for their colour. They must be written into the buffer
    // before the host reads it, or it would show old pixels.
    FlushTarget(d->target);
    host::VideoPresent(d->colour.data(), d->target.width, d->target.height, d->FullScreen());
    return D3D_OK;
}

// The lost flag is not tested, so an application can run its whole frame on a lost device and
// learn of the loss from Present. A failed call leaves the scene closed.
HRESULT IDirect3DDevice8::BeginScene() {
    SoftDevice* d = Dev(this);
    NOTE("BeginScene");
    if (d->inScene) return D3DERR_INVALIDCALL;
    if (host::Fault("BeginScene")) return D3DERR_INVALIDCALL;
    d->inScene = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::EndScene() {
    SoftDevice* d = Dev(this);
    NOTE("EndScene");
    if (!d->inScene) return D3DERR_INVALIDCALL;
    d->inScene = false;
    return D3D_OK;
}

// The arguments are checked before the lost flag, so a wrong call fails the same way on a lost
// device. A valid call then reports success without writing anything if the device is lost or
// pixels are switched off.
HRESULT IDirect3DDevice8::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR c, float z, DWORD) {
    SoftDevice* d = Dev(this);
    NOTE("Clear " + Hex(flags) + " " + Hex(c));
    if (count > 0 && !rects) return D3DERR_INVALIDCALL;
    if (flags & ~(DWORD)(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) return D3DERR_INVALIDCALL;
    Target& tg = d->target;
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !tg.depth) return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_STENCIL) && !HasStencil(d->params.AutoDepthStencilFormat)) return D3DERR_INVALIDCALL;
    if (d->lost || !Pixels()) return D3D_OK;
    const D3DVIEWPORT8& vp = d->viewport;
    // The edges are 64-bit so that sums and comparisons with signed rectangle corners cannot wrap.
    int64_t vx0 = vp.X, vy0 = vp.Y, vx1 = (int64_t)vp.X + vp.Width, vy1 = (int64_t)vp.Y + vp.Height;
    // Alpha is forced to opaque whatever the caller passes: 0x00123456 is stored as 0xFF123456.
    uint32_t pixel = c | 0xFF000000u;
    uint32_t zq = 0;
    if (flags & D3DCLEAR_ZBUFFER) {
        double zz = std::clamp((double)z, 0.0, 1.0);
        // A NaN passes through the clamp unchanged, since its comparisons are false. It is
        // replaced here by the far value, because converting a NaN to an integer is undefined.
        if (!(z == z)) zz = 1.0;
        // Rounds to the nearest depth step. With a 16-bit range, 0.5 gives 32768 and 1.0 gives
        // 65535.
        zq = (uint32_t)std::min<double>((double)tg.depthMax, std::floor(zz * tg.depthMax + 0.5));
    }
    // Clips one rectangle to the viewport; right and bottom edges are exclusive. With a full 640
    // by 480 viewport, (-10, 5, 20, 10) fills 20 pixels in each of 5 rows. An inverted rectangle,
    // or one wholly outside, does nothing.
    auto fill = [&](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        x0 = std::max(x0, vx0);
        y0 = std::max(y0, vy0);
        x1 = std::min(x1, vx1);
        y1 = std::min(y1, vy1);
        if (x0 >= x1 || y0 >= y1) return;
        // Means the whole buffer, not the whole viewport. Only then may one value stand for every
        // depth pixel.
        bool whole = x0 == 0 && y0 == 0 && x1 == tg.width && y1 == tg.height;
        if (flags & D3DCLEAR_TARGET) {
            // Whole rows only wait for their colour; others are written.
            if (DeferredFills() && x0 == 0 && x1 == tg.width) {
                FillRows(tg, (int)y0, (int)y1, pixel);
            } else {
                for (int64_t y = y0; y < y1; ++y) {
                    // A colour still waiting for this row must land before part of the row is
                    // overwritten; flushed later, it would cover the new pixels.
                    FlushRow(tg, (int)y);
                    Fill32(tg.colour + (size_t)y * (size_t)tg.width + x0, pixel, (size_t)(x1 - x0));
                }
            }
        }
        if (flags & D3DCLEAR_ZBUFFER) {
            if (whole && DeferredFills()) {
                tg.depthStale = true;  // the uniform value below stands for every pixel
            } else {
                // Same reason as for the colour rows. It must also run before depthValue changes
                // below, since a pending clear is still described by the old value.
                FlushDepth(tg);
                for (int64_t y = y0; y < y1; ++y)
                    Fill32(tg.depth + (size_t)y * (size_t)tg.width + x0, zq, (size_t)(x1 - x0));
            }
            // A full clear makes the depth uniform. A partial one keeps it uniform only if it
            // writes the value already there: after a full clear to 65535, clearing a corner to
            // 65535 changes nothing, while clearing it to 0 ends the uniformity.
            if (whole) {
                tg.depthUniform = true;
                tg.depthValue = zq;
            } else if (!(tg.depthUniform && tg.depthValue == zq)) {
                tg.depthUniform = false;
            }
        }
    };
    // With a count of zero the rectangles are ignored, even if a pointer is given, and the whole
    // viewport is cleared.
    if (count == 0) {
        fill(vx0, vy0, vx1, vy1);
    } else {
        for (DWORD i = 0; i < count; ++i) fill(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    }
    return D3D_OK;
}

// Only the index is checked, from 1 to 255; the value is stored as given. The journal line comes
// before the check, so refused calls are recorded too.
HRESULT IDirect3DDevice8::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    SoftDevice* d = Dev(this);
    NOTE("SetRenderState " + StateText(RenderStateName(state), state) + " " + std::to_string(value));
    if (state == 0 || state >= kRenderStates) return D3DERR_INVALIDCALL;
    d->rs[state] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    SoftDevice* d = Dev(this);
    if (state == 0 || state >= kRenderStates || !value) return D3DERR_INVALIDCALL;
    *value = d->rs[state];
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    SoftDevice* d = Dev(this);
    NOTE("SetTextureStageState " + std::to_string(stage) + " " + StateText(StageStateName(type), type) + " " +
         std::to_string(value));
    if (stage >= kStages || type == 0 || type >= kStageStates) return D3DERR_INVALIDCALL;
    d->ts[stage][type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    SoftDevice* d = Dev(this);
    if (stage >= kStages || type == 0 || type >= kStageStates || !value) return D3DERR_INVALIDCALL;
    *value = d->ts[stage][type];
    return D3D_OK;
}

// The matrix is copied and can be read back with GetTransform. DrawPrimitiveUP does not pass the
// transforms to Draw.
HRESULT IDirect3DDevice8::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    SoftDevice* d = Dev(this);
    NOTE(state == D3DTS_VIEW         ? "SetTransform VIEW"
         : state == D3DTS_PROJECTION ? "SetTransform PROJECTION"
                                     : "SetTransform " + std::to_string(state));
    if (!ValidTransform(state) || !matrix) return D3DERR_INVALIDCALL;
    d->transforms[state] = *matrix;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    SoftDevice* d = Dev(this);
    if (!ValidTransform(state) || !matrix) return D3DERR_INVALIDCALL;
    auto it = d->transforms.find(state);
    *matrix = it == d->transforms.end() ? Identity() : it->second;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetViewport(const D3DVIEWPORT8* vp) {
    SoftDevice* d = Dev(this);
    if (!vp) return D3DERR_INVALIDCALL;
    // Comes after the null check, unlike in most methods here, because building the line reads the
    // viewport. The sums below are 64-bit: in 32 bits, X of 0xFFFFFFFF with a width of 2 would
    // wrap to 1 and pass.
    NOTE("SetViewport " + std::to_string(vp->X) + " " + std::to_string(vp->Y) + " " + std::to_string(vp->Width) +
         " " + std::to_string(vp->Height));
    // A viewport must lie within the render target.
    if ((uint64_t)vp->X + vp->Width > (uint64_t)d->target.width ||
        (uint64_t)vp->Y + vp->Height > (uint64_t)d->target.height || vp->Width == 0 || vp->Height == 0)
        return D3DERR_INVALIDCALL;
    // Written as a negated condition so that a NaN in either depth fails it.
    if (!(vp->MinZ >= 0.0f && vp->MaxZ <= 1.0f && vp->MinZ <= vp->MaxZ)) return D3DERR_INVALIDCALL;
    // From here on the viewport is known to lie inside the target. Clear clips to the viewport
    // alone before it computes addresses, so this rule keeps its writes within the buffers.
    d->viewport = *vp;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetViewport(D3DVIEWPORT8* vp) {
    if (!vp) return D3DERR_INVALIDCALL;
    *vp = Dev(this)->viewport;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
    SoftDevice* d = Dev(this);
    NOTE("SetTexture " + std::to_string(stage) + (texture ? " texture" : " null"));
    if (stage >= kStages) return D3DERR_INVALIDCALL;
    SoftTexture* t = texture ? Soft(texture) : nullptr;
    // The new reference is taken before the old one is dropped. If the same texture is bound again
    // and the device holds its last reference, the other order would destroy it in between.
    if (t) t->AddRef();
    if (d->textures[stage]) d->textures[stage]->Release();
    d->textures[stage] = t;
    return D3D_OK;
}

// Any handle is accepted here; DrawPrimitiveUP refuses it later if VertexSize gives 0 for it.
HRESULT IDirect3DDevice8::SetVertexShader(DWORD handle) {
    SoftDevice* d = Dev(this);
    NOTE("SetVertexShader " + Hex(handle));
    d->vertexShader = handle;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride) {
    SoftDevice* d = Dev(this);
    NOTE("DrawPrimitiveUP " + std::to_string(type) + " " + std::to_string(count));
    if (!d->inScene || !vertices) return D3DERR_INVALIDCALL;
    UINT size = VertexSize(d->vertexShader);
    // The stride may exceed the vertex size, for vertices with extra data, but a smaller one would
    // make vertices overlap. The count is limited to 1048576 primitives.
    if (size == 0 || stride < size || count > (1u << 20)) return D3DERR_INVALIDCALL;
    if (d->lost || count == 0) return D3D_OK;
    DrawState st;
    // The draw state borrows the device's arrays and does not copy them. Only stage 0's states and
    // texture go in, so what is set on stages 1 to 7 can be read back but does not reach the draw.
    st.renderStates = d->rs;
    st.stage0 = d->ts[0];
    st.texture = d->textures[0];
    st.clipX0 = (int)d->viewport.X;
    st.clipY0 = (int)d->viewport.Y;
    // The right and bottom clip edges are exclusive: X of 10 with a width of 100 covers pixels 10
    // to 109. The casts fit because SetViewport keeps the viewport within the target.
    st.clipX1 = (int)(d->viewport.X + d->viewport.Width);
    st.clipY1 = (int)(d->viewport.Y + d->viewport.Height);
    if (!Draw(d->target, st, d->scratch, type, count, static_cast<const uint8_t*>(vertices), stride,
              d->vertexShader))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetPaletteEntries(UINT number, const PALETTEENTRY* entries) {
    SoftDevice* d = Dev(this);
    NOTE("SetPaletteEntries " + std::to_string(number));
    // The caller must supply a full 256 entries, since the copy below reads that many. Setting the
    // same number again replaces the palette.
    if (!entries || number > 0xFFFF) return D3DERR_INVALIDCALL;
    std::array<PALETTEENTRY, 256>& p = d->palettes[number];
    std::memcpy(p.data(), entries, sizeof(PALETTEENTRY) * 256);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetPaletteEntries(UINT number, PALETTEENTRY* entries) {
    SoftDevice* d = Dev(this);
    // Uses find, so asking for a palette that was never set fails and does not create an empty
    // one.
    auto it = d->palettes.find(number);
    if (!entries || it == d->palettes.end()) return D3DERR_INVALIDCALL;
    std::memcpy(entries, it->second.data(), sizeof(PALETTEENTRY) * 256);
    return D3D_OK;
}
