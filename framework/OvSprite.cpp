// Sprite drawing: every picture is one textured quad of four pre-transformed
// vertices, drawn as a triangle fan.
#include "framework/OvSprite.h"

#include "framework/OvDirect3D.h"
#include "framework/OvMath.h"
#include "framework/OvRecord.h"
#include "framework/OvTexture.h"

OvRect::OvRect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}

namespace OvSprite {

namespace {

// Shared by DrawRotate, which sets centre and angle, and DrawQuad, which reads them and fills in
// scale and colour.
DrawParams params = {0.0f, 0.0f, 1.0f, 1.0f, 0, 0xFFFFFFFF};
// Reused by each draw; DrawPrimitiveUP has finished with the array when it returns.
Vertex vertices[4];

}  // namespace

static_assert(sizeof(Vertex) == 32, "the device reads 32-byte vertices");

bool Initialize() { return true; }
void Finalize() {}

const DrawParams& GetDrawParams() { return params; }

// DrawQuad calls this on both of its ways out, so one sprite's rotation cannot carry over to the
// next.
void ResetDrawParams() {
    params.centreX = 0.0f;
    params.centreY = 0.0f;
    params.scaleX = 1.0f;
    params.scaleY = 1.0f;
    params.angle = 0;
    params.colour = 0xFFFFFFFF;
}

// An rhw of 1 means no perspective: x and y are taken as screen pixels. Returns the pointer it was
// given.
Vertex* SetVertex(Vertex* vertex, float x, float y, float z, float u, float v, D3DCOLOR colour) {
    vertex->x = x;
    vertex->y = y;
    vertex->z = z;
    vertex->rhw = 1.0f;
    vertex->diffuse = colour;
    vertex->specular = 0;
    vertex->u = u;
    vertex->v = v;
    return vertex;
}

namespace {

// The quad itself, shared by Draw and DrawRotate.
void DrawQuad(int textureSlot, const OvRect* source, const OvRect* destination, D3DCOLOR colour);

// Copies the rectangles by value. For a null rectangle the flag is false and its four numbers stay
// 0 from the initialiser.
void Record(OvRecord::Kind kind, int textureSlot, const OvRect* source, const OvRect* destination, int angle,
            D3DCOLOR colour) {
    if (!OvRecord::Listening()) return;
    OvRecord::Event e{};
    e.kind = kind;
    e.slot = textureSlot;
    e.hasSource = source != nullptr;
    if (source) {
        e.src[0] = source->x, e.src[1] = source->y, e.src[2] = source->width, e.src[3] = source->height;
    }
    e.hasDestination = destination != nullptr;
    if (destination) {
        e.dst[0] = destination->x, e.dst[1] = destination->y;
        e.dst[2] = destination->width, e.dst[3] = destination->height;
    }
    e.colour = colour;
    e.angle = angle;
    OvRecord::Emit(e);
}

}  // namespace

// Sets no angle or centre and relies on the reset values: with angle 0 the cosine is 1 and the
// sine 0, so the rotation in DrawQuad changes nothing.
void Draw(int textureSlot, const OvRect* source, const OvRect* destination, D3DCOLOR colour) {
    Record(OvRecord::Kind::Draw, textureSlot, source, destination, 0, colour);
    DrawQuad(textureSlot, source, destination, colour);
}

namespace {

// Lays the quad out at source size in the destination's corner, scales it from that corner, then
// rotates it about the centre in params. OvMath::Initialize must have run, because the sine table
// is read without a check.
void DrawQuad(int textureSlot, const OvRect* source, const OvRect* destination, D3DCOLOR colour) {
    IDirect3DDevice8* device = OvDirect3D::GetDevice();
    const OvTexture::Slot* slot = OvTexture::GetSlot(textureSlot);
    // Nothing to draw from, nothing to draw on, or no size to scale by: the
    // draw is dropped (an out-of-range slot, a slot never filled, a source
    // rectangle of zero width or height).
    if (!device || !slot || !source || !destination || slot->width == 0 || slot->height == 0 ||
        source->width == 0.0f || source->height == 0.0f) {
        // DrawRotate has already stored its centre and angle, so a dropped draw must clear them
        // too, or the next plain Draw would come out rotated.
        ResetDrawParams();
        return;
    }
    params.colour = colour;
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);

    float W = (float)slot->width;
    float H = (float)slot->height;
    // Texture coordinates are fractions of the slot's size: x 64 in an image 256 wide gives 0.25.
    float uLeft = source->x / W;
    float vTop = source->y / H;
    float uSpan = source->width / W;
    float vSpan = source->height / H;

