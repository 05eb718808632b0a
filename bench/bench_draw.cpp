// A busy stage frame's draw list, drawn through the framework's sprites on
// the software device and the same list through SDL2's software renderer
// (SDL_RenderGeometry into a software target), one core each. Prints the
// time per frame of both.
//
// The list: the 640 x 480 clear, three 1024 x 480 background layers (the
// first opaque, two with transparent parts), 250 tiles of 40 x 40 from a
// tile sheet (the screen's grid and the column scrolling in), 60 sprites of
// 40 x 40 with soft edges of which 10 are rotated, and a full-screen
// half-transparent fade stretched from one texel.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "framework/Ov.h"
#include "framework/OvDirect3D.h"
#include "framework/OvMath.h"
#include "framework/OvSprite.h"
#include "framework/OvTexture.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/video.h"
#include "tests/framework/graphics_support.h"

namespace {

// Timed frames per renderer. Measure makes 10 untimed calls before them, so the draw callback runs
// 310 times in all, and the per-frame counts in SoftwareDevice divide by kFrames + 10. A change to
// the warm-up length has to be carried into that divisor too.
constexpr int kFrames = 300;

// Pixels are stored row by row without padding, w * h of them, each as 0xAARRGGBB. SdlSoftware
// relies on this when it passes a row length of w * 4 bytes.
struct Image {
    int w, h;
    std::vector<uint32_t> px;
};

// Mixes the bits of a small index so that neighbouring tiles get unrelated colours, the same ones
// on every run. An input of 0 gives 0, which leaves tile 0 black inside its grey edge.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

Image Background(int layer) {
    Image im{1024, 480, {}};
    im.px.resize((size_t)im.w * im.h);
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            // Red runs from 0 to 255 across the width and green from 0 to 255 down the height,
            // while blue is 0, 80 or 160 by layer.
            uint32_t rgb = ((uint32_t)(x * 255 / 1023) << 16) | ((uint32_t)(y * 255 / 479) << 8) | (uint32_t)(layer * 80);
            uint32_t a = 255;
            if (layer > 0) {
                // Hills: solid below a wave, clear above, soft in between.
                int top = 240 + layer * 60 + (int)(40 * std::sin(x * 0.02 + layer));
                // The soft band is seven rows high: alpha is 0 at top - 3, 108 at top and 216 at
                // top + 3, then 255 from the next row down. This gives the blending partly
                // transparent pixels as well as clear and solid ones.
                a = y > top + 3 ? 255 : y < top - 3 ? 0 : (uint32_t)((y - top + 3) * 36);
            }
            im.px[(size_t)y * im.w + x] = (a << 24) | rgb;
        }
    return im;
}

Image TileSheet() {
    Image im{400, 400, {}};
    im.px.resize((size_t)im.w * im.h);
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            // The sheet holds 10 x 10 tiles numbered row by row, the numbering DrawList reverses
            // with % 10 and / 10. Pixel (85, 45) belongs to tile 1 * 10 + 2 = 12.
            int tile = (y / 40) * 10 + x / 40;
            bool edge = (x % 40) == 0 || (y % 40) == 0;
            uint32_t rgb = Hash((uint32_t)tile) & 0x00FFFFFF;
            uint32_t a = (tile % 7 == 3 && (x % 40) > 30) ? 0u : 255u;  // some tiles have clear parts
            im.px[(size_t)y * im.w + x] = (a << 24) | (edge ? 0x202020u : rgb);
        }
    return im;
}

Image SpriteSheet() {
    Image im{256, 256, {}};
    im.px.resize((size_t)im.w * im.h);
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            // Round sprites of 40 x 40 in cells of 42 with a clear margin.
            int cx = x % 42 - 21, cy = y % 42 - 21;
            double r = std::sqrt((double)(cx * cx + cy * cy));
            // Alpha falls over three pixels of radius: 255 at 17, 127 at 18.5 and 0 at 20.
            uint32_t a = r < 17 ? 255u : r > 20 ? 0u : (uint32_t)((20 - r) * 85);
            uint32_t rgb = Hash((uint32_t)((y / 42) * 6 + x / 42) + 99) & 0x00FFFFFF;
            im.px[(size_t)y * im.w + x] = (a << 24) | rgb;
        }
    // This corner lies about 29.7 pixels from its cell's centre and is clear, so it is free to
    // hold a white texel. Sprite source rectangles start one pixel into their cells and never
    // include it.
    im.px[0] = 0xFFFFFFFFu;  // the fade's texel
    return im;
}

