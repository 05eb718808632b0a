// Textures from PNG files in memory, and the data packs: lookups, traces,
// damaged files and reloads.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "framework/OvDirect3D.h"
#include "framework/OvTexture.h"
#include "tests/framework/graphics_support.h"

namespace {

using gfxtest::CaptureStdout;
using gfxtest::MakePack;
using gfxtest::MakePng;
using gfxtest::PackEntry;
using gfxtest::PngSpec;
using gfxtest::PngType;
using gfxtest::RunFramework;

// Reads back level 0 as one flat, row-major list, so a test can compare a whole image with a
// single EXPECT_EQ. A failed lock gives an empty list, which then fails the comparison instead of
// crashing it.
std::vector<uint32_t> Texels(IDirect3DTexture8* t) {
    D3DSURFACE_DESC desc{};
    t->GetLevelDesc(0, &desc);
    D3DLOCKED_RECT lr{};
    if (t->LockRect(0, &lr, nullptr, 0) != D3D_OK) return {};
    const uint32_t* p = static_cast<const uint32_t*>(lr.pBits);
    // Width * Height texels are copied in one run without looking at lr.Pitch, so this holds for
    // 32-bit formats whose rows follow each other with no padding, where Pitch is Width * 4. The
    // copy is made before UnlockRect, after which pBits must not be used.
    std::vector<uint32_t> out(p, p + (size_t)desc.Width * desc.Height);
    t->UnlockRect(0);
    return out;
}

// Decodes a file from memory with the settings the tests share. A key of 0 turns colour keying
// off. The caller owns the texture returned in t and must release it.
HRESULT Load(IDirect3DDevice8* device, const std::vector<uint8_t>& file, IDirect3DTexture8** t,
             D3DXIMAGE_INFO* info = nullptr, D3DCOLOR key = 0, PALETTEENTRY* palette = nullptr) {
    return D3DXCreateTextureFromFileInMemoryEx(device, file.data(), (UINT)file.size(), D3DX_DEFAULT, D3DX_DEFAULT,
                                               0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR,
                                               D3DX_FILTER_LINEAR, key, info, palette, t);
}

// Every colour type, bit depth and transparency becomes 8-bit A8R8G8B8.
TEST(Png, EveryColourTypeBecomesA8R8G8B8) {
    // One source image and what decoding it must give: pixels goes to the encoder as A8R8G8B8,
    // expected is what the texture must hold, and source is the format reported for the file
    // itself, not for the texture.
    struct Case {
        const char* name;
        PngSpec spec;
        std::vector<uint32_t> pixels, expected;
        D3DFORMAT source;
    };
    auto spec = [](int w, int h, PngType t, bool interlaced = false, bool key = false, uint32_t k = 0) {
        PngSpec s;
        s.width = w;
        s.height = h;
        s.type = t;
        s.interlaced = interlaced;
        s.transparentColour = key;
        s.transparent = k;
        return s;
    };
    // Six texels, so the same list fits 3x2, 2x3, 6x1 and 1x6 images. The third has zero alpha but
    // a colour, which must survive: decoding may neither clear nor premultiply it.
    std::vector<uint32_t> rgba = {0xFF102030u, 0x80405060u, 0x00708090u, 0xC0A0B0C0u, 0xFFFFFFFFu, 0x01000000u};
    std::vector<uint32_t> opaque = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u, 0xFFFFFFFFu, 0xFF000000u};
    std::vector<uint32_t> grey = {0xFF000000u, 0xFF404040u, 0xFF7F7F7Fu, 0xFF808080u, 0xFFC0C0C0u, 0xFFFFFFFFu};
    std::vector<uint32_t> greyAlpha = {0x00000000u, 0x40404040u, 0x807F7F7Fu, 0xFF808080u, 0x10C0C0C0u, 0xFFFFFFFFu};
    std::vector<uint32_t> bw = {0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u, 0xFFFFFFFFu};
    // A tRNS colour makes matching texels transparent and changes nothing else: 0xFF708090 becomes
    // 0x00708090 with its colour kept, unlike the D3DX colour key, which turns the whole texel to
    // 0.
    std::vector<uint32_t> keyed = opaque;
    keyed[2] = 0x00708090u;  // the tRNS colour
    std::vector<uint32_t> greyKeyed = grey;
    greyKeyed[1] = 0x00404040u;
    // 7x5 is smaller than the 8x8 block of PNG interlacing, yet each of the seven passes still has
    // at least one pixel. The third pass, for example, starts at row 4, which is the last row
    // here.
    std::vector<uint32_t> big = gfxtest::DistinctTexels(7, 5);
    // Clears the top alpha bit of texels 0, 3, 6 and so on, so an alpha of 0xFF becomes 0x7F and
    // the interlaced image carries more than one alpha value.
    for (size_t i = 0; i < big.size(); i += 3) big[i] &= 0x7FFFFFFFu;
    const Case cases[] = {
        {"rgba8", spec(3, 2, PngType::Rgba8), rgba, rgba, D3DFMT_A8R8G8B8},
        {"rgb8", spec(3, 2, PngType::Rgb8), opaque, opaque, D3DFMT_R8G8B8},
        {"palette with alpha", spec(2, 3, PngType::Palette), rgba, rgba, D3DFMT_P8},
        {"grey8", spec(6, 1, PngType::Grey8), grey, grey, D3DFMT_L8},
        {"grey and alpha", spec(1, 6, PngType::GreyAlpha8), greyAlpha, greyAlpha, D3DFMT_A8L8},
        {"rgba16", spec(3, 2, PngType::Rgba16), rgba, rgba, D3DFMT_A8R8G8B8},
        {"rgb16", spec(3, 2, PngType::Rgb16), opaque, opaque, D3DFMT_R8G8B8},
        {"grey1", spec(3, 2, PngType::Grey1), bw, bw, D3DFMT_L8},
        {"rgb8 with tRNS", spec(3, 2, PngType::Rgb8, false, true, 0x708090u), opaque, keyed, D3DFMT_R8G8B8},
        {"grey8 with tRNS", spec(3, 2, PngType::Grey8, false, true, 0x40u), grey, greyKeyed, D3DFMT_L8},
        {"interlaced", spec(7, 5, PngType::Rgba8, true), big, big, D3DFMT_A8R8G8B8},
    };
    gfxtest::BareDevice d;
    for (const Case& c : cases) {
        auto file = MakePng(c.spec, c.pixels);
        // An encoder that cannot write a type is reported here, by case name, rather than as a
        // decoding error further down.
        ASSERT_FALSE(file.empty()) << c.name;
        IDirect3DTexture8* t = nullptr;
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(D3D_OK, Load(d.device, file, &t, &info)) << c.name;
        EXPECT_EQ((UINT)c.spec.width, info.Width) << c.name;
        EXPECT_EQ((UINT)c.spec.height, info.Height) << c.name;
        // The texture is created as A8R8G8B8 in each case, while info describes the file: a
        // palette image reports P8 and a 1-bit grey one L8.
        EXPECT_EQ(c.source, info.Format) << c.name;
        EXPECT_EQ(D3DXIFF_PNG, info.ImageFileFormat);
        EXPECT_EQ(c.expected, Texels(t)) << c.name;
        t->Release();
    }
}