    // Corners run clockwise from the top left, so the fan makes triangles 0-1-2 and 0-2-3.
    float X[4], Y[4];
    X[0] = destination->x;
    X[1] = destination->x + source->width;
    X[2] = destination->x + source->width;
    X[3] = destination->x;
    Y[0] = destination->y;
    Y[1] = destination->y;
    Y[2] = destination->y + source->height;
    Y[3] = destination->y + source->height;

    // A source 32 wide drawn 64 wide at x 100 has scale 2; its right edge starts at 132 and
    // becomes (132 - 100) * 2 + 100 = 164.
    params.scaleX = destination->width / source->width;
    params.scaleY = destination->height / source->height;
    float c = OvMath::Cos(params.angle);
    float s = OvMath::Sin(params.angle);
    for (int i = 0; i < 4; ++i) {
        float sx = X[i] - destination->x;
        sx = sx * params.scaleX;
        X[i] = sx + destination->x;
        float sy = Y[i] - destination->y;
        sy = sy * params.scaleY;
        Y[i] = sy + destination->y;
        // Rotation about the centre, with y pointing down. At angle 16384 c is about 0 and s is 1,
        // so a corner 10 to the right of the centre moves to 10 below it, a clockwise quarter
        // turn. Both results need the unrotated dx and dy, so these are taken before X and Y are
        // overwritten.
        float dx = X[i] - params.centreX;
        float dy = Y[i] - params.centreY;
        float xc = dx * c;
        float ys = dy * s;
        float rx = xc - ys;
        X[i] = rx + params.centreX;
        float xs = dx * s;
        float yc = dy * c;
        float ry = xs + yc;
        Y[i] = ry + params.centreY;
    }

    device->SetTexture(0, slot->texture);
    // In Direct3D 8 a vertex format code passed here selects the fixed vertex pipeline.
    device->SetVertexShader(VertexFormat);
    float uRight = uLeft + uSpan;
    float vBottom = vTop + vSpan;
    SetVertex(&vertices[0], X[0], Y[0], 0.0f, uLeft, vTop, params.colour);
    SetVertex(&vertices[1], X[1], Y[1], 0.0f, uRight, vTop, params.colour);
    SetVertex(&vertices[2], X[2], Y[2], 0.0f, uRight, vBottom, params.colour);
    SetVertex(&vertices[3], X[3], Y[3], 0.0f, uLeft, vBottom, params.colour);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, vertices, sizeof(Vertex));

    ResetDrawParams();
    // Depth writes were off only for this quad. Unbinding the texture drops the device's
    // reference, so the slot's texture can be freed later.
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetTexture(0, nullptr);
}

}  // namespace

// Centre and angle must be in params before DrawQuad runs. The centre comes from the destination:
// x 100 with width 64 gives 132.
void DrawRotate(int textureSlot, const OvRect* source, const OvRect* destination, int angle, D3DCOLOR colour) {
    if (destination) {
        params.centreX = destination->x + destination->width / 2;
        params.centreY = destination->y + destination->height / 2;
    }
    params.angle = angle;
    Record(OvRecord::Kind::DrawRotate, textureSlot, source, destination, angle, colour);
    DrawQuad(textureSlot, source, destination, colour);
}

// The mode stays in force for later draws until another call changes it; neither Draw nor
// DrawRotate sets it.
void SetBlendMode(int mode) {
    if (OvRecord::Listening()) {
        OvRecord::Event e{};
        e.kind = OvRecord::Kind::Blend;
        e.mode = mode;
        OvRecord::Emit(e);
    }
    IDirect3DDevice8* device = OvDirect3D::GetDevice();
    if (!device) return;
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    DWORD src, dst;
    // The result is source * src + screen * dst. Mode 0 mixes by alpha, 1 adds weighted by alpha,
    // 2 darkens (a source of 0.25 leaves 0.75 of the screen), 3 adds in full, 4 multiplies, and 5
    // replaces the screen with the source times the inverted screen, so white inverts it.
    switch (mode) {
        case 0: src = D3DBLEND_SRCALPHA; dst = D3DBLEND_INVSRCALPHA; break;
        case 1: src = D3DBLEND_SRCALPHA; dst = D3DBLEND_ONE; break;
        case 2: src = D3DBLEND_ZERO; dst = D3DBLEND_INVSRCCOLOR; break;
        case 3: src = D3DBLEND_ONE; dst = D3DBLEND_ONE; break;
        case 4: src = D3DBLEND_ZERO; dst = D3DBLEND_SRCCOLOR; break;
        case 5: src = D3DBLEND_INVDESTCOLOR; dst = D3DBLEND_ZERO; break;
        // An unknown mode leaves the previous factors in place, with blending switched on.
        default: return;
    }
    device->SetRenderState(D3DRS_SRCBLEND, src);
    device->SetRenderState(D3DRS_DESTBLEND, dst);
}

}  // namespace OvSprite
