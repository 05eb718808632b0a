// The game's three hooks into the framework: its settings, Alt+Enter, and
// the whole life of the game once the main window exists.
#include "framework/Ov.h"
#include "framework/OvDirect3D.h"
#include "framework/OvFont.h"
#include "framework/OvMusic.h"
#include "framework/OvSound.h"
#include "framework/OvTexture.h"
#include "game/Game.h"
#include "game/Resources.h"

namespace {

// True while the frame's scene is open. A screen-mode switch asked for then
// (from a message box the scene shows) waits until the frame is presented:
// resetting the device inside a scene would lose it.
bool sceneOpen = false;
bool screenModeRequested = false;

}  // namespace

namespace Ov {

bool Init() {
    SetAppName("ぽてぽてかぶら");
    SetScreen(640, 480, true);
    SetFrameRate(60);
    SetBootLog(false);
    SetConsole(false);
    SetShowCursor(true);
    SetShowFps(true);
    OvMusic::SetSlotCount(64);
    OvFont::SetSlotCount(32);
    return true;
}

bool MessageHook(UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_SYSKEYUP && wParam == VK_RETURN) {
        if (sceneOpen) screenModeRequested = true;
        else ToggleScreenMode();
    }
    return true;
}

void Main() {
    using namespace Game;
    if (InitializeDirectX()) {
        OvFont::Create(0, nullptr);

        OvTexture::LoadFromPackFile(PackBuffer::Player, packFiles[PackBuffer::Player]);
        OvTexture::LoadFromPackFile(PackBuffer::Other, packFiles[PackBuffer::Other]);
        OvTexture::LoadFromPackFile(PackBuffer::Map, packFiles[PackBuffer::Map]);
        LoadTexture(TextureSlot::SpriteSheet);
        LoadTexture(TextureSlot::CoinsAndItems);
        LoadTexture(TextureSlot::TitlePicture);
        LoadTexture(TextureSlot::KeyConfigScreen);
        LoadEffect(MusicSlot::Cursor);
        OvTexture::ReleasePack(PackBuffer::Player);
        OvTexture::ReleasePack(PackBuffer::Other);
        OvTexture::ReleasePack(PackBuffer::Map);

        while (ProcessMessages(false)) {
            OvDirect3D::Clear(D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0, nullptr);
            if (OvDirect3D::BeginScene()) {
                sceneOpen = true;
                RunFrame();
                sceneOpen = false;
                OvDirect3D::EndScene();
            }
            OvDirect3D::Present();
            OvSound::SetVolume(0, 0);
            if (screenModeRequested) {
                screenModeRequested = false;
                ToggleScreenMode();
            }
        }

        OvSound::Release(0);
        for (int slot = 0; slot < TextureSlotCount; ++slot) OvTexture::Release(slot);
        OvFont::Release(0);
    }
    FinalizeDirectX();
}

}  // namespace Ov
