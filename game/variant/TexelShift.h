// The build-time constant that tells the two executables apart: 0 in
// Ov_Game, 1 in Ov_Game_b.
#pragma once

// Set for each executable by the build (game/CMakeLists.txt); a file that
// reads it without that setting is built wrongly, so it does not compile.
#ifndef OV_TEXEL_SHIFT
#error "OV_TEXEL_SHIFT is set by the build of each executable"
#endif

constexpr int TexelShift = OV_TEXEL_SHIFT;
static_assert(TexelShift == 0 || TexelShift == 1, "the executables are built with TexelShift 0 or 1");
