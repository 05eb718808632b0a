// The SDL host's display: each presented frame is streamed into an SDL
// texture and drawn into the main window, at its own size in window mode,
// scaled to the screen with its aspect kept (black bars beside it) in full
// screen. Full screen is SDL's desktop full screen. (A full-screen window
// that loses the focus takes the display from the device; the platform core
// sees that through the window's activation.)
#include <SDL.h>

#include "platform/d3d8/internal.h"
#include "platform/host/video.h"
#include "platform/host/sdl/sdl_host.h"

namespace {

struct Display {
    SDL_Window* window = nullptr;  // the window the renderer was made for
    Uint32 windowId = 0;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureW = 0, textureH = 0;
};

Display g;

bool WindowIsFullScreen(SDL_Window* w) { return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0; }

// The renderer of the current window. A window that has been destroyed took
// its renderer's window with it; that renderer is dropped, not destroyed.
SDL_Renderer* Renderer() {
    SDL_Window* w = sdlhost::Window();
    Uint32 id = w ? SDL_GetWindowID(w) : 0;
    if (w != g.window || id != g.windowId) {
        g.window = w;
        g.windowId = id;
        g.renderer = nullptr;
        g.texture = nullptr;
        g.textureW = g.textureH = 0;
    }
    if (!w) return nullptr;
    if (!g.renderer) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        g.renderer = SDL_CreateRenderer(w, -1, 0);
        if (!g.renderer) g.renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    }
    return g.renderer;
}

}  // namespace

namespace host {

bool VideoSetMode(bool fullScreen, int, int) {
    SDL_Window* w = sdlhost::Window();
    if (!w) return true;
    if (WindowIsFullScreen(w) == fullScreen) return true;
    return SDL_SetWindowFullscreen(w, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

void VideoPresent(const uint32_t* pixels, int width, int height, bool fullScreen) {
    SDL_Renderer* r = Renderer();
    if (!r || width <= 0 || height <= 0) return;
    if (!g.texture || g.textureW != width || g.textureH != height) {
        if (g.texture) SDL_DestroyTexture(g.texture);
        g.texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        g.textureW = width;
        g.textureH = height;
        if (!g.texture) return;
        SDL_SetTextureBlendMode(g.texture, SDL_BLENDMODE_NONE);
    }
    SDL_UpdateTexture(g.texture, nullptr, pixels, width * 4);
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(r, &outW, &outH) != 0) return;
    SDL_Rect dst{0, 0, width, height};
    if (fullScreen) {
        d3d8soft::ScreenRect fit = d3d8soft::Letterbox(outW, outH, width, height);
        dst = SDL_Rect{fit.x, fit.y, fit.width, fit.height};
    }
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderCopy(r, g.texture, nullptr, &dst);
    SDL_RenderPresent(r);
}

VideoLoss VideoCheckLoss(bool) { return VideoLoss{false, false}; }

void VideoRelease() {
    SDL_Window* w = sdlhost::Window();
    if (g.window && g.window == w && g.windowId == SDL_GetWindowID(w)) {
        if (g.texture) SDL_DestroyTexture(g.texture);
        if (g.renderer) SDL_DestroyRenderer(g.renderer);
    }
    g.window = nullptr;
    g.windowId = 0;
    g.renderer = nullptr;
    g.texture = nullptr;
    g.textureW = g.textureH = 0;
}

}  // namespace host