// One draw of the list.
struct Op {
    // Index into the vector from Images(), and also the texture slot on the software device: 0 to
    // 2 are the backgrounds, 3 the tiles, 4 the sprites.
    int slot;
    // Source rectangle in texels, then the target rectangle in screen pixels.
    float sx, sy, sw, sh;
    float dx, dy, dw, dh;
    int angle;  // 0: unrotated
    // 0xAARRGGBB tint; 0xFFFFFFFF draws the image unchanged.
    uint32_t colour;
};

// Builds one frame's draws in back-to-front order: 3 layers, 250 tiles, 60 sprites and the fade,
// 314 in all. The result depends on the frame number alone, so both renderers get identical work.
std::vector<Op> DrawList(int frame) {
    std::vector<Op> ops;
    for (int layer = 0; layer < 3; ++layer) {
        // Layers move 1, 2 and 3 pixels a frame. The wrap at 384 = 1024 - 640 keeps the layer's
        // right edge beyond the screen's, so no gap opens.
        float scroll = (float)((frame * (layer + 1)) % 384);
        ops.push_back({layer, 0, 0, 1024, 480, -scroll, 0, 1024, 480, 0, 0xFFFFFFFFu});
    }
    // 250 tiles: a 16 x 12 screen grid shifted by the scroll, plus the
    // column coming in at the right and rows of a second layer of detail.
    float shift = (float)(frame % 40);
    // Counts tiles across both loops. The grid gives 12 * 17 = 204 and the loop after it the
    // remaining 46. Seventeen columns span 680 pixels, which still cover the 640 of the screen at
    // the largest shift of 39.
    int n = 0;
    for (int row = 0; row < 12 && n < 250; ++row)
        for (int col = 0; col < 17 && n < 250; ++col, ++n) {
            int tile = (row * 17 + col) % 100;
            ops.push_back({3, (float)(tile % 10 * 40), (float)(tile / 10 * 40), 40, 40, col * 40 - shift,
                           (float)(row * 40), 40, 40, 0, 0xFFFFFFFFu});
        }
    // These tiles stay put from frame to frame, scattered by the two multipliers and kept fully on
    // the screen by the remainders. For n = 204 the tile is 4 and the place (348, 252).
    while (n < 250) {
        int tile = n % 100;
        ops.push_back({3, (float)(tile % 10 * 40), (float)(tile / 10 * 40), 40, 40, (float)((n * 37) % 600),
                       (float)((n * 53) % 440), 40, 40, 0, 0xFFFFFFFFu});
        ++n;
    }
    for (int i = 0; i < 60; ++i) {
        int cell = i % 36;
        float x = (float)((i * 97 + frame * 3) % 600), y = (float)((i * 61) % 440);
        // The first ten sprites turn by 512 units a frame from different starting angles. Sprite 0
        // has angle 0 in frame 0 and so takes the unrotated path there.
        int angle = i < 10 ? (frame * 512 + i * 3000) : 0;
        uint32_t colour = i % 5 == 4 ? 0xC0FFFFFFu : 0xFFFFFFFFu;
        ops.push_back({4, (float)(cell % 6 * 42 + 1), (float)(cell / 6 * 42 + 1), 40, 40, x, y, 40, 40, angle,
                       colour});
    }
    // Last, so that it blends over all 640 x 480 pixels: the white texel at half alpha.
    ops.push_back({4, 0, 0, 1, 1, 0, 0, 640, 480, 0, 0x80FFFFFFu});
    return ops;
}

struct Figures {
    double median, mean, best, p95;  // CPU time of the drawing thread, ms per frame
    double wallMedian;               // elapsed time, ms per frame
};

// CPU time of the calling thread, useful as a difference between two calls. Work that a renderer
// handed to another thread would not be counted.
double ThreadMs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