// The colour key is compared with the full A8R8G8B8 value and turns matching texels to 0, colour
// included. The palette handed back is the one from the file: the key leaves it alone.
TEST(Png, PaletteAndColourKey) {
    gfxtest::BareDevice d;
    PngSpec s;
    s.width = 3;
    s.height = 1;
    s.type = PngType::Palette;
    // Three texels but two colours: the palette gets magenta as entry 0 and the half-transparent
    // green as entry 1, and the third texel reuses entry 0.
    auto file = MakePng(s, {0xFFFF00FFu, 0x8000FF00u, 0xFFFF00FFu});
    PALETTEENTRY palette[256] = {};
    IDirect3DTexture8* t = nullptr;
    ASSERT_EQ(D3D_OK, Load(d.device, file, &t, nullptr, 0xFFFF00FFu, palette));
    EXPECT_EQ((std::vector<uint32_t>{0, 0x8000FF00u, 0}), Texels(t));
    EXPECT_EQ(0xFF, palette[0].peRed);
    EXPECT_EQ(0xFF, palette[0].peBlue);
    // peFlags carries the alpha of the entry. Entry 0 still has 0xFF although its colour is the
    // key, so a caller that wants it transparent has to clear it, as the palette step of OvTexture
    // does.
    EXPECT_EQ(0xFF, palette[0].peFlags);
    EXPECT_EQ(0xFF, palette[1].peGreen);
    EXPECT_EQ(0x80, palette[1].peFlags);
    t->Release();
}

