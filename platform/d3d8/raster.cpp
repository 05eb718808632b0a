// The software device's rasterizer: pre-transformed triangles into a 32-bit
// target. The rules, which make every result deterministic and pixel-exact:
//
// - Positions are snapped to 1/256 pixel. A pixel is the point at its integer
//   coordinates (pixel (3, 4) is the point x = 3.0, y = 4.0). A pixel belongs
//   to a triangle when that point is inside it; a point exactly on an edge
//   belongs to it only for a top edge (horizontal, the triangle below it) or a
//   left edge. So two triangles that share an edge never both draw a pixel of
//   it and never both leave it out, and an axis-aligned rectangle from
//   (x0, y0) to (x1, y1) covers the pixels x0 <= x < x1, y0 <= y < y1.
// - Both windings are drawn unless D3DRS_CULLMODE culls one (with y pointing
//   down, D3DCULL_CCW removes triangles whose corners run anticlockwise on
//   the screen). The rhw of a vertex is not used: attributes are interpolated
//   linearly across the screen.
// - Everything is clipped to the viewport. Triangles with a non-finite
//   position, depth or texture coordinate are not drawn; triangles reaching
//   far beyond the screen are cut to a guard band first, so no arithmetic
//   overflows.
// - Textures are point sampled. The texture coordinate of a pixel, in texels
//   (u times the texture's width), is rounded to 1/2048 texel, which absorbs
//   the rounding of single-precision coordinates, and the texel that contains
//   the rounded point is taken. A point exactly on an edge between two texels
//   takes the texel that lies towards the right of the screen (or, when the
//   coordinate does not change along x, towards the bottom): an unrotated
//   copy shows texel k at the pixel on its left edge, and a quad turned by a
//   quarter turn shows the same texels turned, none wrapped round. Addressing
//   follows D3DTSS_ADDRESSU/V (wrap by default, also mirror, clamp, border).
//   Nothing is read outside a texture.
// - Only texture stage 0 is applied: D3DTOP_DISABLE, SELECTARG1, SELECTARG2,
//   MODULATE, MODULATE2X, MODULATE4X and ADD over the arguments diffuse,
//   current, texture and texture factor (with complement and alpha
//   replicate); other operations modulate. A stage without a texture reads
//   the texture argument as opaque white.
// - Every product of two 8-bit values a and b is round(a * b / 255); a blend
//   is min(255, src * srcFactor + dst * destFactor) per colour channel with
//   each product rounded so. The target holds no alpha: it reads as 255.
// - Alpha test, depth test and depth write are applied; fog, specular,
//   dithering, the fill mode, the colour write mask and blend operations
//   other than addition are not.
//
// Axis-aligned quads with an axis-aligned texture mapping (every unrotated
// sprite) take a fast path that gives the same pixels without the per-pixel
// edge and interpolation work; the commonest blends run four pixels at a
// time (SSE2) with the same arithmetic. Under the alpha blends a row of
// texels that are all clear leaves the target alone and a row that is all
// opaque is copied, judged from counts kept per texture (a quad of nothing
// but clear texels costs its set-up only). A clear, or a fill of one colour
// across whole rows, is kept per row as that colour until a draw or the
// presentation needs the row's pixels, so a frame's clear and a full-screen
// fill beneath an opaque background write nothing.
#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define OV_WIDE_BLENDS 1
#endif

#include "platform/d3d8/internal.h"

namespace d3d8soft {

namespace {

bool g_fastPath = true;
bool g_pixels = true;
bool g_deferred = true;
RasterCounts g_counts;

constexpr double kGuard = 1048576.0;      // guard band, pixels either side of the origin
constexpr double kFastLimit = 16777216.0;  // fast-path positions stay within this

// ---------------------------------------------------------------- 8-bit arithmetic
inline uint32_t Mul8(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}
// Two channels at bits 0 and 16, each times f, each rounded as Mul8.
inline uint32_t Mul8x2(uint32_t lanes, uint32_t f) {
    uint32_t t = lanes * f + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}
// All four channels times f.
inline uint32_t MulAll(uint32_t p, uint32_t f) {
    return Mul8x2(p & 0x00FF00FFu, f) | (Mul8x2((p >> 8) & 0x00FF00FFu, f) << 8);
}
// Channel by channel product of two colours.
inline uint32_t Modulate(uint32_t p, uint32_t c) {
    return (Mul8(p >> 24, c >> 24) << 24) | (Mul8((p >> 16) & 0xFF, (c >> 16) & 0xFF) << 16) |
           (Mul8((p >> 8) & 0xFF, (c >> 8) & 0xFF) << 8) | Mul8(p & 0xFF, c & 0xFF);
}
// Saturated sum of the colour channels; the alpha of the result is 255.
inline uint32_t AddSatRgb(uint32_t a, uint32_t b) {
    uint32_t rb = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
    uint32_t g = (a & 0x0000FF00u) + (b & 0x0000FF00u);
    uint32_t orb = rb & 0x01000100u;
    rb = (rb | (orb - (orb >> 8))) & 0x00FF00FFu;
    uint32_t og = g & 0x00010000u;
    g = (g | (og - (og >> 8))) & 0x0000FF00u;
    return 0xFF000000u | rb | g;
}
inline uint32_t Ch(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

#if defined(__SSE2__)
// Four pixels at a time, each channel in a 16-bit lane, with exactly the
// arithmetic of Mul8 and AddSatRgb above (products below 65536, the sum
// saturated by the pack).
inline __m128i Div255(__m128i t) {
    t = _mm_add_epi16(t, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
// Per pixel alpha in every lane of its channels: lanes of pixels 0, 1 (lo)
// and 2, 3 (hi).
inline void AlphaLanes(__m128i s, __m128i* lo, __m128i* hi) {
    __m128i a = _mm_srli_epi32(s, 24);
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    *lo = _mm_unpacklo_epi32(a, a);
    *hi = _mm_unpackhi_epi32(a, a);
}
inline __m128i AlphaBlend4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    __m128i aLo, aHi;
    AlphaLanes(s, &aLo, &aHi);
    __m128i lo = _mm_add_epi16(Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), aLo)),
                               Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, aLo))));
    __m128i hi = _mm_add_epi16(Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), aHi)),
                               Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, aHi))));
    return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32((int)0xFF000000u));
}
// Channel by channel product with one colour, given as 16-bit lanes of two
// pixels.
inline __m128i Modulate4(__m128i t, __m128i c16) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), c16));
    __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), c16));
    return _mm_packus_epi16(lo, hi);
}
inline __m128i Lanes16(uint32_t c) { return _mm_unpacklo_epi8(_mm_set1_epi32((int)c), _mm_setzero_si128()); }
#endif

#if defined(OV_WIDE_BLENDS)
// Eight pixels at a time on processors with AVX2, with the arithmetic of
// the four-pixel code above (every step works within 128-bit halves, so
// the pixels keep their order). Each returns how many pixels it did.
bool g_wide = true;
bool WideBlends() {
    static const bool has = __builtin_cpu_supports("avx2");
    return g_wide && has;
}

