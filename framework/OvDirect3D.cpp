// The Direct3D device: start-up with its boot-log lines, the default states,
// scenes, clears, presentation with recovery from a lost device, and the
// rebuild for a change of screen mode.
#include "framework/OvDirect3D.h"

#include <cstring>

#include "framework/Ov.h"
#include "framework/OvFont.h"
#include "framework/OvLog.h"
#include "framework/OvSprite.h"

namespace OvDirect3D {

namespace {

IDirect3D8* direct3D = nullptr;
IDirect3DDevice8* device = nullptr;
D3DPRESENT_PARAMETERS presentParameters;
D3DDISPLAYMODE displayMode;
D3DVIEWPORT8 viewport;
int sceneDepth = 0;

// The creation attempts, best first.
struct Attempt {
    D3DDEVTYPE type;
    DWORD flags;
    const char* name;
};
const Attempt attempts[5] = {
    {D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, "[ HARDWARE TnL PURE ]"},
    {D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING, "[ HARDWARE TnL ]"},
    {D3DDEVTYPE_HAL, D3DCREATE_MIXED_VERTEXPROCESSING, "[ MIXED TnL ]"},
    {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING, "[ SOFTWARE TnL ]"},
    {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING, "[ REFERENCE RASTERIZE ]"},
};

}  // namespace

// Set as the projection and view transforms; the sprites' vertices are in
// screen coordinates already, so they change no drawing.
D3DMATRIX projectionMatrix;
D3DMATRIX viewMatrix;

bool Initialize() {
    Ov::Log("*** Initialize Direct3D");
    Ov::LogNewLine();
    sceneDepth = 0;
    std::memset(&projectionMatrix, 0, sizeof projectionMatrix);
    std::memset(&viewMatrix, 0, sizeof viewMatrix);

    direct3D = Direct3DCreate8(D3D_SDK_VERSION);
    Ov::Log("Create Direct3D Object... ");
    if (!direct3D) {
        Ov::Log("Failed [NULL]");
        Ov::LogNewLine();
        return false;
    }
    Ov::Log("Success [DirectX 8.1]");
    Ov::LogNewLine();

    if (!SetPresentParameters()) {
        Ov::Log("Set Present Parameter... Failed");
        return false;
    }
    Ov::Log("Create Direct3D Device... ");
    if (!CreateDevice()) return false;
    SetDefaultStates();
    if (!SetViewport()) {
        Ov::Log("Set Viewport... Failed");
        return false;
    }
    return true;
}

void Finalize() {
    Ov::Log("*** Finalize Direct3D");
    Ov::LogNewLine();
    if (device) {
        device->Release();
        device = nullptr;
        Ov::Log("Release Direct3D Device... Success");
        Ov::LogNewLine();
    }
    if (direct3D) {
        direct3D->Release();
        direct3D = nullptr;
        Ov::Log("Release Direct3D Object... Success");
        Ov::LogNewLine();
    }
    sceneDepth = 0;
}

IDirect3DDevice8* GetDevice() { return device; }
int GetSceneDepth() { return sceneDepth; }

bool SetPresentParameters() {
    int width = 0, height = 0;
    bool windowed = true;
    Ov::GetScreen(&width, &height, &windowed);
    std::memset(&presentParameters, 0, sizeof presentParameters);
    presentParameters.BackBufferCount = 1;
    presentParameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    presentParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    presentParameters.hDeviceWindow = nullptr;
    presentParameters.EnableAutoDepthStencil = TRUE;
    presentParameters.AutoDepthStencilFormat = D3DFMT_D16;
    presentParameters.Flags = 0;
    presentParameters.FullScreen_RefreshRateInHz = 0;
    presentParameters.FullScreen_PresentationInterval = 0;
    if (windowed) {
        // The back buffer is the window's client area in window mode, which
        // the window's placement makes exactly the set size, and the
        // desktop's format. The size is named rather than left to the device:
        // on the way back from full screen the device is reset while the
        // window still covers the screen, and would take that size.
        presentParameters.BackBufferWidth = width > 0 ? (UINT)width : 0;
        presentParameters.BackBufferHeight = height > 0 ? (UINT)height : 0;
        presentParameters.Windowed = TRUE;
        if (!direct3D || FAILED(direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &displayMode))) return false;
        presentParameters.BackBufferFormat = displayMode.Format;
    } else {
        presentParameters.BackBufferWidth = width > 0 ? (UINT)width : 0;
        presentParameters.BackBufferHeight = height > 0 ? (UINT)height : 0;
        presentParameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        presentParameters.Windowed = FALSE;
    }
    return true;
}