// The CRC-32 that ends each PNG chunk, worked out bit by bit without a table. It starts from all
// ones and is inverted at the end, so no bytes at all give 0.
uint32_t Crc(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // mixed in exactly when a 1 is shifted out, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Overwrites four bytes in place, highest first, as PNG stores its numbers: 4097 is written as 00
// 00 10 01. The vector must already reach at + 4, since nothing here makes it grow.
void PutBE(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = (uint8_t)(v >> (24 - 8 * i));
}

// The IHDR chunk rewritten with another width, height, depth or colour
// type, its CRC made right again so only the values are wrong.
std::vector<uint8_t> WithHeader(std::vector<uint8_t> f, uint32_t w, uint32_t h, uint8_t depth, uint8_t type) {
    // The offsets are fixed because IHDR comes first: 8 bytes of signature, 4 of length and 4 of
    // type put the width at 16, the height at 20, the depth at 24 and the colour type at 25.
    PutBE(f, 16, w);
    PutBE(f, 20, h);
    f[24] = depth;
    f[25] = type;
    // The CRC covers the chunk's type and data but not its length: 4 + 13 = 17 bytes from offset
    // 12, which ends just before the CRC itself at 29. It must be worked out after the four fields
    // are written.
    PutBE(f, 29, Crc(&f[12], 17));
    return f;
}

TEST(Png, DamagedFilesFailCleanly) {
    gfxtest::BareDevice d;
    // The undamaged file that the cases below are made from. A PNG ends with a 12-byte IEND chunk,
    // so cuts of up to size - 13 bytes each lose at least the last byte of what comes before it.
    auto good = MakePng(4, 4, gfxtest::DistinctTexels(4, 4));
    std::vector<std::pair<std::string, std::vector<uint8_t>>> bad;
    bad.push_back({"empty", {}});
    bad.push_back({"not a png", std::vector<uint8_t>(64, 'x')});
    // Every cut before the end of the image data.
    for (size_t n = 1; n < good.size() - 12; ++n) bad.push_back({"cut at " + std::to_string(n), {good.begin(), good.begin() + (long)n}});
    auto crc = good;
    // Byte 30 is inside the header's CRC, which fills bytes 29 to 32, so the header's values stay
    // valid and the checksum alone gives the damage away.
    crc[30] ^= 0x01;
    bad.push_back({"header CRC", crc});
    auto data = good;
    // IHDR ends at offset 33 and the next chunk's length and type take 8 bytes, so its data starts
    // at 41 and this flips the fifth byte of it. The chunk's CRC is left as it was.
    data[45] ^= 0xFF;
    bad.push_back({"image data", data});
    bad.push_back({"zero width", WithHeader(good, 0, 4, 8, 6)});
    // 100000 * 100000 is ten thousand million pixels, more than 32 bits can count, so a size
    // worked out in 32 bits would wrap to something that looks smaller.
    bad.push_back({"huge", WithHeader(good, 100000, 100000, 8, 6)});
    // Only 9000 pixels in all, so it is the width that has to be refused, not the pixel count.
    bad.push_back({"too wide", WithHeader(good, 9000, 1, 8, 6)});
    // One row more than 4096 * 4096: 16,781,312 pixels against 16,777,216, with both sides well
    // below the 9000 refused above.
    bad.push_back({"too many pixels", WithHeader(good, 4096, 4097, 8, 6)});
    // The header asks for 64x64 texels while the image data still holds those of a 4x4 image, so
    // the decoder runs out of rows part way.
    bad.push_back({"larger than its data", WithHeader(good, 64, 64, 8, 6)});
    // PNG has depths of 1, 2, 4, 8 and 16 bits, so 3 is not one of them. In the next case it is
    // the colour type, 5, that the format does not define.
    bad.push_back({"bad depth", WithHeader(good, 4, 4, 3, 2)});
    bad.push_back({"bad colour type", WithHeader(good, 4, 4, 8, 5)});
    for (auto& [name, file] : bad) {
        IDirect3DTexture8* t = reinterpret_cast<IDirect3DTexture8*>(uintptr_t(1));  // must come back null
        // An empty vector may still give a non-null data(), so null is passed outright. No input
        // at all is a wrong call, D3DERR_INVALIDCALL, while bytes that do not decode are
        // D3DXERR_INVALIDDATA.
        HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(d.device, file.empty() ? nullptr : file.data(),
                                                         (UINT)file.size(), D3DX_DEFAULT, D3DX_DEFAULT, 0, 0,
                                                         D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 1, 1, 0, nullptr, nullptr, &t);
        EXPECT_EQ(file.empty() ? D3DERR_INVALIDCALL : D3DXERR_INVALIDDATA, hr) << name;
        EXPECT_EQ(nullptr, t) << name;
    }
    // The same device must still load the whole file after all those failures.
    IDirect3DTexture8* t = nullptr;
    EXPECT_EQ(D3D_OK, Load(d.device, good, &t));
    t->Release();
}

// ---------------------------------------------------------------- packs

std::vector<uint8_t> Image(int w, int h) { return MakePng(w, h, gfxtest::DistinctTexels(w, h)); }

struct PackRun {
    std::string dir;
    // Writes the bytes under the run's folder and returns the full path, which the pack traces
    // repeat word for word. A test that uses the same name again gets the same path with new
    // contents.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = dir + "/" + name;
        gfxtest::WriteFile(path, bytes);
        return path;
    }
};

