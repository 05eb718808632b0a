// fuzz-links: runtime
// The data-pack reader: any pack file loads, and every lookup in it either
// finds an entry inside the file or is refused, without reading past the
// bytes that were read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "framework/Ov.h"
#include "framework/OvDirect3D.h"
#include "framework/OvMath.h"
#include "framework/OvTexture.h"
#include "platform/host/headless/headless.h"

namespace Ov {
bool Init() { return true; }
void Main() {}
bool MessageHook(UINT, WPARAM, LPARAM) { return true; }
}  // namespace Ov

namespace {

std::string Setup() {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = tmp && *tmp ? tmp : "/tmp";
    headless::SetLockDirectory(dir);
    Ov::SetBootLog(false);
    if (!Ov::CreateMainWindow(SW_SHOW) || !OvDirect3D::Initialize() || !OvMath::Initialize() ||
        !OvTexture::Initialize())
        std::abort();
    static std::string path = dir + "/fuzz_pack." + std::to_string(getpid()) + ".ov";
    std::atexit([] { std::remove(path.c_str()); });
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = Setup();
    static std::stringstream sink;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
    if (OvTexture::LoadFromPackFile(0, path.c_str())) {
        // The names the table itself holds (as far as the input has them),
        // and a few that may or may not be there.
        std::string names[6] = {"a.png", "b.png", "", "", "", ""};
        int32_t num = 0;
        if (size >= 4) std::memcpy(&num, data, 4);
        for (int i = 0; i < 4 && i < num; ++i) {
            size_t at = 4 + 32 * (size_t)i;
            if (at + 32 > size) break;
            names[2 + i] = std::string(reinterpret_cast<const char*>(data + at), strnlen(reinterpret_cast<const char*>(data + at), 32));
        }
        for (int i = 0; i < 6; ++i) OvTexture::CreateFromMemoryEx(0, (unsigned)i, names[i].c_str(), 0);
        OvTexture::ReleasePack(0);
    }
    std::cout.rdbuf(old);
    sink.str("");
    for (int i = 0; i < 6; ++i) OvTexture::Release(i);
    return 0;
}