// Each frame's cost is the CPU time the drawing thread spent on it: on a
// shared machine the elapsed time also counts other programs' turns.
Figures Measure(const std::function<void(int)>& frame) {
    // Fills caches and finishes first-use work before timing. Frames 0 to 9 are drawn again in the
    // timed run.
    for (int i = 0; i < 10; ++i) frame(i);  // warm up
    std::vector<double> cpu, wall;
    for (int i = 0; i < kFrames; ++i) {
        // The elapsed clock is read first and last, so its interval encloses the CPU interval.
        auto w0 = std::chrono::steady_clock::now();
        double c0 = ThreadMs();
        frame(i);
        cpu.push_back(ThreadMs() - c0);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count());
    }
    double sum = 0;
    for (double m : cpu) sum += m;
    // The two lists are sorted separately, so equal positions no longer mean the same frame. With
    // 300 samples the median is entry 150 and the 95% figure entry 285.
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    return Figures{cpu[cpu.size() / 2], sum / cpu.size(), cpu.front(), cpu[cpu.size() * 95 / 100],
                   wall[wall.size() / 2]};
}

void Print(const char* name, const Figures& f) {
    std::printf("%-34s median %6.3f ms  mean %6.3f ms  best %6.3f ms  95%% %6.3f ms  (elapsed median %6.3f ms)\n",
                name, f.median, f.mean, f.best, f.p95, f.wallMedian);
}

// The order here fixes the slot numbers that DrawList writes into its draws.
std::vector<Image> Images() { return {Background(0), Background(1), Background(2), TileSheet(), SpriteSheet()}; }

// Needs InitializeDirectX to have succeeded. The textures it loads stay in their slots until the
// framework shuts down.
Figures SoftwareDevice(const std::vector<Image>& images, uint64_t* quads, uint64_t* triangles) {
    for (size_t i = 0; i < images.size(); ++i) {
        auto png = gfxtest::MakePng(images[i].w, images[i].h, images[i].px);
        OvTexture::CreateFromMemory((unsigned)i, png.data(), (unsigned)png.size(), 0);
    }
    // The counters are read before and after, and the difference is averaged over all 310 calls;
    // the whole-number division drops any fraction.
    uint64_t q0 = headless::FastQuadsDrawn(), t0 = headless::TrianglesDrawn();
    // Built ahead so that making the lists is not part of the timed cost.
    std::vector<std::vector<Op>> lists;
    for (int i = 0; i < kFrames + 10; ++i) lists.push_back(DrawList(i));
    Figures f = Measure([&](int i) {
        OvDirect3D::Clear(D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0, nullptr);
        OvDirect3D::BeginScene();
        for (const Op& op : lists[(size_t)i]) {
            OvRect src(op.sx, op.sy, op.sw, op.sh), dst(op.dx, op.dy, op.dw, op.dh);
            if (op.angle)
                OvSprite::DrawRotate(op.slot, &src, &dst, op.angle, op.colour);
            else
                OvSprite::Draw(op.slot, &src, &dst, op.colour);
        }
        OvDirect3D::EndScene();
    });
    *quads = (headless::FastQuadsDrawn() - q0) / (kFrames + 10);
    *triangles = (headless::TrianglesDrawn() - t0) / (kFrames + 10);
    return f;
}