__attribute__((target("avx2"))) inline __m256i Div255x8(__m256i t) {
    t = _mm256_add_epi16(t, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

__attribute__((target("avx2"))) int AlphaSpan8(uint32_t* dst, const uint32_t* src, int n) {
    const __m256i zero = _mm256_setzero_si256(), full16 = _mm256_set1_epi16(255);
    const __m256i full = _mm256_set1_epi32((int)0xFF000000u);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i a = _mm256_and_si256(s, full);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, full)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
            continue;
        }
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, zero)) == -1) continue;
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        __m256i al = _mm256_srli_epi32(s, 24);
        al = _mm256_or_si256(al, _mm256_slli_epi32(al, 16));
        __m256i aLo = _mm256_unpacklo_epi32(al, al), aHi = _mm256_unpackhi_epi32(al, al);
        __m256i lo = _mm256_add_epi16(
            Div255x8(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), aLo)),
            Div255x8(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(full16, aLo))));
        __m256i hi = _mm256_add_epi16(
            Div255x8(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), aHi)),
            Div255x8(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(full16, aHi))));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_or_si256(_mm256_packus_epi16(lo, hi), full));
    }
    return i;
}

// term: the source times its alpha; inv: 255 minus that alpha.
__attribute__((target("avx2"))) int AlphaConst8(uint32_t* dst, uint32_t term, uint32_t inv, int n) {
    const __m256i zero = _mm256_setzero_si256(), inv16 = _mm256_set1_epi16((short)inv);
    const __m256i term16 = _mm256_unpacklo_epi8(_mm256_set1_epi32((int)term), zero);
    const __m256i full = _mm256_set1_epi32((int)0xFF000000u);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        __m256i lo = _mm256_add_epi16(term16, Div255x8(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), inv16)));
        __m256i hi = _mm256_add_epi16(term16, Div255x8(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), inv16)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_or_si256(_mm256_packus_epi16(lo, hi), full));
    }
    return i;
}
#endif

// ---------------------------------------------------------------- vertex layout
struct Layout {
    UINT size = 0;
    int diffuse = -1;
    int tex = -1;  // first texture coordinate set
    int texCount = 0;
};