// Runs the body with the framework started and a folder for pack files.
void WithPacks(const std::function<void(PackRun&)>& body) {
    PackRun run;
    run.dir = gfxtest::MakeTempDir();
    // The body is a function of its own, so a failed ASSERT in it leaves just the body and control
    // still comes back to RunFramework.
    RunFramework([&] { body(run); });
}

TEST(Pack, LookupsByName) {
    WithPacks([](PackRun& run) {
        // 32 characters fill the name field of a pack entry completely, leaving no room for a
        // closing NUL.
        std::string full(32, 'n');
        // Each image has a different width, so the width found in the slot afterwards tells which
        // entry a lookup picked.
        auto pack = MakePack({{"a.png", Image(2, 1)}, {"a.png", Image(3, 1)}, {"B.png", Image(4, 1)},
                              {full, Image(5, 1)}, {"", Image(6, 1)}});
        ASSERT_TRUE(OvTexture::LoadFromPackFile(1, run.Write("p.ov", pack).c_str()));
        struct Case {
            std::string name;
            int width;  // 0: not found
        };
        const Case cases[] = {{"a.png", 2},  // the first of two with one name
                              {"B.png", 4},
                              {"b.png", 0},  // names match case and all
                              {"A.PNG", 0},
                              {full, 5},  // a name that fills its field without a NUL
                              {full + "x", 0},
                              {full.substr(0, 31), 0},
                              {"a.pn", 0},
                              {"missing.png", 0}};
        for (const Case& c : cases) {
            // Made anew for each case, so the text holds the output of one lookup. A line left by
            // an earlier case could otherwise satisfy the search below.
            CaptureStdout out;
            bool ok = OvTexture::CreateFromMemoryEx(1, 7, c.name.c_str(), 0);
            EXPECT_EQ(c.width != 0, ok) << c.name;
            if (ok) {
                EXPECT_EQ((uint32_t)c.width, OvTexture::GetSlot(7)->width) << c.name;
            } else {
                EXPECT_NE(std::string::npos, out.Text().find("  Error : Can Not Open File. [ " + c.name + "]\n"))
                    << out.Text();
            }
        }
    });
}

