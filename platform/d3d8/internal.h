// Shared between the software Direct3D device's own files (d3d8/*.cpp,
// d3dx8/*.cpp, host/*/video.cpp); nothing above platform/ includes this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d8/d3d8.h"

namespace d3d8soft {

// ---------------------------------------------------------------- textures
// Every texture of this platform is one of these: one level of 32-bit
// 0xAARRGGBB texels, rows top-down, of the image's own size.
class SoftTexture : public IDirect3DTexture8 {
public:
    SoftTexture(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool);
    ULONG refs = 1;
    UINT width, height;
    D3DFORMAT format;
    D3DPOOL pool;
    bool locked = false;
    std::vector<uint32_t> texels;
    // Per row, (width + 1) counts of the texels left of each column: those
    // with alpha 0 in the low 16 bits, those with alpha 255 in the high 16.
    mutable std::vector<uint32_t> rowCounts;
    // (width + 1) x (height + 1) counts of the texels with alpha 0 above and
    // left of each corner, so any rectangle is judged in four reads.
    mutable std::vector<uint32_t> clearArea;
    // Both are made by the first draw that reads them (TexelCounts) and
    // dropped when the texels are locked.
    mutable bool countsValid = false;
};
// The counts above, up to date, or false for a texture too wide for them.
bool TexelCounts(const SoftTexture& t);
// Whether every texel of the rectangle x0 <= x < x1, y0 <= y < y1 (inside
// the texture) has alpha 0; needs TexelCounts.
inline bool AllClear(const SoftTexture& t, int x0, int y0, int x1, int y1) {
    const size_t w = (size_t)t.width + 1;
    const uint32_t* a = t.clearArea.data();
    uint32_t n = a[(size_t)y1 * w + x1] - a[(size_t)y0 * w + x1] - a[(size_t)y1 * w + x0] + a[(size_t)y0 * w + x0];
    return n == (uint32_t)(x1 - x0) * (uint32_t)(y1 - y0);
}
// Texels with alpha 0 (low 16 bits) and 255 (high 16) in columns x0 <= x < x1 of row y.
inline uint32_t RowCounts(const SoftTexture& t, int y, int x0, int x1) {
    const uint32_t* r = t.rowCounts.data() + (size_t)y * ((size_t)t.width + 1);
    return r[x1] - r[x0];
}

inline SoftTexture* Soft(IDirect3DBaseTexture8* t) { return static_cast<SoftTexture*>(t); }

// ---------------------------------------------------------------- rasterizer
// The render target with its depth buffer.
struct Target {
    uint32_t* colour = nullptr;  // width x height, 0xFFRRGGBB
    int width = 0, height = 0;
    uint32_t* depth = nullptr;   // null without a depth buffer
    uint32_t depthMax = 0;       // the largest depth value of the format
    // While no draw has written depth, the whole buffer holds one value and
    // the depth test needs no per-pixel work.
    bool depthUniform = true;
    uint32_t depthValue = 0;
    // A clear of the whole depth buffer only sets the uniform value; the
    // buffer itself is written when a draw first needs it per pixel.
    bool depthStale = false;
    // Rows whose every pixel is one colour that is not written yet: a clear,
    // or a fill across the whole width, waits there until a draw or the
    // presentation needs the row's pixels. Empty while no row waits.
    std::vector<uint8_t> rowPending;
    std::vector<uint32_t> rowColour;
    int pendingRows = 0;
};

// Writes a value into n 32-bit words (four at a time).
void Fill32(uint32_t* to, uint32_t value, size_t n);
// Marks rows y0 <= y < y1 as one colour throughout.
void FillRows(Target& t, int y0, int y1, uint32_t pixel);
// Writes a waiting row's colour into it.
void FlushRowSlow(Target& t, int y);
inline void FlushRow(Target& t, int y) {
    if (t.pendingRows != 0 && t.rowPending[(size_t)y]) FlushRowSlow(t, y);
}
// Writes every waiting row, and the depth buffer's uniform value when it
// is stale.
void FlushTarget(Target& t);
void FlushDepth(Target& t);

// The device state a draw reads.
struct DrawState {
    const DWORD* renderStates = nullptr;  // 256 entries
    const DWORD* stage0 = nullptr;        // texture-stage states of stage 0, 32 entries
    const SoftTexture* texture = nullptr; // stage 0, or null
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  // viewport within the target, end exclusive
};

// Scratch memory a draw reuses instead of allocating.
struct Scratch {
    std::vector<int32_t> columns;
    std::vector<uint32_t> source;
    std::vector<uint8_t> mask;
};

// Bytes of one vertex of this flexible vertex format, or 0 when the device
// cannot draw it (only pre-transformed positions, D3DFVF_XYZRHW, are drawn).
UINT VertexSize(DWORD fvf);

// Draws primitiveCount triangles of a list, strip or fan. The vertices are
// read only within primitiveCount and stride. Returns false for a primitive
// type the device does not draw (points and lines).
bool Draw(Target& target, const DrawState& state, Scratch& scratch, D3DPRIMITIVETYPE type, UINT primitiveCount,
          const uint8_t* vertices, UINT stride, DWORD fvf);

// Tests switch the quad fast path off to compare it with the general path.
void SetQuadFastPath(bool on);
bool QuadFastPath();
// Tests switch the waiting rows and the stale depth buffer off (every clear
// and fill is then written at once), and with them the eight-pixel (AVX2)
// alpha blends, to compare them with the direct writes.
void SetDeferredFills(bool on);
bool DeferredFills();
struct RasterCounts {
    uint64_t fastQuads = 0;   // quads drawn by the fast path
    uint64_t triangles = 0;   // triangles drawn by the general path
};
RasterCounts& Counts();
// Without pixels, clears and draws are checked as usual but write nothing
// (the replay runner plays the game this way, for speed).
void SetPixels(bool on);
bool Pixels();

// ---------------------------------------------------------------- call journal
// While recording is on, the device, its textures and the fonts write one
// line per call, for tests that check the order of calls.
bool JournalOn();
void SetJournal(bool on);
void JournalAdd(const std::string& line);
std::vector<std::string>& Journal();
const char* RenderStateName(DWORD state);
const char* StageStateName(DWORD state);

// ---------------------------------------------------------------- images
struct DecodedImage {
    UINT width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top-down
    D3DFORMAT sourceFormat = D3DFMT_UNKNOWN;
    bool hasPalette = false;
    PALETTEENTRY palette[256] = {};
};
// The largest image accepted: each side and the whole count of pixels.
constexpr UINT kMaxImageSide = 8192;
constexpr uint64_t kMaxImagePixels = 16ull * 1024 * 1024;
// Decodes a PNG file held in memory; false for anything that is not a
// complete, sound PNG within the limits above.
bool DecodePng(const void* data, size_t size, DecodedImage* image);
// Encodes 0xAARRGGBB pixels as a PNG file (the test host's frame capture).
bool EncodePng(const uint32_t* pixels, int width, int height, bool withAlpha, std::vector<uint8_t>* file);

// ---------------------------------------------------------------- presentation
struct ScreenRect {
    int x, y, width, height;
};
// Where a full-screen frame of width x height goes on an output of outW x
// outH: the largest picture of the frame's aspect that fits, centred, the
// rest left to black bars.
ScreenRect Letterbox(int outW, int outH, int width, int height);

// ---------------------------------------------------------------- reset
// Puts the journal, the counts and the fast-path switch back (test host reset).
void ResetForTests();

}  // namespace d3d8soft