bool LayoutOf(DWORD fvf, Layout* l) {
    if ((fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZRHW) return false;
    if (fvf & D3DFVF_NORMAL) return false;
    if (fvf >> 16) return false;  // texture coordinate sets other than two floats
    if (fvf & ~(DWORD)(D3DFVF_POSITION_MASK | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK))
        return false;
    int off = 16;
    if (fvf & D3DFVF_PSIZE) off += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        l->diffuse = off;
        off += 4;
    }
    if (fvf & D3DFVF_SPECULAR) off += 4;
    l->texCount = (int)((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    if (l->texCount > 8) return false;
    l->tex = off;
    off += 8 * l->texCount;
    l->size = (UINT)off;
    return true;
}

struct RVert {
    float x, y, z, u, v;
    uint32_t c;
};

// ---------------------------------------------------------------- the pipeline of one draw
enum BlendKind { kOpaque, kAlpha, kAddAlpha, kInvSrcColour, kAdd, kSrcColour, kInvDest, kGeneric };

struct Pipe {
    const SoftTexture* texture = nullptr;  // set with tex
    const uint32_t* tex = nullptr;
    int tw = 1, th = 1;
    uint32_t addrU = D3DTADDRESS_WRAP, addrV = D3DTADDRESS_WRAP, border = 0;
    uint32_t cop, carg1, carg2, aop, aarg1, aarg2, tfactor;
    int texSet = 0;
    int blend = kOpaque;
    uint32_t sb = D3DBLEND_ONE, db = D3DBLEND_ZERO;
    bool alphaTest = false;
    uint32_t alphaFunc = D3DCMP_ALWAYS, alphaRef = 0;
    bool depthTest = false, zWrite = false;
    uint32_t zFunc = D3DCMP_LESSEQUAL;
    bool flat = false;
    uint32_t cull = D3DCULL_NONE;
    int clipX0, clipY0, clipX1, clipY1;
};

int Classify(uint32_t* sb, uint32_t* db) {
    if (*sb == D3DBLEND_BOTHSRCALPHA) {
        *sb = D3DBLEND_SRCALPHA;
        *db = D3DBLEND_INVSRCALPHA;
    } else if (*sb == D3DBLEND_BOTHINVSRCALPHA) {
        *sb = D3DBLEND_INVSRCALPHA;
        *db = D3DBLEND_SRCALPHA;
    }
    uint32_t s = *sb, d = *db;
    if (s == D3DBLEND_ONE && d == D3DBLEND_ZERO) return kOpaque;
    if (s == D3DBLEND_SRCALPHA && d == D3DBLEND_INVSRCALPHA) return kAlpha;
    if (s == D3DBLEND_SRCALPHA && d == D3DBLEND_ONE) return kAddAlpha;
    if (s == D3DBLEND_ZERO && d == D3DBLEND_INVSRCCOLOR) return kInvSrcColour;
    if (s == D3DBLEND_ONE && d == D3DBLEND_ONE) return kAdd;
    if (s == D3DBLEND_ZERO && d == D3DBLEND_SRCCOLOR) return kSrcColour;
    if (s == D3DBLEND_INVDESTCOLOR && d == D3DBLEND_ZERO) return kInvDest;
    return kGeneric;
}

Pipe MakePipe(const Target& tg, const DrawState& st) {
    const DWORD* rs = st.renderStates;
    const DWORD* ts = st.stage0;
    Pipe p;
    if (st.texture && !st.texture->texels.empty()) {
        p.texture = st.texture;
        p.tex = st.texture->texels.data();
        p.tw = (int)st.texture->width;
        p.th = (int)st.texture->height;
    }
    p.addrU = ts[D3DTSS_ADDRESSU];
    p.addrV = ts[D3DTSS_ADDRESSV];
    p.border = ts[D3DTSS_BORDERCOLOR];
    p.cop = ts[D3DTSS_COLOROP];
    p.carg1 = ts[D3DTSS_COLORARG1];
    p.carg2 = ts[D3DTSS_COLORARG2];
    p.aop = ts[D3DTSS_ALPHAOP];
    p.aarg1 = ts[D3DTSS_ALPHAARG1];
    p.aarg2 = ts[D3DTSS_ALPHAARG2];
    p.tfactor = rs[D3DRS_TEXTUREFACTOR];
    p.texSet = (int)(ts[D3DTSS_TEXCOORDINDEX] & 0xFFFF);
    if (rs[D3DRS_ALPHABLENDENABLE]) {
        p.sb = rs[D3DRS_SRCBLEND];
        p.db = rs[D3DRS_DESTBLEND];
        p.blend = Classify(&p.sb, &p.db);
    }
    p.alphaFunc = rs[D3DRS_ALPHAFUNC];
    p.alphaRef = rs[D3DRS_ALPHAREF] & 0xFF;
    p.alphaTest = rs[D3DRS_ALPHATESTENABLE] != 0 && p.alphaFunc != D3DCMP_ALWAYS;
    p.zFunc = rs[D3DRS_ZFUNC];
    p.depthTest = tg.depth != nullptr && rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    p.zWrite = p.depthTest && rs[D3DRS_ZWRITEENABLE] != 0;
    if (p.depthTest && p.zFunc == D3DCMP_ALWAYS && !p.zWrite) p.depthTest = false;
    p.flat = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    p.cull = rs[D3DRS_CULLMODE];
    p.clipX0 = std::max(0, st.clipX0);
    p.clipY0 = std::max(0, st.clipY0);
    p.clipX1 = std::min(tg.width, st.clipX1);
    p.clipY1 = std::min(tg.height, st.clipY1);
    return p;
}

// ---------------------------------------------------------------- texture stage 0
inline uint32_t ArgValue(uint32_t arg, uint32_t tex, uint32_t diffuse, uint32_t tfactor) {
    uint32_t v;
    switch (arg & D3DTA_SELECTMASK) {
        case D3DTA_TEXTURE: v = tex; break;
        case D3DTA_TFACTOR: v = tfactor; break;
        case D3DTA_SPECULAR: v = 0; break;
        default: v = diffuse; break;  // diffuse, and current (at stage 0 the diffuse colour)
    }
    if (arg & D3DTA_COMPLEMENT) v = ~v;
    if (arg & D3DTA_ALPHAREPLICATE) v = (v >> 24) * 0x01010101u;
    return v;
}

inline uint32_t Op(uint32_t op, uint32_t a, uint32_t b) {
    switch (op) {
        case D3DTOP_SELECTARG1: return a;
        case D3DTOP_SELECTARG2: return b;
        case D3DTOP_MODULATE2X: return std::min<uint32_t>(255, 2 * Mul8(a, b));
        case D3DTOP_MODULATE4X: return std::min<uint32_t>(255, 4 * Mul8(a, b));
        case D3DTOP_ADD: return std::min<uint32_t>(255, a + b);
        default: return Mul8(a, b);
    }
}

uint32_t Combine(const Pipe& p, uint32_t tex, uint32_t diffuse) {
    if (p.cop == D3DTOP_DISABLE) return diffuse;
    uint32_t c1 = ArgValue(p.carg1, tex, diffuse, p.tfactor);
    uint32_t c2 = ArgValue(p.carg2, tex, diffuse, p.tfactor);
    uint32_t rgb = (Op(p.cop, Ch(c1, 16), Ch(c2, 16)) << 16) | (Op(p.cop, Ch(c1, 8), Ch(c2, 8)) << 8) |
                   Op(p.cop, Ch(c1, 0), Ch(c2, 0));
    uint32_t a;
    if (p.aop == D3DTOP_DISABLE) {
        a = diffuse >> 24;
    } else {
        uint32_t a1 = ArgValue(p.aarg1, tex, diffuse, p.tfactor) >> 24;
        uint32_t a2 = ArgValue(p.aarg2, tex, diffuse, p.tfactor) >> 24;
        a = Op(p.aop, a1, a2);
    }
    return (a << 24) | rgb;
}

// How the source colour follows from the texel, for a draw of one colour.
enum SourceKind { kSrcTexel, kSrcModulate, kSrcConstant, kSrcCombine };

bool IsTexArg(uint32_t a) { return a == D3DTA_TEXTURE; }
bool IsDiffuseArg(uint32_t a) { return a == D3DTA_DIFFUSE || a == D3DTA_CURRENT; }
bool ModulatesTexture(uint32_t op, uint32_t a1, uint32_t a2) {
    return op == D3DTOP_MODULATE && ((IsTexArg(a1) && IsDiffuseArg(a2)) || (IsDiffuseArg(a1) && IsTexArg(a2)));
}
bool SelectsTexture(uint32_t op, uint32_t a1, uint32_t a2) {
    return (op == D3DTOP_SELECTARG1 && IsTexArg(a1)) || (op == D3DTOP_SELECTARG2 && IsTexArg(a2));
}

SourceKind SourceOf(const Pipe& p, uint32_t colour) {
    if (!p.tex) return kSrcConstant;
    bool colourMod = ModulatesTexture(p.cop, p.carg1, p.carg2);
    bool alphaMod = ModulatesTexture(p.aop, p.aarg1, p.aarg2);
    bool colourSel = SelectsTexture(p.cop, p.carg1, p.carg2);
    bool alphaSel = SelectsTexture(p.aop, p.aarg1, p.aarg2);
    if ((colourMod || colourSel) && (alphaMod || alphaSel)) {
        if (colourSel && alphaSel) return kSrcTexel;
        if (colourMod && alphaMod) return colour == 0xFFFFFFFFu ? kSrcTexel : kSrcModulate;
        if (colour == 0xFFFFFFFFu) return kSrcTexel;  // modulating by white changes nothing
    }
    return kSrcCombine;
}

// ---------------------------------------------------------------- sampling
// Which way the texel towards the right (then the bottom) of the screen lies
// from an edge: true when the coordinate falls in that direction. A change
// along x that is rounding noise beside the change along y (as planes of
// clipped triangles have) counts as none.
inline bool EdgeBackward(double alongX, double alongY) {
    if (std::fabs(alongX) <= std::fabs(alongY) * 1e-9) alongX = 0;
    return alongX < 0 || (alongX == 0 && alongY < 0);
}

// The texel index of texture coordinate s (in texels) along a side of the
// given size, or -1 for the border colour. backward: see EdgeBackward.
int TexelIndex(double s, int size, uint32_t mode, bool backward) {
    if (!(std::fabs(s) < 1e15)) {
        if (!std::isfinite(s))
            s = 0.0;
        else if (mode == D3DTADDRESS_WRAP)
            s = std::fmod(s, (double)size);
        else if (mode == D3DTADDRESS_MIRROR)
            s = std::fmod(s, 2.0 * size);
        else
            s = s < 0 ? -1e15 : 1e15;
    }
    // floor(s * 2048 + 0.5), exactly, without a library call.
    double t = s * 2048.0 + 0.5;
    int64_t q = (int64_t)t;
    if ((double)q > t) --q;
    int64_t i = q >> 11;
    if (backward && (q & 2047) == 0) i -= 1;
    int64_t n = size;
    if ((uint64_t)i < (uint64_t)n && mode != D3DTADDRESS_MIRRORONCE) return (int)i;  // inside: every mode agrees
    switch (mode) {
        case D3DTADDRESS_MIRROR: {
            int64_t m = i % (2 * n);
            if (m < 0) m += 2 * n;
            return (int)(m < n ? m : 2 * n - 1 - m);
        }
        case D3DTADDRESS_CLAMP:
            return (int)std::clamp<int64_t>(i, 0, n - 1);
        case D3DTADDRESS_BORDER:
            return -1;
        case D3DTADDRESS_MIRRORONCE:
            if (i < 0) i = -i - 1;
            return (int)std::min<int64_t>(i, n - 1);
        default: {
            int64_t m = i % n;
            if (m < 0) m += n;
            return (int)m;
        }
    }
}

// Whether two coordinates along a line of pixels fall in one texel before
// addressing, by the rule of TexelIndex. That index never decreases as the
// coordinate grows, so equal ends of a run of pixels mean one texel for the
// whole run.
bool SameTexel(double a, double b, bool backward) {
    if (!(std::fabs(a) < 1e15) || !(std::fabs(b) < 1e15)) return false;
    auto raw = [backward](double s) {
        double t = s * 2048.0 + 0.5;
        int64_t q = (int64_t)t;
        if ((double)q > t) --q;
        int64_t i = q >> 11;
        if (backward && (q & 2047) == 0) i -= 1;
        return i;
    };
    return raw(a) == raw(b);
}

// Whether the coordinates first + k * step, k = 0 .. n - 1, fall in n
// texels one after another before addressing, by the rule of TexelIndex;
// *index is then the first of them. It holds when the step is one texel up
// to a drift of less than a quarter of the 1/2048 rounding over the run and
// the first coordinate lies near the middle of a rounding step (as any
// texel-aligned coordinate does): then every coordinate rounds to the first
// one's step plus k whole texels.
bool StepsByOne(double first, double step, int n, bool backward, int64_t* index) {
    if (!(std::fabs(first) < 1e6) || !(std::fabs(step - 1.0) * 2048.0 * n < 0.25)) return false;
    double t = first * 2048.0 + 0.5;
    int64_t q = (int64_t)t;
    if ((double)q > t) --q;
    double within = t - (double)q;
    if (within < 0.3 || within > 0.7) return false;
    if (backward) q -= 1;
    *index = q >> 11;
    return true;
}

inline uint32_t Fetch(const Pipe& p, int col, int row) {
    if (col < 0 || row < 0) return p.border;
    return p.tex[(size_t)row * (size_t)p.tw + (size_t)col];
}

// ---------------------------------------------------------------- blending
inline uint32_t Factor(uint32_t f, uint32_t sch, uint32_t sa, uint32_t dch) {
    const uint32_t da = 255;
    switch (f) {
        case D3DBLEND_ZERO: return 0;
        case D3DBLEND_ONE: return 255;
        case D3DBLEND_SRCCOLOR: return sch;
        case D3DBLEND_INVSRCCOLOR: return 255 - sch;
        case D3DBLEND_SRCALPHA: return sa;
        case D3DBLEND_INVSRCALPHA: return 255 - sa;
        case D3DBLEND_DESTALPHA: return da;
        case D3DBLEND_INVDESTALPHA: return 255 - da;
        case D3DBLEND_DESTCOLOR: return dch;
        case D3DBLEND_INVDESTCOLOR: return 255 - dch;
        case D3DBLEND_SRCALPHASAT: return std::min(sa, 255 - da);
        default: return 0;
    }
}

inline uint32_t BlendGeneric(uint32_t s, uint32_t d, uint32_t sb, uint32_t db) {
    uint32_t sa = s >> 24;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t sc = Ch(s, shift), dc = Ch(d, shift);
        uint32_t v = Mul8(sc, Factor(sb, sc, sa, dc)) + Mul8(dc, Factor(db, sc, sa, dc));
        out |= std::min<uint32_t>(v, 255) << shift;
    }
    return out;
}

template <int K>
inline uint32_t BlendT(uint32_t s, uint32_t d, const Pipe& p) {
    if constexpr (K == kOpaque) {
        (void)d;
        return s | 0xFF000000u;
    } else if constexpr (K == kAlpha) {
        uint32_t a = s >> 24;
        if (a == 0) return d;
        if (a == 255) return s | 0xFF000000u;
        return AddSatRgb(MulAll(s, a), MulAll(d, 255 - a));
    } else if constexpr (K == kAddAlpha) {
        uint32_t a = s >> 24;
        if (a == 0) return d;
        return AddSatRgb(MulAll(s, a), d);
    } else if constexpr (K == kInvSrcColour) {
        return 0xFF000000u | (Mul8(Ch(d, 16), 255 - Ch(s, 16)) << 16) | (Mul8(Ch(d, 8), 255 - Ch(s, 8)) << 8) |
               Mul8(Ch(d, 0), 255 - Ch(s, 0));
    } else if constexpr (K == kAdd) {
        return AddSatRgb(s, d);
    } else if constexpr (K == kSrcColour) {
        return 0xFF000000u | (Mul8(Ch(d, 16), Ch(s, 16)) << 16) | (Mul8(Ch(d, 8), Ch(s, 8)) << 8) |
               Mul8(Ch(d, 0), Ch(s, 0));
    } else if constexpr (K == kInvDest) {
        return 0xFF000000u | (Mul8(Ch(s, 16), 255 - Ch(d, 16)) << 16) | (Mul8(Ch(s, 8), 255 - Ch(d, 8)) << 8) |
               Mul8(Ch(s, 0), 255 - Ch(d, 0));
    } else {
        return BlendGeneric(s, d, p.sb, p.db);
    }
}

uint32_t BlendOne(const Pipe& p, uint32_t s, uint32_t d) {
    switch (p.blend) {
        case kOpaque: return BlendT<kOpaque>(s, d, p);
        case kAlpha: return BlendT<kAlpha>(s, d, p);
        case kAddAlpha: return BlendT<kAddAlpha>(s, d, p);
        case kInvSrcColour: return BlendT<kInvSrcColour>(s, d, p);
        case kAdd: return BlendT<kAdd>(s, d, p);
        case kSrcColour: return BlendT<kSrcColour>(s, d, p);
        case kInvDest: return BlendT<kInvDest>(s, d, p);
        default: return BlendT<kGeneric>(s, d, p);
    }
}

template <int K>
void BlendSpanT(uint32_t* dst, const uint32_t* src, int n, const Pipe& p) {
    int i = 0;
#if defined(OV_WIDE_BLENDS)
    if constexpr (K == kAlpha) {
        if (WideBlends()) i = AlphaSpan8(dst, src, n);
    }
#endif
#if defined(__SSE2__)
    if constexpr (K == kAlpha) {
        const __m128i full = _mm_set1_epi32((int)0xFF000000u);
        for (; i + 4 <= n; i += 4) {
            __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            __m128i a = _mm_and_si128(s, full);
            int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(a, full));
            if (opaque == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
                continue;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xFFFF) continue;
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), AlphaBlend4(s, d));
        }
    } else if constexpr (K == kOpaque) {
        const __m128i full = _mm_set1_epi32((int)0xFF000000u);
        for (; i + 4 <= n; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), full));
    }
