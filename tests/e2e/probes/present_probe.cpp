// Draws the same picture in every frame through the framework: images
// copied, scaled and turned, the six blend modes, a fade, and a large block
// of one colour in the top-left quarter.
//
// SDL build: runs until the file named by OV_PROBE_STOP exists (then closes
// its window as the game would), after writing OV_PROBE_READY once frames
// are on the screen; Alt+Enter switches the screen mode.
// Headless build (OV_PROBE_HEADLESS): presents a few frames, writes the last
// one as the PNG file named by OV_PROBE_CAPTURE and ends.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "framework/Ov.h"
#include "framework/OvDirect3D.h"
#include "framework/OvSprite.h"
#include "framework/OvTexture.h"
#include "tests/framework/graphics_support.h"

namespace {

void Load(int slot, int w, int h, const std::vector<uint32_t>& px) {
    auto png = gfxtest::MakePng(w, h, px);
    OvTexture::CreateFromMemory((unsigned)slot, png.data(), (unsigned)png.size(), 0);
}

void Scene() {
    OvRect block(0, 0, 1, 1), quarter(0, 0, 320, 240);
    OvSprite::SetBlendMode(0);
    OvSprite::Draw(2, &block, &quarter, 0xFFFF0000u);

    OvRect whole(0, 0, 16, 16);
    OvRect at(340, 20, 16, 16), twice(370, 20, 32, 32), thrice(420, 20, 48, 40);
    OvSprite::Draw(0, &whole, &at, 0xFFFFFFFFu);
    OvSprite::Draw(0, &whole, &twice, 0xFFFFFFFFu);
    OvSprite::Draw(0, &whole, &thrice, 0xC0FF8040u);
    OvRect turned(500, 20, 32, 32), tilted(560, 20, 48, 48);
    OvSprite::DrawRotate(0, &whole, &turned, 16384, 0xFFFFFFFFu);
    OvSprite::DrawRotate(0, &whole, &tilted, 30 * 65536 / 360, 0xFFFFFFFFu);

    OvRect soft(0, 0, 32, 32);
    for (int mode = 0; mode < 6; ++mode) {
        OvSprite::SetBlendMode(mode);
        OvRect dst(340.0f + mode * 48, 120, 40, 40);
        OvSprite::Draw(1, &soft, &dst, 0xFFFFFFFFu);
    }
    OvSprite::SetBlendMode(0);
    OvRect fadeBand(0, 300, 640, 60);
    OvSprite::Draw(2, &block, &fadeBand, 0x80FFFFFFu);
    OvRect under(100, 280, 300, 100);
    OvSprite::Draw(1, &soft, &under, 0x60FFFFFFu);
}

}  // namespace

namespace Ov {

bool Init() {
#if defined(OV_PROBE_HEADLESS)
    // The instance lock lives in the script's own folder, so probes of
    // scripts running side by side do not see each other.
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR")) headless::SetLockDirectory(dir);
#endif
    SetAppName("present_probe");
    SetScreen(640, 480, true);
    SetBootLog(false);
    SetShowFps(true);
    return true;
}

bool MessageHook(UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_SYSKEYUP && wParam == VK_RETURN) ToggleScreenMode();
    return true;
}

void Main() {
    if (InitializeDirectX()) {
        Load(0, 16, 16, gfxtest::DistinctTexels(16, 16));
        std::vector<uint32_t> round;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                int dx = x - 16, dy = y - 16, r2 = dx * dx + dy * dy;
                uint32_t a = r2 < 144 ? 255u : r2 > 256 ? 0u : (uint32_t)(256 - r2) * 2;
                round.push_back((a << 24) | ((uint32_t)(x * 8) << 16) | ((uint32_t)(y * 8) << 8) | 0x80u);
            }
        Load(1, 32, 32, round);
        Load(2, 1, 1, {0xFFFFFFFFu});
        int frame = 0;
#if !defined(OV_PROBE_HEADLESS)
        const char* ready = std::getenv("OV_PROBE_READY");
        const char* stop = std::getenv("OV_PROBE_STOP");
        bool quitting = false;
#endif
        while (ProcessMessages(false)) {
            OvDirect3D::Clear(D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0, nullptr);
            if (OvDirect3D::BeginScene()) {
                Scene();
                OvDirect3D::EndScene();
            }
            OvDirect3D::Present();
            ++frame;
#if defined(OV_PROBE_HEADLESS)
            if (frame == 3) {
                const char* capture = std::getenv("OV_PROBE_CAPTURE");
                const headless::Frame* f = headless::LastFrame();
                if (!capture || !f || !headless::WriteFramePng(*f, capture)) std::printf("capture failed\n");
                Quit();
            }
#else
            if (frame == 30 && ready) {
                if (FILE* f = std::fopen(ready, "w")) std::fclose(f);
            }
            if (!quitting && stop && access(stop, F_OK) == 0) {
                quitting = true;
                Quit();
            }
#endif
        }
        for (int i = 0; i < 3; ++i) OvTexture::Release(i);
    }
    FinalizeDirectX();
}

}  // namespace Ov
