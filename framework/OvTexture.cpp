// Texture slots and data packs, with the loading trace on the standard
// output.
//
// A pack buffer keeps the length it was read with, and every lookup checks
// the count, the name table, the size table and the entry's bytes against it
// in 64-bit arithmetic, so a damaged pack is refused ("  Error : Broken
// PackFile. [ name]") instead of read past its end.
#include "framework/OvTexture.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>

#include "framework/OvDirect3D.h"
#include "platform/d3dx8/d3dx8.h"

namespace OvTexture {

namespace {

// The two fields change together: null data means no pack is loaded, while data with size 0 is a
// loaded but empty file.
struct Pack {
    uint8_t* data;  // page allocation of at least one byte, or null
    size_t size;    // bytes read from the file
};

Slot* slots = nullptr;
Pack packs[PackCount];
// Goes up only when the palette step of CreateFromMemory runs. Releasing a texture does not give
// its number back.
uint32_t paletteCounter = 0;

// MEM_RELEASE demands a size of 0 and the address VirtualAlloc returned. Clearing both fields
// makes a second call on the same pack do nothing.
void FreePack(Pack& p) {
    if (p.data) VirtualFree(p.data, 0, MEM_RELEASE);
    p.data = nullptr;
    p.size = 0;
}

// Lets a null string be printed or measured, since neither the stream nor strlen accepts a null
// pointer.
const char* Text(const char* s) { return s ? s : ""; }

// Builds the value byte by byte, so the result does not depend on the host's byte order: 02 01 00
// 00 gives 258. Each byte is widened first because shifting a promoted int by 24 could reach its
// sign bit.
uint32_t ReadU32(const uint8_t* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

}  // namespace

bool Initialize() {
    if (!slots) {
        // The trailing parentheses zero each slot, hasPalette included. Nothing in this file sets
        // that flag, so the palette step runs only for slots where a caller sets it through
        // GetSlot.
        slots = new (std::nothrow) Slot[SlotCount]();
        if (!slots) return false;
    }
    for (int i = 0; i < SlotCount; ++i) slots[i].texture = nullptr;
    for (Pack& p : packs) p = Pack{nullptr, 0};
    paletteCounter = 0;
    return true;
}

void Finalize() {
    if (slots) {
        // Textures go before the array, because Release finds its slot through GetSlot, which
        // gives null once slots is null.
        for (int i = 0; i < SlotCount; ++i) Release(i);
        delete[] slots;
        slots = nullptr;
    }
    // Packs the game did not free are given back with the module.
    for (Pack& p : packs) FreePack(p);
}

bool LoadFromPackFile(unsigned pack, const char* path) {
    std::cout << "OvTexture::LoadFromPackFile(" << pack << ", " << Text(path) << ")" << std::endl;
    if (pack >= (unsigned)PackCount) {
        std::cout << "  Error : Pack ID is WRONG. [ " << pack << " ]" << std::endl << std::endl;
        return false;
    }
    FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) {
        std::cout << "  Error : Can Not Open File. [ " << Text(path) << "]" << std::endl << std::endl;
        return false;
    }
    // Stays -1 if the seek fails, and ftell also gives -1 on failure, so one test below covers
    // both.
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        std::cout << "  Error : Can Not Read File. [ " << path << "]" << std::endl << std::endl;
        return false;
    }
    // The new buffer replaces the old one only once it is read whole; a
    // failed read leaves the pack as it was.
    uint8_t* buffer = static_cast<uint8_t*>(VirtualAlloc(nullptr, size > 0 ? (SIZE_T)size : 1, MEM_COMMIT, PAGE_READWRITE));
    if (!buffer) {
        std::fclose(file);
        std::cout << "  Error : Bad Alloc. [ " << size << " ]" << std::endl << std::endl;
        return false;
    }
    // An empty file skips the read and still loads, with size 0. GetPackSize then gives 0, and a
    // lookup refuses the pack because it has no room for a count.
    size_t got = size > 0 ? std::fread(buffer, 1, (size_t)size, file) : 0;
    std::fclose(file);
    if (got != (size_t)size) {
        VirtualFree(buffer, 0, MEM_RELEASE);
        std::cout << "  Error : Can Not Read File. [ " << path << "]" << std::endl << std::endl;
        return false;
    }
    FreePack(packs[pack]);
    packs[pack] = Pack{buffer, (size_t)size};
    std::cout << "  Success : FileSize  [ " << size << " ]" << std::endl << std::endl;
    return true;
}

