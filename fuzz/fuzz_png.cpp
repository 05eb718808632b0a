// fuzz-links: ov_platform ov_host_headless
// The PNG loader behind D3DXCreateTextureFromFileInMemoryEx: any bytes give
// either a texture of a sane size or a clean failure, and nothing is read
// outside the input.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/d3d8/d3d8.h"
#include "platform/d3dx8/d3dx8.h"
#include "platform/host/headless/headless.h"

namespace {

IDirect3D8* d3d = nullptr;

// The static local runs the setup on the first call only, so later inputs share one window and one
// device.
IDirect3DDevice8* Device() {
    static IDirect3DDevice8* device = [] {
        const char* tmp = std::getenv("TMPDIR");
        headless::SetLockDirectory(tmp && *tmp ? tmp : "/tmp");
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "fuzz_png";
        RegisterClassA(&wc);
        HWND w = CreateWindowExA(0, "fuzz_png", "fuzz_png", WS_POPUP, 0, 0, 16, 16, nullptr, nullptr, nullptr,
                                 nullptr);
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        // The back buffer size stays zero, which in windowed mode makes Direct3D take it from the
        // window's client area.
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        IDirect3DDevice8* d = nullptr;
        if (d3d) d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, w, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &d);
        // Without a device no input could be tested, so a failed setup stops the run instead of
        // passing for success.
        if (!d) std::abort();
        return d;
    }();
    return device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IDirect3DDevice8* device = Device();
    // D3DX takes 0 as no colour key and 0xFF000000 as opaque black, so each input is decoded both
    // with and without key replacement.
    for (D3DCOLOR key : {0u, 0xFF000000u}) {
        // Null before each call, so that a pointer found after a failure must have been set by
        // that call.
        IDirect3DTexture8* t = nullptr;
        D3DXIMAGE_INFO info{};
        PALETTEENTRY palette[256];
        HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(device, data, (UINT)size, D3DX_DEFAULT, D3DX_DEFAULT, 0, 0,
                                                         D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR,
                                                         D3DX_FILTER_LINEAR, key, &info, palette, &t);
        if (SUCCEEDED(hr)) {
            // Success must come with a texture and with both sides from 1 to 8192. This also
            // bounds the loop below to 8192 * 8192 = 67,108,864 texels.
            if (!t || info.Width == 0 || info.Height == 0 || info.Width > 8192 || info.Height > 8192) std::abort();
            D3DLOCKED_RECT lr{};
            if (t->LockRect(0, &lr, nullptr, 0) != D3D_OK) std::abort();
            // Every texel is there to read.
            const uint32_t* p = static_cast<const uint32_t*>(lr.pBits);
            uint32_t sum = 0;
            for (size_t i = 0; i < (size_t)info.Width * info.Height; ++i) sum += p[i];
            (void)sum;
            t->UnlockRect(0);
            // Released in each round, or textures would pile up over a long run in one process.
            t->Release();
        } else if (t) {
            // A failed call must not hand back a texture, since a caller that sees the failure
            // would have no reason to release it.
            std::abort();
        }
    }
    return 0;
}
