// The sine table: 65536 single-precision values in committed pages, built
// once at start-up.
#include "framework/OvMath.h"

#include <cmath>

#include "platform/win32/win32.h"

namespace OvMath {

namespace {

constexpr int TableSize = 65536;
float* sineTable = nullptr;

}  // namespace

bool Initialize() {
    if (sineTable) return true;
    sineTable = static_cast<float*>(VirtualAlloc(nullptr, TableSize * sizeof(float), MEM_COMMIT, PAGE_READWRITE));
    if (!sineTable) return false;
    // Entry i is the sine of i/65536 of a turn: the angle is taken with 2 pi
    // rounded to a float and is itself rounded to a float, the sine is
    // computed in double precision and rounded to a float.
    const float twoPi = 6.2831854820251465f;
    for (int i = 0; i < TableSize; ++i) {
        float a = (float)((double)i * (double)twoPi / 65536.0);
        sineTable[i] = (float)std::sin((double)a);
    }
    return true;
}

void Finalize() {
    if (!sineTable) return;
    VirtualFree(sineTable, 0, MEM_RELEASE);
    sineTable = nullptr;
}

// The index is taken from the angle's two's-complement low 16 bits; the sum
// for the cosine is formed in unsigned arithmetic, so angles near the
// largest int do not overflow.
float Sin(int angle) { return sineTable[(unsigned)angle & 0xFFFFu]; }
float Cos(int angle) { return sineTable[((unsigned)angle + 16384u) & 0xFFFFu]; }

}  // namespace OvMath
