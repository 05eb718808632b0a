/*
 * Runs test bodies on the headless host in two ways. RunFramework installs hooks and lets Ov::Run
 * call the body, while BareDevice opens a window and a Direct3D 8 device directly, without Ov.
 * Both reset the shared headless state first, so a run must not start while a BareDevice is still
 * in use. The drawing helpers take any device: DrawQuad builds four vertices for DrawFan, and
 * BareDevice::Frame then presents the result.
 */
#include "tests/framework/graphics_support.h"

#include "tests/framework/test_hooks.h"

namespace gfxtest {

std::string RunFramework(const std::function<void()>& body, const RunOptions& options) {
    headless::Reset();
    testhooks::ResetHooks();
    std::string dir = MakeTempDir();
    headless::SetExecutablePath(dir + "/game");
    headless::SetLockDirectory(dir);
    testhooks::init = [options] {
        Ov::SetBootLog(options.bootLog);
        Ov::SetScreen(options.width, options.height, options.windowed);
        if (options.init) options.init();
        return true;
    };
    // Body and options are captured by reference, which works because Ov::Run is called before
    // this function returns and the hooks are reset straight after it.
    testhooks::main = [&body, &options] {
        if (!options.startDirectX) {
            body();
            return;
        }
        // If start-up fails the body is skipped, but FinalizeDirectX is still called.
        if (Ov::InitializeDirectX()) body();
        Ov::FinalizeDirectX();
    };
    Ov::Run(nullptr, 0, nullptr, SW_SHOWDEFAULT);
    testhooks::ResetHooks();
    return dir;
}

BareDevice::BareDevice(int width, int height, bool depth) {
    headless::Reset();
    std::string dir = MakeTempDir();
    headless::SetLockDirectory(dir);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "gfxtest";
    RegisterClassA(&wc);
    // WS_POPUP has no border or caption, so the client area equals the width and height passed in.
    window = CreateWindowExA(0, "gfxtest", "gfxtest", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr,
                             nullptr);
    ShowWindow(window, SW_SHOW);
    d3d = Direct3DCreate8(D3D_SDK_VERSION);
    params.Windowed = TRUE;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.EnableAutoDepthStencil = depth ? TRUE : FALSE;
    params.AutoDepthStencilFormat = D3DFMT_D16;
    // The result is not kept: a failure shows only as a null device, which the destructor accepts
    // but SpriteStates and Frame do not.
    if (d3d) d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                               &params, &device);
}

BareDevice::~BareDevice() {
    // Released in reverse order of creation, with the window outliving the device that presents to
    // it.
    if (device) device->Release();
    if (d3d) d3d->Release();
    if (window) DestroyWindow(window);
    headless::Reset();
}

void BareDevice::SpriteStates(DWORD srcBlend, DWORD destBlend) {
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, srcBlend);
    device->SetRenderState(D3DRS_DESTBLEND, destBlend);
    // Direct3D 8 takes a vertex format code here in place of a shader handle, selecting the fixed
    // pipeline.
    device->SetVertexShader(kVertexFormat);
}

const headless::Frame& BareDevice::Frame() {
    device->Present(nullptr, nullptr, nullptr, nullptr);
    // Static so that the returned reference outlives the call when no frame exists.
    static const headless::Frame none;
    const headless::Frame* f = headless::LastFrame();
    return f ? *f : none;
}

HRESULT DrawFan(IDirect3DDevice8* device, const Vertex* vertices, int count) {
    device->BeginScene();
    // A fan of n vertices holds n - 2 triangles, so 4 give 2; count must be at least 3, since 1
    // would wrap to a huge unsigned number.
    HRESULT hr = device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, (UINT)(count - 2), vertices, sizeof(Vertex));
    device->EndScene();
    return hr;
}

HRESULT DrawQuad(IDirect3DDevice8* device, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                 float v1, D3DCOLOR colour) {
    Vertex q[4] = {
        {x0, y0, 0, 1, colour, 0, u0, v0},
        {x1, y0, 0, 1, colour, 0, u1, v0},
        {x1, y1, 0, 1, colour, 0, u1, v1},
        {x0, y1, 0, 1, colour, 0, u0, v1},
    };
    return DrawFan(device, q, 4);
}

IDirect3DTexture8* MakeTexture(IDirect3DDevice8* device, int width, int height, const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> png = MakePng(width, height, pixels);
    // Starts null for a creation that fails without writing it; the caller releases the texture.
    IDirect3DTexture8* t = nullptr;
    D3DXCreateTextureFromFileInMemoryEx(device, png.data(), (UINT)png.size(), D3DX_DEFAULT, D3DX_DEFAULT, 0, 0,
                                        D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0,
                                        nullptr, nullptr, &t);
    return t;
}

}  // namespace gfxtest