#endif
    for (; i < n; ++i) dst[i] = BlendT<K>(src[i], dst[i], p);
}

template <int K>
void BlendConstT(uint32_t* dst, uint32_t s, int n, const Pipe& p) {
    if constexpr (K == kOpaque) {
        Fill32(dst, s | 0xFF000000u, (size_t)n);
    } else if constexpr (K == kAlpha) {
        uint32_t a = s >> 24;
        if (a == 0) return;
        if (a == 255) {
            Fill32(dst, s | 0xFF000000u, (size_t)n);
            return;
        }
        uint32_t term = MulAll(s, a), inv = 255 - a;
        int i = 0;
#if defined(OV_WIDE_BLENDS)
        if (WideBlends()) i = AlphaConst8(dst, term, inv, n);
#endif
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), inv16 = _mm_set1_epi16((short)inv), term16 = Lanes16(term);
        const __m128i full = _mm_set1_epi32((int)0xFF000000u);
        for (; i + 4 <= n; i += 4) {
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
            __m128i lo = _mm_add_epi16(term16, Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inv16)));
            __m128i hi = _mm_add_epi16(term16, Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inv16)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(_mm_packus_epi16(lo, hi), full));
        }
#endif
        for (; i < n; ++i) dst[i] = AddSatRgb(term, MulAll(dst[i], inv));
    } else {
        for (int i = 0; i < n; ++i) dst[i] = BlendT<K>(s, dst[i], p);
    }
}

