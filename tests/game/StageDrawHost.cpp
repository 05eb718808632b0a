/*
 * Starts the window and devices without the game's own loop, so that a test can draw single
 * frames, and compares presented frames with stored PNG files. Start brings everything up and can
 * fill the texture slots from the packs; each frame then runs between BeginFrame and EndFrame, and
 * Stop undoes the start. The screenshot check works on a finished frame alone and needs no host
 * object.
 */
#include "tests/game/StageDrawHost.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "framework/Ov.h"
#include "framework/OvDirect3D.h"
#include "framework/OvTexture.h"
#include "game/Resources.h"
#include "image.h"
#include "inventory.h"
#include "platform/host/headless/headless.h"
#include "tests/support/scratch_dir.h"

namespace gametest {

bool StageDrawHost::Start(bool withTextures) {
    headless::SetExecutablePath(std::string(OV_DATA_DIR) + "/Ov_Game");
    std::string locks = testsupport::MakeScratchDir("ovdraw");
    EXPECT_FALSE(locks.empty());
    headless::SetLockDirectory(locks);
    // Set before the steps that can fail, so Stop, or the destructor, also cleans up after a start
    // that got only part of the way.
    started = true;
    ::testing::internal::CaptureStdout();  // the start-up's traces
    EXPECT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    EXPECT_TRUE(Ov::Init());
    EXPECT_TRUE(Ov::CreateMainWindow(SW_SHOWDEFAULT));
    // Both early returns below must end the stdout capture begun above, or the test's later output
    // would stay captured.
    if (!Ov::InitializeDirectX()) {
        ADD_FAILURE() << "the devices did not start" << ::testing::internal::GetCapturedStdout();
        return false;
    }
    if (!withTextures) {
        ::testing::internal::GetCapturedStdout();
        return true;
    }
    using namespace Game;
    bool loaded = true;
    // One pack at a time: load it, build the textures of the slots that name it, then release it
    // before the next. An unreadable pack makes the result false, but the remaining packs are
    // still tried.
    for (int pack = 0; pack < PackCount; ++pack) {
        std::string path = std::string(OV_DATA_DIR) + "/" + packFiles[pack];
        if (!OvTexture::LoadFromPackFile((unsigned)pack, path.c_str())) {
            ADD_FAILURE() << "cannot read " << path;
            loaded = false;
            continue;
        }
        for (int slot = 0; slot < TextureSlotCount; ++slot)
            if (textureTable[slot].pack == pack) LoadTexture(slot);
        OvTexture::ReleasePack(pack);
    }
    const std::string traces = ::testing::internal::GetCapturedStdout();
    // An "Error" in the traces fails the test but leaves the return value as it is.
    EXPECT_EQ(std::string::npos, traces.find("Error")) << traces;
    return loaded;
}

void StageDrawHost::BeginFrame() {
    Ov::ProcessMessages(false);
    OvDirect3D::Clear(D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0, nullptr);
    EXPECT_TRUE(OvDirect3D::BeginScene());
}

void StageDrawHost::EndFrame() {
    OvDirect3D::EndScene();
    OvDirect3D::Present();
}

void StageDrawHost::Stop() {
    // Makes a second call harmless, as when a test calls Stop and the destructor follows.
    if (!started) return;
    started = false;
    // The textures go before the device teardown below.
    for (int slot = 0; slot < Game::TextureSlotCount; ++slot) OvTexture::Release(slot);
    Ov::FinalizeDirectX();
    CoUninitialize();
}

void ExpectScreenshot(const headless::Frame& frame, const std::string& name) {
    const std::string reference = std::string(OV_SCREENS_DIR) + "/" + name + ".png";
    if (std::getenv("OV_UPDATE_SCREENS")) {
        std::filesystem::create_directories(OV_SCREENS_DIR);
        db::Image image(frame.width, frame.height);
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const uint32_t p = frame.At(x, y);
                uint8_t* out = image.At(x, y);
                // Unpacks an ARGB value into R, G, B, A bytes with full alpha: 0xFF3366CC becomes
                // 33 66 CC FF.
                out[0] = (uint8_t)(p >> 16), out[1] = (uint8_t)(p >> 8), out[2] = (uint8_t)p, out[3] = 0xFF;
            }
        }
        db::WriteBinaryFile(reference, db::EncodePng(image));
        return;
    }
    db::Image image;
    db::PngInfo info;
    std::string error;
    std::vector<uint8_t> bytes;
    // With no reference file the bytes stay empty and go to the decoder as they are; its failure
    // message tells how to create the file.
    if (std::filesystem::exists(reference)) bytes = db::ReadBinaryFile(reference);
    ASSERT_TRUE(db::DecodePng(bytes, image, info, error))
        << reference << ": " << error << " (OV_UPDATE_SCREENS=1 writes the frame there for review)";
    ASSERT_EQ(frame.width, image.width) << name;
    ASSERT_EQ(frame.height, image.height) << name;
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* p = image.At(x, y);
            // The reference's alpha is ignored and taken as 0xFF, so a frame pixel with any other
            // alpha counts as different.
            const uint32_t expected = 0xFF000000u | (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
            if (frame.At(x, y) == expected) continue;
            // The old count is tested, so only the first mismatch in row order sets the reported
            // position.
            if (differing++ == 0) firstX = x, firstY = y;
        }
    }
    if (differing == 0) return;
    // Kept after the test, for review: only a failing comparison writes it.
    const std::string actual =
        (std::filesystem::temp_directory_path() / ("ov-screen-" + name + "-" + std::to_string(getpid()) + ".png"))
            .string();
    headless::WriteFramePng(frame, actual);
    ADD_FAILURE() << name << ": " << differing << " pixels differ from " << reference << ", the first at (" << firstX
                  << ", " << firstY << "); the frame drawn is " << actual;
}

}  // namespace gametest
