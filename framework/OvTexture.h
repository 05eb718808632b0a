// Textures and data packs: 32 numbered texture slots and 4 numbered pack
// buffers. A pack ("*.ov") is a counted table of named image files read
// whole into memory; an image is found by name and becomes a slot's texture.
//
// Pack format, little-endian: int32 count N; N name fields of 32 bytes (the
// name runs to the first NUL, or fills the field); N uint32 sizes; then the
// entries' bytes back to back in entry order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3d8/d3d8.h"

namespace OvTexture {

constexpr int SlotCount = 32;
constexpr int PackCount = 4;

struct Slot {
    IDirect3DTexture8* texture;  // null when the slot is empty
    uint32_t width;              // the source image's own size
    uint32_t height;
    uint8_t hasPalette;          // runs the palette step of CreateFromMemory
    uint32_t paletteNumber;
    PALETTEENTRY palette[256];
};

bool Initialize();
void Finalize();
bool LoadFromPackFile(unsigned pack, const char* path);
bool CreateFromMemoryEx(unsigned pack, unsigned slot, const char* name, D3DCOLOR colourKey);
bool CreateFromMemory(unsigned slot, const void* data, unsigned size, D3DCOLOR colourKey);
// Out-of-range numbers are ignored (and give null).
void Release(int slot);
void ReleasePack(int pack);
Slot* GetSlot(int slot);

// The byte count of a loaded pack, or -1 when the pack is empty.
int64_t GetPackSize(int pack);
// The next device palette number the palette step hands out.
uint32_t GetPaletteCounter();

}  // namespace OvTexture