// Finds the entry's index in the name table, adds up the sizes before it to get its offset, and
// passes that part of the pack buffer to CreateFromMemory. A refusal before that last call leaves
// the slot's present texture in place.
bool CreateFromMemoryEx(unsigned pack, unsigned slot, const char* name, D3DCOLOR colourKey) {
    std::cout << "OvTexture::CreateFromMemoryEx(" << pack << "," << slot << ", " << Text(name) << ", " << std::hex
              << colourKey << std::dec << ")" << std::endl;
    if (pack >= (unsigned)PackCount) {
        std::cout << "  Error : Pack ID is WRONG. [ " << pack << " ]" << std::endl;
        return false;
    }
    if (slot >= (unsigned)SlotCount) {
        std::cout << "  Error : Texture ID is WRONG. [ " << slot << " ]" << std::endl;
        return false;
    }
    const Pack& p = packs[pack];
    if (!p.data) {
        std::cout << "  Error : Can Not Read PackFile." << std::endl << std::endl;
        return false;
    }
    const char* wanted = Text(name);
    size_t wantedLength = std::strlen(wanted);
    auto broken = [&] {
        std::cout << "  Error : Broken PackFile. [ " << wanted << "]" << std::endl;
        return false;
    };
    if (p.size < 4) return broken();
    int32_t num = (int32_t)ReadU32(p.data);
    // A negative count is treated as no entries, so the lookup ends as a name not found, not as a
    // broken pack.
    uint64_t count = num > 0 ? (uint64_t)num : 0;
    // Each entry takes 32 name bytes and 4 size bytes. With two entries the names start at 4, the
    // sizes at 68 and the data at 76. Checking this against the pack size first is what allows the
    // loops below to read both tables without further tests.
    uint64_t dataStart = 4 + 36 * count;
    if (dataStart > p.size) return broken();

    // The value count means not found, as valid indices end at count - 1. The search stops at the
    // first match, so a later entry with the same name is never reached.
    uint64_t filenum = count;
    for (uint64_t i = 0; i < count; ++i) {
        const char* field = reinterpret_cast<const char*>(p.data + 4 + 32 * i);
        size_t length = 0;
        while (length < 32 && field[length]) ++length;
        // Comparing lengths first stops a name from matching a longer one that begins with it, and
        // keeps memcmp within the 32-byte field. A wanted name of more than 32 characters can
        // never match.
        if (length == wantedLength && std::memcmp(field, wanted, length) == 0) {
            filenum = i;
            break;
        }
    }
    if (filenum == count) {
        std::cout << "  Error : Can Not Open File. [ " << wanted << "]" << std::endl;
        return false;
    }
    const uint8_t* sizes = p.data + 4 + 32 * count;
    uint64_t offset = 0;
    for (uint64_t i = 0; i < filenum; ++i) offset += ReadU32(sizes + 4 * i);
    uint64_t loadfilesize = ReadU32(sizes + 4 * filenum);
    // With two entries sized 100 and 50, the second starts at 76 + 100 = 176 and ends at 226, so a
    // pack of 226 bytes passes and one of 225 is refused. Sizes after the wanted entry are not
    // looked at.
    if (dataStart + offset + loadfilesize > p.size) return broken();
    return CreateFromMemory(slot, p.data + dataStart + offset, (unsigned)loadfilesize, colourKey);
}

bool CreateFromMemory(unsigned slot, const void* data, unsigned size, D3DCOLOR colourKey) {
    std::cout << "OvTexture::CreateFromMemory(" << slot << ", " << size << ", " << std::hex << colourKey << std::dec
              << ")" << std::endl;
    if (slot >= (unsigned)SlotCount) {
        std::cout << "  Error : Texture ID is WRONG. [ " << slot << " ]" << std::endl;
        return false;
    }
    if (!slots) {
        std::cout << "  Error : Can Not Create Texture." << std::endl;
        return false;
    }
    // The old texture must go before its pointer is overwritten, or its reference would be lost.
    // If the creation then fails, the slot is left empty rather than with its former image.
    Release((int)slot);
    Slot& s = slots[slot];
    D3DXIMAGE_INFO imageInfo;
    std::memset(&imageInfo, 0, sizeof imageInfo);
    HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
        OvDirect3D::GetDevice(), data, size, D3DX_DEFAULT, D3DX_DEFAULT, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
        D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, colourKey, &imageInfo, s.palette, &s.texture);
    if (FAILED(hr) || !s.texture) {
        s.texture = nullptr;
        std::cout << "  Error : Can Not Create Texture." << std::endl;
        return false;
    }
    // Taken from the image information, not from the texture, whose dimensions may differ from
    // those of the source.
    s.width = imageInfo.Width;
    s.height = imageInfo.Height;
    std::cout << "  Success : Width  [ " << s.width << " ]" << std::endl;
    std::cout << "            Height [ " << s.height << " ]" << std::endl << std::endl;
    if (s.hasPalette) {
        for (PALETTEENTRY& e : s.palette) {
            // Packs the entry in the order of a D3DCOLOR without alpha: red 255, green 0, blue 255
            // gives 0xFF00FF. The key's top byte is masked off, so 0xFFFF00FF matches it. Direct3D
            // reads peFlags as the entry's alpha, so each matching entry becomes transparent.
            uint32_t rgb = ((uint32_t)e.peRed << 16) | ((uint32_t)e.peGreen << 8) | e.peBlue;
            if (rgb == (colourKey & 0xFFFFFF)) e.peFlags = 0;
        }
        // Runs after the loop so that the device receives the cleared alphas. Without a device the
        // upload is skipped, but the number is still used up.
        if (IDirect3DDevice8* device = OvDirect3D::GetDevice()) device->SetPaletteEntries(paletteCounter, s.palette);
        s.paletteNumber = paletteCounter;
        ++paletteCounter;
    }
    return true;
}

// Empty slots and out-of-range numbers end at the first test. Width, height and palette keep their
// old values, so only the texture pointer tells whether a slot is in use.
void Release(int slot) {
    Slot* s = GetSlot(slot);
    if (!s || !s->texture) return;
    s->texture->Release();
    s->texture = nullptr;
}

void ReleasePack(int pack) {
    if (pack < 0 || pack >= PackCount) return;
    FreePack(packs[pack]);
}

// The pointer stays valid until Finalize deletes the array.
Slot* GetSlot(int slot) {
    if (!slots || slot < 0 || slot >= SlotCount) return nullptr;
    return &slots[slot];
}

int64_t GetPackSize(int pack) {
    if (pack < 0 || pack >= PackCount || !packs[pack].data) return -1;
    return (int64_t)packs[pack].size;
}

uint32_t GetPaletteCounter() { return paletteCounter; }

}  // namespace OvTexture
