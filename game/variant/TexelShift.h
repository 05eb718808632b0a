// The build-time constant that tells the two executables apart: 0 in
// Ov_Game, 1 in Ov_Game_b.
#pragma once

#ifndef OV_TEXEL_SHIFT
#define OV_TEXEL_SHIFT 0
#endif

constexpr int TexelShift = OV_TEXEL_SHIFT;