TEST(Pack, TracesByteForByte) {
    WithPacks([](PackRun& run) {
        auto image = Image(2, 1);
        auto pack = MakePack({{"a.png", image}});
        std::string path = run.Write("p.ov", pack);
        {
            CaptureStdout out;
            EXPECT_TRUE(OvTexture::LoadFromPackFile(1, path.c_str()));
            EXPECT_EQ("OvTexture::LoadFromPackFile(1, " + path + ")\n  Success : FileSize  [ " +
                          std::to_string(pack.size()) + " ]\n\n",
                      out.Text());
        }
        {
            CaptureStdout out;
            EXPECT_TRUE(OvTexture::CreateFromMemoryEx(1, 5, "a.png", 0xFF00FFu));
            // Two headings, because CreateFromMemoryEx finds the entry and then hands its bytes to
            // CreateFromMemory. The size shown is that of the image, not of the pack, and the key
            // is printed in hex with no prefix or leading zeros.
            EXPECT_EQ("OvTexture::CreateFromMemoryEx(1,5, a.png, ff00ff)\n"
                      "OvTexture::CreateFromMemory(5, " +
                          std::to_string(image.size()) +
                          ", ff00ff)\n"
                          "  Success : Width  [ 2 ]\n"
                          "            Height [ 1 ]\n\n",
                      out.Text());
        }
        // The call is stored rather than made, so that it runs in the loop below while its output
        // is being captured.
        struct Refusal {
            std::function<bool()> call;
            std::string trace;
        };
        // The order counts: the last case releases pack 1, which earlier ones still read. Pack 4
        // and slot 32 are the first numbers out of range. Some messages end with a blank line and
        // others do not, even for the same error, and the texts must match exactly.
        const Refusal refusals[] = {
            {[&] { return OvTexture::LoadFromPackFile(4, path.c_str()); },
             "OvTexture::LoadFromPackFile(4, " + path + ")\n  Error : Pack ID is WRONG. [ 4 ]\n\n"},
            {[&] { return OvTexture::LoadFromPackFile(0, (run.dir + "/none.ov").c_str()); },
             "OvTexture::LoadFromPackFile(0, " + run.dir + "/none.ov)\n  Error : Can Not Open File. [ " + run.dir +
                 "/none.ov]\n\n"},
            {[] { return OvTexture::CreateFromMemoryEx(4, 0, "a.png", 0); },
             "OvTexture::CreateFromMemoryEx(4,0, a.png, 0)\n  Error : Pack ID is WRONG. [ 4 ]\n"},
            {[] { return OvTexture::CreateFromMemoryEx(1, 32, "a.png", 0); },
             "OvTexture::CreateFromMemoryEx(1,32, a.png, 0)\n  Error : Texture ID is WRONG. [ 32 ]\n"},
            {[] { return OvTexture::CreateFromMemoryEx(2, 0, "a.png", 0); },  // never loaded
             "OvTexture::CreateFromMemoryEx(2,0, a.png, 0)\n  Error : Can Not Read PackFile.\n\n"},
            {[] { return OvTexture::CreateFromMemoryEx(1, 0, "A.png", 0x1234u); },
             "OvTexture::CreateFromMemoryEx(1,0, A.png, 1234)\n  Error : Can Not Open File. [ A.png]\n"},
            {[] { return OvTexture::CreateFromMemory(32, "x", 1, 0); },
             "OvTexture::CreateFromMemory(32, 1, 0)\n  Error : Texture ID is WRONG. [ 32 ]\n"},
            {[] { return OvTexture::CreateFromMemory(3, "not an image", 12, 0); },
             "OvTexture::CreateFromMemory(3, 12, 0)\n  Error : Can Not Create Texture.\n"},
            {[] {
                 // A released pack is refused just like one that was never loaded. The release
                 // itself prints nothing, or the expected trace would have to show it.
                 OvTexture::ReleasePack(1);
                 return OvTexture::CreateFromMemoryEx(1, 0, "a.png", 0);
             },
             "OvTexture::CreateFromMemoryEx(1,0, a.png, 0)\n  Error : Can Not Read PackFile.\n\n"},
        };
        for (const Refusal& r : refusals) {
            CaptureStdout out;
            EXPECT_FALSE(r.call());
            EXPECT_EQ(r.trace, out.Text());
        }
    });
}