bool CreateDevice() {
    device = nullptr;
    const Attempt* made = nullptr;
    if (direct3D) {
        for (const Attempt& a : attempts) {
            IDirect3DDevice8* d = nullptr;
            if (SUCCEEDED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, a.type, Ov::GetWindow(),
                                                 a.flags | D3DCREATE_MULTITHREADED, &presentParameters, &d)) &&
                d) {
                device = d;
                made = &a;
                break;
            }
        }
    }
    if (!device) {
        Ov::Log("Failed [ NULL ]");
        Ov::LogNewLine();
        return false;
    }
    Ov::Log("Success ");
    Ov::Log("%s", made->name);
    Ov::LogNewLine();
    return true;
}

void SetDefaultStates() {
    if (!device) return;
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetTransform(D3DTS_PROJECTION, &projectionMatrix);
    device->SetTransform(D3DTS_VIEW, &viewMatrix);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

bool SetViewport() {
    if (!device) return false;
    int width = 0, height = 0;
    Ov::GetScreen(&width, &height, nullptr);
    // The device has written the back buffer's real size into the present
    // parameters; a window whose client area came out smaller than the set
    // size gives a smaller back buffer, and the viewport must stay inside it.
    UINT w = width > 0 ? (UINT)width : 0, h = height > 0 ? (UINT)height : 0;
    if (presentParameters.BackBufferWidth && w > presentParameters.BackBufferWidth)
        w = presentParameters.BackBufferWidth;
    if (presentParameters.BackBufferHeight && h > presentParameters.BackBufferHeight)
        h = presentParameters.BackBufferHeight;
    viewport.X = 0;
    viewport.Y = 0;
    viewport.Width = w;
    viewport.Height = h;
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    return SUCCEEDED(device->SetViewport(&viewport));
}

bool Reset() { return device && SUCCEEDED(device->Reset(&presentParameters)); }

bool BeginScene() {
    sceneDepth += 1;
    if (sceneDepth > 1) return false;
    if (!device || FAILED(device->BeginScene())) {
        // A begin the device refused leaves no level behind, so the next
        // frame asks the device again.
        sceneDepth -= 1;
        return false;
    }
    return true;
}

void EndScene() {
    if (sceneDepth <= 0) return;
    sceneDepth -= 1;
    if (sceneDepth == 0 && device) device->EndScene();
}

bool Clear(DWORD flags, D3DCOLOR colour, float z, DWORD stencil, const D3DRECT* rect) {
    if (!device) return false;
    return SUCCEEDED(device->Clear(rect ? 1 : 0, rect, flags, colour, z, stencil));
}

bool Present() {
    if (!device) return false;
    HRESULT hr = device->Present(nullptr, nullptr, nullptr, nullptr);
    if (hr == D3DERR_DRIVERINTERNALERROR) return false;
    if (hr == D3DERR_DEVICELOST) {
        Sleep(1000);
        hr = device->TestCooperativeLevel();
        if (hr == D3DERR_DEVICELOST) {
            Sleep(100);
            return true;
        }
        if (hr == D3DERR_DEVICENOTRESET) {
            OvFont::OnLostDevice();
            if (!Reset()) return false;
            SetDefaultStates();
            OvSprite::SetBlendMode(0);
            OvFont::OnResetDevice();
        }
        return true;
    }
    return true;
}

void ChangeScreenMode() {
    if (!device) return;
    OvFont::OnLostDevice();
    SetPresentParameters();
    if (!Reset()) {
        // The display refused the new mode: go back to the mode that worked,
        // rather than leave the device lost in a mode it will never get.
        bool windowed = true;
        Ov::GetScreen(nullptr, nullptr, &windowed);
        Ov::SetWindowedFlag(!windowed);
        Ov::PlaceWindow();
        SetPresentParameters();
        Reset();
    }
    SetViewport();
    SetDefaultStates();
    OvSprite::SetBlendMode(0);
    Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0, nullptr);
    OvFont::OnResetDevice();
}

}  // namespace OvDirect3D
