// Drawing helpers shared by the menu screens: whole-screen pictures and
// numbers drawn digit by digit from a row of digit glyphs.
#pragma once

#include "framework/OvSprite.h"

namespace Game {

// A picture that fills the screen: source and destination (0, 0, 640, 480).
inline void DrawFullScreen(int textureSlot) {
    OvRect src(0, 0, 640, 480), dst(0, 0, 640, 480);
    OvSprite::Draw(textureSlot, &src, &dst, 0xFFFFFFFF);
}

// A row of ten digit glyphs in a texture: digit d at (x + d * width, y).
struct DigitRow {
    int textureSlot;
    float x, y, width, height;
};

// Draws one digit (held inside 0 to 9) with its top-left corner at (x, y).
inline void DrawDigit(const DigitRow& row, int digit, float x, float y) {
    if (digit < 0) digit = 0;
    if (digit > 9) digit = 9;
    OvRect src(row.x + row.width * (float)digit, row.y, row.width, row.height);
    OvRect dst(x, y, row.width, row.height);
    OvSprite::Draw(row.textureSlot, &src, &dst, 0xFFFFFFFF);
}

// Draws a value's decimal digits from (x, y) rightwards, one glyph width
// apart: as many as the value has, but at least minDigits (leading zeros)
// and at most maxDigits (1 to 9). A value outside 0 to the largest that
// maxDigits can show is held at the nearer end, since the screen has room
// for no more digits. The number of digits drawn is returned.
inline int DrawNumber(const DigitRow& row, int value, int minDigits, int maxDigits, float x, float y) {
    if (maxDigits < 1) maxDigits = 1;
    if (maxDigits > 9) maxDigits = 9;
    int largest = 9;
    for (int i = 1; i < maxDigits; ++i) largest = largest * 10 + 9;
    if (value < 0) value = 0;
    if (value > largest) value = largest;
    int digits = 1;
    for (int rest = value / 10; rest > 0; rest /= 10) ++digits;
    if (digits < minDigits) digits = minDigits < maxDigits ? minDigits : maxDigits;
    int divisor = 1;
    for (int i = 1; i < digits; ++i) divisor *= 10;
    for (int i = 0; i < digits; ++i, divisor /= 10) DrawDigit(row, value / divisor % 10, x + row.width * (float)i, y);
    return digits;
}

}  // namespace Game