TEST(Pack, EmptyAndNegativeCountsHaveNoEntries) {
    WithPacks([](PackRun& run) {
        std::vector<uint8_t> empty = {0, 0, 0, 0};
        // The count is a little-endian signed number, so four bytes of 0xFF are -1. The three
        // bytes after it are too few for an entry, and the lookup must not take them for one.
        std::vector<uint8_t> negative = {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
        for (const auto& bytes : {empty, negative}) {
            // Loading succeeds for both files, since the table is not judged until a lookup. The
            // lookup then answers that the name is not there, not that the pack is broken.
            ASSERT_TRUE(OvTexture::LoadFromPackFile(0, run.Write("e.ov", bytes).c_str()));
            CaptureStdout out;
            EXPECT_FALSE(OvTexture::CreateFromMemoryEx(0, 0, "a.png", 0));
            EXPECT_NE(std::string::npos, out.Text().find("  Error : Can Not Open File. [ a.png]\n"));
        }
    });
}

// Packs whose table or entries run past the end of the file are refused
// without reading past it and without touching the slot.
TEST(Pack, DamagedPacksAreRefused) {
    WithPacks([](PackRun& run) {
        auto image = Image(2, 2);
        // The edits below rely on this layout: a 4-byte count, a 32-byte name per entry, a 4-byte
        // size per entry, then the data. With two entries the sizes are at 68 and 72 and the data
        // starts at 76.
        auto good = MakePack({{"a.png", image}, {"b.png", image}});
        std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
        cases.push_back({"shorter than its count", {1, 0, 0}});
        auto bigCount = good;
        // 1000 is 0x03E8, low byte first. Such a table would need 4 + 1000 * 36 = 36004 bytes, far
        // more than this file has.
        bigCount[0] = 0xE8;  // 1000 entries
        bigCount[1] = 0x03;
        cases.push_back({"count past the end", bigCount});
        auto maxCount = good;
        // The count becomes 0x7FFFFFFF, the largest positive one. Multiplied by the 36 bytes of an
        // entry it no longer fits in 32 bits, so a table size worked out there would wrap.
        maxCount[0] = maxCount[1] = maxCount[2] = 0xFF;
        maxCount[3] = 0x7F;
        cases.push_back({"largest count", maxCount});
        auto bigSize = good;
        bigSize[4 + 64 + 4] = 0xFF;  // b.png claims more bytes than there are
        bigSize[4 + 64 + 5] = 0xFF;
        cases.push_back({"entry past the end", bigSize});
        auto wrap = good;
        // An entry's offset is the sum of the sizes before it: 76 + 0xFFFFFFFF is 0x10000004B,
        // which cut to 32 bits would be 75, a place inside the file.
        for (int i = 0; i < 4; ++i) wrap[4 + 64 + i] = 0xFF;  // a.png is 4 GB: b.png's offset passes 32 bits
        cases.push_back({"offsets past 32 bits", wrap});
        auto cut = good;
        // The table stays whole and the missing byte is the last of b.png, so this checks the end
        // of the range to the byte.
        cut.pop_back();
        cases.push_back({"last entry cut short", cut});

        auto png = Image(3, 3);
        for (auto& [name, bytes] : cases) {
            // The slot is filled again for each case. Its image is 3 wide and b.png is 2 wide, so
            // a width of 3 after the refused call shows that the slot was not touched.
            ASSERT_TRUE(OvTexture::CreateFromMemory(9, png.data(), (unsigned)png.size(), 0));
            // The damaged file loads, because loading only reads the bytes. The lookup is where
            // the damage is found.
            ASSERT_TRUE(OvTexture::LoadFromPackFile(2, run.Write("d.ov", bytes).c_str())) << name;
            CaptureStdout out;
            EXPECT_FALSE(OvTexture::CreateFromMemoryEx(2, 9, "b.png", 0)) << name;
            EXPECT_NE(std::string::npos, out.Text().find("  Error : Broken PackFile. [ b.png]\n")) << name << out.Text();
            EXPECT_NE(nullptr, OvTexture::GetSlot(9)->texture) << name;
            EXPECT_EQ(3u, OvTexture::GetSlot(9)->width) << name;
        }
        // The same pack whole is fine.
        ASSERT_TRUE(OvTexture::LoadFromPackFile(2, run.Write("d.ov", good).c_str()));
        EXPECT_TRUE(OvTexture::CreateFromMemoryEx(2, 9, "b.png", 0));
    });
}

TEST(Pack, FailedLoadsKeepThePreviousBuffer) {
    WithPacks([](PackRun& run) {
        auto pack = MakePack({{"a.png", Image(2, 1)}});
        std::string path = run.Write("p.ov", pack);
        ASSERT_TRUE(OvTexture::LoadFromPackFile(3, path.c_str()));
        // Kept for comparison after the three failed loads, which must change neither the size nor
        // the bytes.
        int64_t size = OvTexture::GetPackSize(3);

        // A missing file, a folder (it opens, but has no size to read, or
        // none that can be read) and a buffer that cannot be allocated.
        EXPECT_FALSE(OvTexture::LoadFromPackFile(3, (run.dir + "/missing.ov").c_str()));
        EXPECT_FALSE(OvTexture::LoadFromPackFile(3, run.dir.c_str()));
        {
            // Counts from the checks made so far, so the very next allocation fails: after 7
            // checks it is the 8th. The file is read for its size before that, which is why the
            // message can name it.
            headless::FailAt("VirtualAlloc", headless::FaultChecks("VirtualAlloc") + 1);
            CaptureStdout out;
            EXPECT_FALSE(OvTexture::LoadFromPackFile(3, path.c_str()));
            EXPECT_NE(std::string::npos,
                      out.Text().find("  Error : Bad Alloc. [ " + std::to_string(pack.size()) + " ]\n\n"));
        }
        EXPECT_EQ(size, OvTexture::GetPackSize(3));
        // The size alone could be left over from a freed buffer, so a lookup proves that the old
        // bytes are still there.
        EXPECT_TRUE(OvTexture::CreateFromMemoryEx(3, 0, "a.png", 0));
    });
}

// Reloading a pack frees the buffer it replaces: page blocks are few, so a
// leak would soon make the loads fail.
TEST(Pack, ReloadsDoNotLeak) {
    WithPacks([](PackRun& run) {
        for (int i = 0; i < 200; ++i) {
            // Pack numbers repeat every 4 turns and widths every 5, so a pack never gets the same
            // width twice running: pack 0 takes widths 1, 5, 4, 3, 2. A buffer that was not
            // replaced would show up as a wrong width.
            auto pack = MakePack({{"a.png", Image(1 + i % 5, 1)}});
            std::string path = run.Write("p.ov", pack);
            CaptureStdout quiet;
            ASSERT_TRUE(OvTexture::LoadFromPackFile((unsigned)(i % 4), path.c_str())) << i;
            ASSERT_EQ((int64_t)pack.size(), OvTexture::GetPackSize(i % 4));
            ASSERT_TRUE(OvTexture::CreateFromMemoryEx((unsigned)(i % 4), 1, "a.png", 0));
            ASSERT_EQ((uint32_t)(1 + i % 5), OvTexture::GetSlot(1)->width);
        }
        for (int p = 0; p < 4; ++p) OvTexture::ReleasePack(p);
        // -1 stands for no pack loaded, which keeps it apart from a file of size 0.
        EXPECT_EQ(-1, OvTexture::GetPackSize(0));
    });
}

TEST(Texture, SlotsKeepTheSourceSize) {
    RunFramework([] {
        CaptureStdout quiet;
        // Neither side is a power of two, so a texture rounded up to 128x64 would be noticed.
        auto wide = Image(100, 50);
        ASSERT_TRUE(OvTexture::CreateFromMemory(4, wide.data(), (unsigned)wide.size(), 0));
        OvTexture::Slot* s = OvTexture::GetSlot(4);
        EXPECT_EQ(100u, s->width);
        EXPECT_EQ(50u, s->height);
        D3DSURFACE_DESC desc{};
        s->texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(100u, desc.Width);  // the texture has the image's own size
        EXPECT_EQ(50u, desc.Height);

        // Refilling the slot releases the old texture first; an image that
        // cannot be decoded leaves the slot empty, keeping the last size.
        EXPECT_FALSE(OvTexture::CreateFromMemory(4, wide.data(), 20, 0));
        EXPECT_EQ(nullptr, s->texture);
        EXPECT_EQ(100u, s->width);

        // The slot is already empty, so releasing it again must do nothing. The numbers after it
        // are just outside the valid ranges, 0 to 31 for slots and 0 to 3 for packs, and must be
        // ignored.
        OvTexture::Release(4);
        OvTexture::Release(-1);
        OvTexture::Release(32);
        OvTexture::ReleasePack(-1);
        OvTexture::ReleasePack(4);
        EXPECT_EQ(nullptr, OvTexture::GetSlot(-1));
        EXPECT_EQ(nullptr, OvTexture::GetSlot(32));
        EXPECT_NE(nullptr, OvTexture::GetSlot(31));
    });
}

// The palette step runs for a slot flagged to have one: entries of the
// colour key's colour lose their flags, and each creation hands the device
// the next palette number.
TEST(Texture, PaletteStep) {
    RunFramework([] {
        CaptureStdout quiet;
        PngSpec s;
        s.width = 2;
        s.height = 1;
        s.type = PngType::Palette;
        auto file = MakePng(s, {0xFFFF00FFu, 0xFF00FF00u});
        // Recording has to be on before the textures are created, as the calls are counted at the
        // end.
        headless::RecordDeviceCalls(true);
        OvTexture::Slot* slot = OvTexture::GetSlot(6);
        // The flag is set by hand and must be there before the creation, which reads it to decide
        // whether to run the palette step.
        slot->hasPalette = 1;
        ASSERT_TRUE(OvTexture::CreateFromMemory(6, file.data(), (unsigned)file.size(), 0xFFFF00FFu));
        EXPECT_EQ(0, slot->palette[0].peFlags);  // the key's colour
        EXPECT_EQ(0xFF, slot->palette[1].peFlags);
        // A creation takes the counter's value and then moves it on: the first gets 0, the second
        // gets 1, and the counter is left at 2.
        EXPECT_EQ(0u, slot->paletteNumber);
        ASSERT_TRUE(OvTexture::CreateFromMemory(6, file.data(), (unsigned)file.size(), 0xFFFF00FFu));
        EXPECT_EQ(1u, slot->paletteNumber);
        EXPECT_EQ(2u, OvTexture::GetPaletteCounter());
        const auto& calls = headless::DeviceCalls();
        EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "SetPaletteEntries 0"));
        EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "SetPaletteEntries 1"));
        PALETTEENTRY got[256];
        ASSERT_EQ(D3D_OK, OvDirect3D::GetDevice()->GetPaletteEntries(1, got));
        // The device's own copy already has the flags cleared, so the key is applied to the slot's
        // palette before the palette is handed over.
        EXPECT_EQ(0, got[0].peFlags);
        // A slot without the flag hands out no number.
        ASSERT_TRUE(OvTexture::CreateFromMemory(7, file.data(), (unsigned)file.size(), 0));
        EXPECT_EQ(2u, OvTexture::GetPaletteCounter());
    });
}

}  // namespace