void BlendSpan(uint32_t* dst, const uint32_t* src, int n, const Pipe& p) {
    switch (p.blend) {
        case kOpaque: BlendSpanT<kOpaque>(dst, src, n, p); break;
        case kAlpha: BlendSpanT<kAlpha>(dst, src, n, p); break;
        case kAddAlpha: BlendSpanT<kAddAlpha>(dst, src, n, p); break;
        case kInvSrcColour: BlendSpanT<kInvSrcColour>(dst, src, n, p); break;
        case kAdd: BlendSpanT<kAdd>(dst, src, n, p); break;
        case kSrcColour: BlendSpanT<kSrcColour>(dst, src, n, p); break;
        case kInvDest: BlendSpanT<kInvDest>(dst, src, n, p); break;
        default: BlendSpanT<kGeneric>(dst, src, n, p); break;
    }
}

void BlendConst(uint32_t* dst, uint32_t s, int n, const Pipe& p) {
    switch (p.blend) {
        case kOpaque: BlendConstT<kOpaque>(dst, s, n, p); break;
        case kAlpha: BlendConstT<kAlpha>(dst, s, n, p); break;
        case kAddAlpha: BlendConstT<kAddAlpha>(dst, s, n, p); break;
        case kInvSrcColour: BlendConstT<kInvSrcColour>(dst, s, n, p); break;
        case kAdd: BlendConstT<kAdd>(dst, s, n, p); break;
        case kSrcColour: BlendConstT<kSrcColour>(dst, s, n, p); break;
        case kInvDest: BlendConstT<kInvDest>(dst, s, n, p); break;
        default: BlendConstT<kGeneric>(dst, s, n, p); break;
    }
}

// One colour blended over n pixels of row py from px0. A row that waits
// with one colour stays waiting when the span covers it whole: the result
// is one colour again. A whole row of a result that does not depend on the
// target waits in the same way.
void RowConst(Target& tg, const Pipe& p, int py, int px0, int n, uint32_t s) {
    if (g_deferred && px0 == 0 && n == tg.width) {
        if (tg.pendingRows != 0 && tg.rowPending[(size_t)py]) {
            tg.rowColour[(size_t)py] = BlendOne(p, s, tg.rowColour[(size_t)py]);
            return;
        }
        if (p.blend == kOpaque || (p.blend == kAlpha && (s >> 24) == 255)) {
            FillRows(tg, py, py + 1, s | 0xFF000000u);
            return;
        }
    }
    FlushRow(tg, py);
    BlendConst(tg.colour + (size_t)py * tg.width + px0, s, n, p);
}

// Row py is about to be written whole without being read: a colour it
// waits with is dropped.
inline void DropRow(Target& tg, int py) {
    if (tg.pendingRows != 0 && tg.rowPending[(size_t)py]) {
        tg.rowPending[(size_t)py] = 0;
        --tg.pendingRows;
    }
}

// ---------------------------------------------------------------- tests
inline bool Compare(uint32_t func, uint32_t a, uint32_t b) {
    switch (func) {
        case D3DCMP_NEVER: return false;
        case D3DCMP_LESS: return a < b;
        case D3DCMP_EQUAL: return a == b;
        case D3DCMP_LESSEQUAL: return a <= b;
        case D3DCMP_GREATER: return a > b;
        case D3DCMP_NOTEQUAL: return a != b;
        case D3DCMP_GREATEREQUAL: return a >= b;
        default: return true;
    }
}

inline uint32_t QuantizeDepth(double z, uint32_t max) {
    if (!(z > 0.0)) return 0;
    if (z >= 1.0) return max;
    return (uint32_t)std::floor(z * (double)max + 0.5);
}

// ---------------------------------------------------------------- integer helpers
inline int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b, r = a % b;
    return (r != 0 && ((r < 0) != (b < 0))) ? q - 1 : q;
}
inline int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }
inline int64_t Snap(double v) { return (int64_t)std::floor(v * 256.0 + 0.5); }

bool Culled(uint32_t cull, double area) {
    if (cull == D3DCULL_CW) return area > 0;
    if (cull == D3DCULL_CCW) return area < 0;
    return false;
}

