// The built game data read through the framework's own loaders, as the game
// reads it: every image of every pack becomes a texture at the size the
// inventory gives, and every sound file loads into a music slot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "framework/Ov.h"
#include "framework/OvMusic.h"
#include "framework/OvTexture.h"
#include "inventory.h"
#include "platform/host/headless/headless.h"
#include "platform/audio/wav.h"
#include "tests/framework/test_hooks.h"
#include "tests/support/scratch_dir.h"

namespace {

TEST(GameData, EveryImageAndSoundLoadsThroughTheFramework) {
    db::Inventory inventory = db::LoadInventory(std::string(OV_ASSETS_DIR) + "/inventory.txt");
    std::vector<db::SoundEntry> sounds = db::LoadSoundList(std::string(OV_ASSETS_DIR) + "/sounds.txt");
    ASSERT_EQ(4u, inventory.packs.size());
    ASSERT_EQ(36u, sounds.size());

    headless::Reset();
    headless::SetExecutablePath(std::string(OV_DATA_DIR) + "/Ov_Game");
    // A lock folder of its own: other tests run beside this one.
    std::string locks = testsupport::MakeScratchDir("ovdata");
    ASSERT_FALSE(locks.empty());
    headless::SetLockDirectory(locks);
    testhooks::ResetHooks();
    testhooks::init = [] {
        Ov::SetBootLog(false);
        OvMusic::SetSlotCount(64);
        return true;
    };
    int images = 0, loaded = 0;
    testhooks::main = [&] {
        ASSERT_TRUE(Ov::InitializeDirectX());
        for (size_t p = 0; p < inventory.packs.size(); ++p) {
            const db::PackEntry& pack = inventory.packs[p];
            ASSERT_TRUE(OvTexture::LoadFromPackFile((unsigned)p, pack.file.c_str())) << pack.file;
            for (const std::string& name : pack.images) {
                const db::ImageEntry& image = inventory.Image(name);
                ++images;
                EXPECT_TRUE(OvTexture::CreateFromMemoryEx((unsigned)p, 0, name.c_str(), 0)) << name;
                OvTexture::Slot* slot = OvTexture::GetSlot(0);
                ASSERT_NE(nullptr, slot);
                EXPECT_NE(nullptr, slot->texture) << name;
                EXPECT_EQ((uint32_t)image.width, slot->width) << name;
                EXPECT_EQ((uint32_t)image.height, slot->height) << name;
            }
            OvTexture::ReleasePack((int)p);
        }
        OvTexture::Release(0);
        for (const db::SoundEntry& s : sounds) {
            if (OvMusic::CreateFromFile(40, s.file.c_str())) ++loaded;
            else ADD_FAILURE() << s.file;
            OvMusic::Release(40);
        }
        Ov::FinalizeDirectX();
    };
    ::testing::internal::CaptureStdout();  // the loaders' traces
    EXPECT_EQ(0, Ov::Run(nullptr, 0, nullptr, SW_SHOWDEFAULT));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(30, images);
    EXPECT_EQ((int)sounds.size(), loaded);
}

}  // namespace