Figures SdlSoftware(const std::vector<Image>& images) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    if (!target || !r) {
        std::printf("SDL2 software renderer unavailable: %s\n", SDL_GetError());
        return Figures{0, 0, 0, 0, 0};
    }
    std::vector<SDL_Texture*> textures;
    // SDL wants a writable pixel pointer and does not copy the pixels into the surface, so the
    // surfaces are laid over copies that outlive them.
    std::vector<Image> copies = images;
    for (Image& im : copies) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(im.px.data(), im.w, im.h, 32, im.w * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
        // Blending and nearest sampling are set explicitly because SDL's defaults for a texture
        // depend on its surface and on a hint.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        SDL_FreeSurface(s);
        textures.push_back(t);
    }
    std::vector<std::vector<Op>> lists;
    for (int i = 0; i < kFrames + 10; ++i) lists.push_back(DrawList(i));
    // Two triangles that share the diagonal from the top left to the bottom right corner.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    Figures f = Measure([&](int i) {
        SDL_SetRenderDrawColor(r, 0, 0, 255, 255);
        SDL_RenderClear(r);
        for (const Op& op : lists[(size_t)i]) {
            const Image& im = copies[(size_t)op.slot];
            // SDL takes texture coordinates as fractions of the image: tile 12 starts at texel
            // (80, 40), which is (0.2, 0.1) in the 400 x 400 sheet.
            float u0 = op.sx / im.w, v0 = op.sy / im.h, u1 = (op.sx + op.sw) / im.w, v1 = (op.sy + op.sh) / im.h;
            float X[4] = {op.dx, op.dx + op.dw, op.dx + op.dw, op.dx};
            float Y[4] = {op.dy, op.dy, op.dy + op.dh, op.dy + op.dh};
            // Corners are turned about the centre of the target rectangle; with y pointing down, a
            // positive angle turns clockwise.
            if (op.angle) {
                float cx = op.dx + op.dw / 2, cy = op.dy + op.dh / 2;
                float c = OvMath::Cos(op.angle), s = OvMath::Sin(op.angle);
                for (int k = 0; k < 4; ++k) {
                    float dx = X[k] - cx, dy = Y[k] - cy;
                    X[k] = dx * c - dy * s + cx;
                    Y[k] = dx * s + dy * c + cy;
                }
            }
            // Unpacks the tint into SDL's red, green, blue, alpha order, the casts keeping the low
            // eight bits: 0x80FFFFFF becomes 255, 255, 255, 128.
            SDL_Color col{(Uint8)(op.colour >> 16), (Uint8)(op.colour >> 8), (Uint8)op.colour,
                          (Uint8)(op.colour >> 24)};
            SDL_Vertex v[4] = {{{X[0], Y[0]}, col, {u0, v0}},
                               {{X[1], Y[1]}, col, {u1, v0}},
                               {{X[2], Y[2]}, col, {u1, v1}},
                               {{X[3], Y[3]}, col, {u0, v1}}};
            SDL_RenderGeometry(r, textures[(size_t)op.slot], v, 4, indices, 6);
        }
        // SDL may queue draws and run them later. Flushing here makes the frame's drawing happen
        // inside its own timing.
        SDL_RenderFlush(r);
    });
    // Textures belong to the renderer and the renderer draws into the surface, so they are
    // released in that order.
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
    return f;
}

}  // namespace

namespace Ov {

// Run calls this before it creates the window, so the screen size set here takes effect. It
// matches the 640 x 480 target used for SDL.
bool Init() {
    SetBootLog(false);
    SetScreen(640, 480, true);
    return true;
}

bool MessageHook(UINT, WPARAM, LPARAM) { return true; }

void Main() {
    if (!InitializeDirectX()) {
        std::printf("DirectX start-up failed\n");
        // Start-up can stop halfway with some modules running, so shut-down is called on this path
        // too.
        FinalizeDirectX();
        return;
    }
    std::vector<Image> images = Images();
    uint64_t quads = 0, triangles = 0;
    Figures soft = SoftwareDevice(images, &quads, &triangles);
    Figures sdl = SdlSoftware(images);  // rotates with the same sine table
    // Comes after the SDL run because that still uses OvMath. Run calls FinalizeDirectX again
    // after Main, which then returns at once.
    FinalizeDirectX();

    // Every frame has the same number of draws, so frame 0 stands for all.
    size_t draws = DrawList(0).size();
    std::printf("busy stage frame: the clear and %zu draws, %d frames each, one core; CPU time per frame\n", draws,
                kFrames);
    std::printf("  (software device: %llu quads on the fast path, %llu triangles on the general path per frame)\n",
                (unsigned long long)quads, (unsigned long long)triangles);
    Print("software device (OvSprite)", soft);
    Print("SDL2 software renderer (geometry)", sdl);
    if (soft.median > 0 && sdl.median > 0)
        std::printf("SDL2 / software device: %.2fx\n", sdl.median / soft.median);
    std::printf("goal: at most 2 ms per frame: %s; at least twice as fast as SDL2: %s\n",
                soft.median <= 2.0 ? "met" : "NOT met", sdl.median >= 2.0 * soft.median ? "met" : "NOT met");
}

}  // namespace Ov

// The settings must be in place before Run, which cuts the executable path at its last separator
// and makes that folder current. Placing the path in a temporary folder keeps the run's relative
// file names there.
int main() {
    headless::Reset();
    std::string dir = gfxtest::MakeTempDir();
    headless::SetExecutablePath(dir + "/bench_draw");
    headless::SetLockDirectory(dir);
    headless::KeepFrames(0);
    {
        // The loading trace (standard output stream) is not part of the figures.
        gfxtest::CaptureStdout quiet;
        Ov::Run(nullptr, 0, nullptr, SW_SHOWDEFAULT);
    }
    return 0;
}