// ---------------------------------------------------------------- the quad fast path
// An unrotated quad of one colour and depth whose texture coordinates follow
// its axes: drawn row by row from a table of texel columns. Returns false
// when the quad is not of that kind (the general path then draws it).
bool TryQuad(Target& tg, const Pipe& p, Scratch& sc, const RVert* v) {
    int64_t X[4], Y[4];
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || !std::isfinite(v[i].z) ||
            !std::isfinite(v[i].u) || !std::isfinite(v[i].v))
            return false;
        if (std::fabs(v[i].x) > kFastLimit || std::fabs(v[i].y) > kFastLimit) return false;
        X[i] = Snap(v[i].x);
        Y[i] = Snap(v[i].y);
    }
    if (!(X[0] == X[3] && X[1] == X[2] && Y[0] == Y[1] && Y[2] == Y[3])) return false;
    if (!(v[0].u == v[3].u && v[1].u == v[2].u && v[0].v == v[1].v && v[2].v == v[3].v)) return false;
    uint32_t colour = v[0].c;
    if (!p.flat && !(v[1].c == colour && v[2].c == colour && v[3].c == colour)) return false;
    if (!(v[1].z == v[0].z && v[2].z == v[0].z && v[3].z == v[0].z)) return false;
    if (p.alphaTest) return false;
    if (p.depthTest && (p.zWrite || !tg.depthUniform)) return false;

    ++g_counts.fastQuads;
    if (X[0] == X[1] || Y[0] == Y[2]) return true;  // no area: nothing to draw
    double area = (double)(X[1] - X[0]) * (double)(Y[2] - Y[0]);
    if (Culled(p.cull, area)) return true;
    if (p.depthTest && !Compare(p.zFunc, QuantizeDepth(v[0].z, tg.depthMax), tg.depthValue)) return true;

    int64_t xl = std::min(X[0], X[1]), xr = std::max(X[0], X[1]);
    int64_t yt = std::min(Y[0], Y[2]), yb = std::max(Y[0], Y[2]);
    int px0 = (int)std::max<int64_t>(p.clipX0, CeilDiv(xl, 256));
    int px1 = (int)std::min<int64_t>(p.clipX1, CeilDiv(xr, 256));
    int py0 = (int)std::max<int64_t>(p.clipY0, CeilDiv(yt, 256));
    int py1 = (int)std::min<int64_t>(p.clipY1, CeilDiv(yb, 256));
    if (px0 >= px1 || py0 >= py1) return true;
    int n = px1 - px0;

    SourceKind kind = SourceOf(p, colour);
    if (kind == kSrcConstant) {
        uint32_t s = Combine(p, 0xFFFFFFFFu, colour);
        for (int py = py0; py < py1; ++py) RowConst(tg, p, py, px0, n, s);
        return true;
    }

    // Texel columns of the covered pixels, and whether they run on one by
    // one inside the texture (then a row is read in place).
    double x0 = (double)X[0] / 256.0, x1 = (double)X[1] / 256.0;
    double s0 = (double)v[0].u * p.tw, s1 = (double)v[1].u * p.tw;
    double ds = (s1 - s0) / (x1 - x0);
    double y0 = (double)Y[0] / 256.0, y3 = (double)Y[3] / 256.0;
    double t0 = (double)v[0].v * p.th, t3 = (double)v[3].v * p.th;
    double dt = (t3 - t0) / (y3 - y0);
    sc.columns.resize((size_t)n);
    bool contiguous = true, uniform = true;
    if (ds == 1.0 && p.addrU == D3DTADDRESS_WRAP && std::fabs(s0) < 1e9) {
        // One texel per pixel: every coordinate is the first plus a whole
        // number, exactly, so the columns simply count on (and wrap).
        int c = TexelIndex(s0 + ((double)px0 - x0), p.tw, p.addrU, false);
        for (int i = 0; i < n; ++i) {
            sc.columns[(size_t)i] = c;
            if (i > 0 && c == 0) contiguous = false;
            if (++c == p.tw) c = 0;
        }
        uniform = n == 1;
    } else if (int64_t c0 = 0; StepsByOne(s0 + ((double)px0 - x0) * ds, ds, n, EdgeBackward(ds, 0), &c0) &&
                               c0 >= 0 && c0 + n <= p.tw) {
        // Nearly one texel per pixel (coordinates of a texture whose size
        // is no power of two), inside the texture: the columns count on.
        for (int i = 0; i < n; ++i) sc.columns[(size_t)i] = (int32_t)c0 + i;
        uniform = n == 1;
    } else if (n > 1 && SameTexel(s0 + ((double)px0 - x0) * ds, s0 + ((double)(px0 + (n - 1)) - x0) * ds,
                                  EdgeBackward(ds, 0))) {
        // A texel stretched across the whole span.
        int c = TexelIndex(s0 + ((double)px0 - x0) * ds, p.tw, p.addrU, EdgeBackward(ds, 0));
        std::fill(sc.columns.begin(), sc.columns.end(), c);
        contiguous = false;
    } else {
        for (int i = 0; i < n; ++i) {
            int c = TexelIndex(s0 + ((double)(px0 + i) - x0) * ds, p.tw, p.addrU, EdgeBackward(ds, 0));
            sc.columns[(size_t)i] = c;
            if (c < 0 || (i > 0 && c != sc.columns[(size_t)i - 1] + 1)) contiguous = false;
            if (c != sc.columns[0]) uniform = false;
        }
    }
    const int32_t* cols = sc.columns.data();
    // Rows of texels that run on one by one can be judged whole from the
    // texture's counts: all alpha 0 leaves the target as it is under the
    // alpha blends (a modulated alpha 0 stays 0), all alpha 255 copies
    // straight.
    const bool runs = contiguous && !uniform && p.texture && TexelCounts(*p.texture);
    const bool skipClear = runs && (kind == kSrcTexel || kind == kSrcModulate) &&
                           (p.blend == kAlpha || p.blend == kAddAlpha);
    const bool copyOpaque = runs && kind == kSrcTexel && (p.blend == kAlpha || p.blend == kOpaque);
    const bool wholeRow = px0 == 0 && n == tg.width;
    sc.source.resize((size_t)n);
    uint32_t* src = sc.source.data();
    bool rowStep = dt == 1.0 && p.addrV == D3DTADDRESS_WRAP && std::fabs(t0) < 1e9;
    // One texel row for every pixel row (a stretched texel).
    const bool oneRow = !rowStep && py1 - py0 > 1 &&
                        SameTexel(t0 + ((double)py0 - y0) * dt, t0 + ((double)(py1 - 1) - y0) * dt, EdgeBackward(0, dt));
    // Nearly one texel row per pixel row, inside the texture.
    int64_t firstRow = 0;
    const bool rowsRun = !rowStep && !oneRow &&
                         StepsByOne(t0 + ((double)py0 - y0) * dt, dt, py1 - py0, EdgeBackward(0, dt), &firstRow) &&
                         firstRow >= 0 && firstRow + (py1 - py0) <= p.th;
    int row = rowStep  ? TexelIndex(t0 + ((double)py0 - y0), p.th, p.addrV, false)
              : oneRow ? TexelIndex(t0 + ((double)py0 - y0) * dt, p.th, p.addrV, EdgeBackward(0, dt))
              : rowsRun ? (int)firstRow
                        : 0;
    if (skipClear && (rowStep || rowsRun) && row + (py1 - py0) <= p.th &&
        AllClear(*p.texture, cols[0], row, cols[0] + n, row + (py1 - py0)))
        return true;  // nothing but clear texels
    for (int py = py0; py < py1; ++py) {
        uint32_t* dst = tg.colour + (size_t)py * tg.width + px0;
        if (py > py0 && rowStep && ++row == p.th) row = 0;
        if (rowsRun) row = (int)firstRow + (py - py0);
        if (!rowStep && !oneRow && !rowsRun) row = TexelIndex(t0 + ((double)py - y0) * dt, p.th, p.addrV, EdgeBackward(0, dt));
        if (row < 0) {
            RowConst(tg, p, py, px0, n, Combine(p, p.border, colour));
            continue;
        }
        const uint32_t* texRow = p.tex + (size_t)row * (size_t)p.tw;
        if (uniform) {
            // One texel across the row (a stretched texel, as fades draw).
            uint32_t texel = cols[0] < 0 ? p.border : texRow[cols[0]];
            RowConst(tg, p, py, px0, n,
                     kind == kSrcTexel     ? texel
                     : kind == kSrcModulate ? Modulate(texel, colour)
                                            : Combine(p, texel, colour));
            continue;
        }
        if (skipClear || copyOpaque) {
            const uint32_t counts = RowCounts(*p.texture, row, cols[0], cols[0] + n);
            if (skipClear && (counts & 0xFFFFu) == (uint32_t)n) continue;
            if (copyOpaque && (counts >> 16) == (uint32_t)n) {
                if (wholeRow)
                    DropRow(tg, py);
                else
                    FlushRow(tg, py);
                std::memcpy(dst, texRow + cols[0], (size_t)n * 4);
                continue;
            }
        }
        FlushRow(tg, py);
        if (kind == kSrcTexel && contiguous) {
            BlendSpan(dst, texRow + cols[0], n, p);
            continue;
        }
        switch (kind) {
            case kSrcTexel:
                for (int i = 0; i < n; ++i) src[i] = cols[i] < 0 ? p.border : texRow[cols[i]];
                break;
            case kSrcModulate: {
                int i = 0;
                if (contiguous) {
#if defined(__SSE2__)
                    const __m128i c16 = Lanes16(colour);
                    const uint32_t* from = texRow + cols[0];
                    for (; i + 4 <= n; i += 4)
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(src + i),
                                         Modulate4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)), c16));
#endif
                }
                for (; i < n; ++i) src[i] = Modulate(cols[i] < 0 ? p.border : texRow[cols[i]], colour);
                break;
            }
            default:
                for (int i = 0; i < n; ++i) src[i] = Combine(p, cols[i] < 0 ? p.border : texRow[cols[i]], colour);
                break;
        }
        BlendSpan(dst, src, n, p);
    }
    return true;
}

// ---------------------------------------------------------------- the general path
struct TV {
    double x, y, z, s, t;
    double c[4];  // a, r, g, b, 0..255
};

TV MakeTV(const RVert& r, const Pipe& p) {
    TV t;
    t.x = r.x;
    t.y = r.y;
    t.z = r.z;
    t.s = (double)r.u * p.tw;
    t.t = (double)r.v * p.th;
    t.c[0] = (double)(r.c >> 24);
    t.c[1] = (double)Ch(r.c, 16);
    t.c[2] = (double)Ch(r.c, 8);
    t.c[3] = (double)Ch(r.c, 0);
    return t;
}

