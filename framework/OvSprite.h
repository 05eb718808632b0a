// Sprite drawing: one rectangle of a texture slot's image as a textured
// quad, tinted by a vertex colour, stretched to a destination rectangle and
// optionally rotated about its centre; and the blend-mode presets.
#pragma once

#include "platform/d3d8/d3d8.h"

// A rectangle: source rectangles in pixels of the source image, destination
// rectangles in back-buffer pixels (x to the right, y downwards).
struct OvRect {
    float x;
    float y;
    float width;
    float height;
    OvRect(float x, float y, float width, float height);
};

namespace OvSprite {

// The parameters of the next draw; back at their reset values after it.
struct DrawParams {
    float centreX;
    float centreY;
    float scaleX;
    float scaleY;
    int angle;
    D3DCOLOR colour;
};

// The pre-transformed vertex handed to the device (flexible vertex format
// 0x1C4: XYZRHW, diffuse, specular, one texture coordinate set).
struct Vertex {
    float x, y;
    float z;
    float rhw;
    D3DCOLOR diffuse;
    D3DCOLOR specular;
    float u, v;
};

constexpr DWORD VertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

bool Initialize();
void Finalize();
void Draw(int textureSlot, const OvRect* source, const OvRect* destination, D3DCOLOR colour);
void DrawRotate(int textureSlot, const OvRect* source, const OvRect* destination, int angle, D3DCOLOR colour);
void SetBlendMode(int mode);
void ResetDrawParams();
Vertex* SetVertex(Vertex* vertex, float x, float y, float z, float u, float v, D3DCOLOR colour);

// The draw parameters as they stand (reset values between draws).
const DrawParams& GetDrawParams();

}  // namespace OvSprite