TV Lerp(const TV& a, const TV& b, double f) {
    TV r;
    r.x = a.x + (b.x - a.x) * f;
    r.y = a.y + (b.y - a.y) * f;
    r.z = a.z + (b.z - a.z) * f;
    r.s = a.s + (b.s - a.s) * f;
    r.t = a.t + (b.t - a.t) * f;
    for (int i = 0; i < 4; ++i) r.c[i] = a.c[i] + (b.c[i] - a.c[i]) * f;
    return r;
}

struct Plane {
    double a0, A, B;
    double At(double dx, double dy) const { return a0 + A * dx + B * dy; }
};

// One triangle whose corners lie inside the guard band.
void RasterInside(Target& tg, const Pipe& p, Scratch& sc, const TV* tri, bool constColour, uint32_t colour) {
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = Snap(tri[i].x);
        Y[i] = Snap(tri[i].y);
    }
    int o[3] = {0, 1, 2};
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) return;
    if (area < 0) std::swap(o[1], o[2]);
    int64_t PX[3], PY[3];
    for (int i = 0; i < 3; ++i) {
        PX[i] = X[o[i]];
        PY[i] = Y[o[i]];
    }
    int64_t minY = std::min({PY[0], PY[1], PY[2]}), maxY = std::max({PY[0], PY[1], PY[2]});
    int64_t minX = std::min({PX[0], PX[1], PX[2]}), maxX = std::max({PX[0], PX[1], PX[2]});
    int py0 = (int)std::max<int64_t>(p.clipY0, CeilDiv(minY, 256));
    int py1 = (int)std::min<int64_t>(p.clipY1 - 1, FloorDiv(maxY, 256));
    int bx0 = (int)std::max<int64_t>(p.clipX0, CeilDiv(minX, 256));
    int bx1 = (int)std::min<int64_t>(p.clipX1 - 1, FloorDiv(maxX, 256));
    if (py0 > py1 || bx0 > bx1) return;
    ++g_counts.triangles;

    // Edges a -> b with their top-left bias.
    struct Edge {
        int64_t dx, dy, xa, ya, bias;
    } e[3];
    for (int i = 0; i < 3; ++i) {
        int a = i, b = (i + 1) % 3;
        e[i].dx = PX[b] - PX[a];
        e[i].dy = PY[b] - PY[a];
        e[i].xa = PX[a];
        e[i].ya = PY[a];
        bool topLeft = e[i].dy < 0 || (e[i].dy == 0 && e[i].dx > 0);
        e[i].bias = topLeft ? 0 : -1;
    }

    // Attribute planes over the snapped corners, relative to corner 0.
    const TV& v0 = tri[o[0]];
    const TV& v1 = tri[o[1]];
    const TV& v2 = tri[o[2]];
    double x0 = (double)PX[0] / 256.0, y0 = (double)PY[0] / 256.0;
    double ex1 = (double)PX[1] / 256.0 - x0, ey1 = (double)PY[1] / 256.0 - y0;
    double ex2 = (double)PX[2] / 256.0 - x0, ey2 = (double)PY[2] / 256.0 - y0;
    double det = ex1 * ey2 - ex2 * ey1;
    auto plane = [&](double a0, double a1, double a2) {
        Plane pl;
        pl.a0 = a0;
        pl.A = ((a1 - a0) * ey2 - (a2 - a0) * ey1) / det;
        pl.B = ((a2 - a0) * ex1 - (a1 - a0) * ex2) / det;
        return pl;
    };
    Plane ps = plane(v0.s, v1.s, v2.s), pt = plane(v0.t, v1.t, v2.t), pz = plane(v0.z, v1.z, v2.z);
    bool sBackward = EdgeBackward(ps.A, ps.B), tBackward = EdgeBackward(pt.A, pt.B);
    Plane pc[4];
    if (!constColour)
        for (int i = 0; i < 4; ++i) pc[i] = plane(v0.c[i], v1.c[i], v2.c[i]);

    bool depthConst = v0.z == v1.z && v0.z == v2.z;
    bool perPixelDepth = p.depthTest;
    if (p.depthTest && !p.zWrite && tg.depthUniform && depthConst) {
        if (!Compare(p.zFunc, QuantizeDepth(v0.z, tg.depthMax), tg.depthValue)) return;
        perPixelDepth = false;
    }
    if (perPixelDepth) FlushDepth(tg);
    bool masked = perPixelDepth || p.alphaTest;
    SourceKind kind = constColour ? SourceOf(p, colour) : kSrcCombine;
    uint32_t constSrc = kind == kSrcConstant ? Combine(p, 0xFFFFFFFFu, colour) : 0;

    int width = bx1 - bx0 + 1;
    sc.source.resize((size_t)width);
    sc.mask.resize((size_t)width);
    for (int py = py0; py <= py1; ++py) {
        int64_t Py = (int64_t)py * 256;
        int64_t lo = bx0, hi = bx1;
        for (const Edge& ed : e) {
            int64_t C = ed.dx * (Py - ed.ya) + ed.dy * ed.xa + ed.bias;
            int64_t K = ed.dy * 256;
            if (K == 0) {
                if (C < 0) lo = hi + 1;
            } else if (K > 0) {
                hi = std::min(hi, FloorDiv(C, K));
            } else {
                lo = std::max(lo, CeilDiv(-C, -K));
            }
        }
        if (lo > hi) continue;
        int sx0 = (int)lo, n = (int)(hi - lo + 1);
        uint32_t* dst = tg.colour + (size_t)py * tg.width + sx0;
        double dy = (double)py - y0;
        if (kind == kSrcConstant && !masked) {
            RowConst(tg, p, py, sx0, n, constSrc);
            continue;
        }
        FlushRow(tg, py);
        uint32_t* src = sc.source.data();
        uint8_t* keep = sc.mask.data();
        for (int i = 0; i < n; ++i) {
            double dx = (double)(sx0 + i) - x0;
            uint32_t texel = 0xFFFFFFFFu;
            if (p.tex) {
                int col = TexelIndex(ps.At(dx, dy), p.tw, p.addrU, sBackward);
                int row = TexelIndex(pt.At(dx, dy), p.th, p.addrV, tBackward);
                texel = Fetch(p, col, row);
            }
            uint32_t diffuse = colour;
            if (!constColour) {
                diffuse = 0;
                for (int c = 0; c < 4; ++c) {
                    double val = std::floor(pc[c].At(dx, dy) + 0.5);
                    uint32_t b = val <= 0 ? 0u : val >= 255 ? 255u : (uint32_t)val;
                    diffuse |= b << (24 - 8 * c);
                }
            }
            uint32_t s;
            switch (kind) {
                case kSrcTexel: s = texel; break;
                case kSrcModulate: s = Modulate(texel, colour); break;
                case kSrcConstant: s = constSrc; break;
                default: s = Combine(p, texel, diffuse); break;
            }
            src[i] = s;
            if (masked) {
                bool pass = !p.alphaTest || Compare(p.alphaFunc, s >> 24, p.alphaRef);
                if (pass && perPixelDepth) {
                    size_t at = (size_t)py * tg.width + (size_t)(sx0 + i);
                    uint32_t z = QuantizeDepth(pz.At(dx, dy), tg.depthMax);
                    pass = Compare(p.zFunc, z, tg.depth[at]);
                    if (pass && p.zWrite) {
                        tg.depth[at] = z;
                        tg.depthUniform = false;
                    }
                }
                keep[i] = pass ? 1 : 0;
            }
        }
        if (masked) {
            for (int i = 0; i < n; ++i)
                if (keep[i]) dst[i] = BlendOne(p, src[i], dst[i]);
        } else {
            BlendSpan(dst, src, n, p);
        }
    }
}

bool Finite(const TV& t) {
    return std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z) && std::isfinite(t.s) &&
           std::isfinite(t.t);
}

bool InsideGuard(const TV& t) { return std::fabs(t.x) <= kGuard && std::fabs(t.y) <= kGuard; }

// Cuts the polygon to the guard band (one side at a time).
int ClipToGuard(TV* poly, int n, TV* scratch) {
    for (int side = 0; side < 4; ++side) {
        auto dist = [side](const TV& t) {
            switch (side) {
                case 0: return t.x + kGuard;
                case 1: return kGuard - t.x;
                case 2: return t.y + kGuard;
                default: return kGuard - t.y;
            }
        };
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const TV& a = poly[i];
            const TV& b = poly[(i + 1) % n];
            double da = dist(a), db = dist(b);
            if (da >= 0) scratch[m++] = a;
            if ((da >= 0) != (db >= 0)) scratch[m++] = Lerp(a, b, da / (da - db));
        }
        for (int i = 0; i < m; ++i) poly[i] = scratch[i];
        n = m;
        if (n < 3) return 0;
    }
    return n;
}

void RasterTriangle(Target& tg, const Pipe& p, Scratch& sc, const RVert& a, const RVert& b, const RVert& c,
                    uint32_t flatColour) {
    TV tri[3] = {MakeTV(a, p), MakeTV(b, p), MakeTV(c, p)};
    for (const TV& t : tri)
        if (!Finite(t)) return;
    double area = (tri[1].x - tri[0].x) * (tri[2].y - tri[0].y) - (tri[1].y - tri[0].y) * (tri[2].x - tri[0].x);
    if (area == 0 || Culled(p.cull, area)) return;
    bool constColour = p.flat || (a.c == b.c && a.c == c.c);
    uint32_t colour = p.flat ? flatColour : a.c;
    if (InsideGuard(tri[0]) && InsideGuard(tri[1]) && InsideGuard(tri[2])) {
        RasterInside(tg, p, sc, tri, constColour, colour);
        return;
    }
    TV poly[8], tmp[8];
    for (int i = 0; i < 3; ++i) poly[i] = tri[i];
    int n = ClipToGuard(poly, 3, tmp);
    for (int i = 1; i + 1 < n; ++i) {
        TV part[3] = {poly[0], poly[i], poly[i + 1]};
        RasterInside(tg, p, sc, part, constColour, colour);
    }
}

RVert ReadVertex(const uint8_t* base, const Layout& l, int texSet) {
    RVert r;
    std::memcpy(&r.x, base, 4);
    std::memcpy(&r.y, base + 4, 4);
    std::memcpy(&r.z, base + 8, 4);
    r.c = 0xFFFFFFFFu;
    if (l.diffuse >= 0) std::memcpy(&r.c, base + l.diffuse, 4);
    r.u = r.v = 0.0f;
    if (texSet < l.texCount) {
        std::memcpy(&r.u, base + l.tex + 8 * texSet, 4);
        std::memcpy(&r.v, base + l.tex + 8 * texSet + 4, 4);
    }
    return r;
}

}  // namespace

UINT VertexSize(DWORD fvf) {
    Layout l;
    return LayoutOf(fvf, &l) ? l.size : 0;
}

bool Draw(Target& tg, const DrawState& st, Scratch& sc, D3DPRIMITIVETYPE type, UINT count, const uint8_t* vertices,
          UINT stride, DWORD fvf) {
    if (type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLEFAN) return false;
    if (!g_pixels) return true;
    Layout l;
    if (!LayoutOf(fvf, &l) || stride < l.size || !vertices || count == 0) return true;
    Pipe p = MakePipe(tg, st);
    if (p.clipX0 >= p.clipX1 || p.clipY0 >= p.clipY1) return true;
    auto vertex = [&](size_t i) { return ReadVertex(vertices + i * stride, l, p.texSet); };

    if (type == D3DPT_TRIANGLEFAN && count == 2 && g_fastPath) {
        RVert q[4] = {vertex(0), vertex(1), vertex(2), vertex(3)};
        if (TryQuad(tg, p, sc, q)) return true;
    }
    switch (type) {
        case D3DPT_TRIANGLELIST:
            for (size_t i = 0; i < count; ++i) {
                RVert a = vertex(3 * i), b = vertex(3 * i + 1), c = vertex(3 * i + 2);
                RasterTriangle(tg, p, sc, a, b, c, a.c);
            }
            break;
        case D3DPT_TRIANGLESTRIP:
            for (size_t i = 0; i < count; ++i) {
                RVert a = vertex(i), b = vertex(i + 1), c = vertex(i + 2);
                // Every second triangle of a strip runs the other way round;
                // it is turned back so that culling sees one winding.
                if (i & 1)
                    RasterTriangle(tg, p, sc, b, a, c, a.c);
                else
                    RasterTriangle(tg, p, sc, a, b, c, a.c);
            }
            break;
        default: {
            RVert a = vertex(0);
            for (size_t i = 0; i < count; ++i) RasterTriangle(tg, p, sc, a, vertex(i + 1), vertex(i + 2), a.c);
            break;
        }
    }
    return true;
}

void Fill32(uint32_t* to, uint32_t value, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32((int)value);
    for (; i + 8 <= n; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 4), v);
    }
#endif
    for (; i < n; ++i) to[i] = value;
}

void FillRows(Target& t, int y0, int y1, uint32_t pixel) {
    if (t.rowPending.size() != (size_t)t.height) {
        t.rowPending.assign((size_t)t.height, 0);
        t.rowColour.assign((size_t)t.height, 0);
        t.pendingRows = 0;
    }
    for (int y = y0; y < y1; ++y) {
        if (!t.rowPending[(size_t)y]) {
            t.rowPending[(size_t)y] = 1;
            ++t.pendingRows;
        }
        t.rowColour[(size_t)y] = pixel;
    }
}

void FlushRowSlow(Target& t, int y) {
    Fill32(t.colour + (size_t)y * (size_t)t.width, t.rowColour[(size_t)y], (size_t)t.width);
    t.rowPending[(size_t)y] = 0;
    --t.pendingRows;
}

void FlushTarget(Target& t) {
    for (int y = 0; y < t.height && t.pendingRows != 0; ++y) FlushRow(t, y);
}

void FlushDepth(Target& t) {
    if (!t.depthStale) return;
    Fill32(t.depth, t.depthValue, (size_t)t.width * (size_t)t.height);
    t.depthStale = false;
}

void SetDeferredFills(bool on) {
    g_deferred = on;
#if defined(OV_WIDE_BLENDS)
    g_wide = on;
#endif
}
bool DeferredFills() { return g_deferred; }
void SetQuadFastPath(bool on) { g_fastPath = on; }
void SetPixels(bool on) { g_pixels = on; }
bool Pixels() { return g_pixels; }
bool QuadFastPath() { return g_fastPath; }
RasterCounts& Counts() { return g_counts; }

}  // namespace d3d8soft
