// The application run: start-up order, settings, the DirectX start-up and
// shut-down of every device module, and the quit request.
#include "framework/Ov.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "framework/OvDirect3D.h"
#include "framework/OvFont.h"
#include "framework/OvFrameTimer.h"
#include "framework/OvInput.h"
#include "framework/OvLog.h"
#include "framework/OvMath.h"
#include "framework/OvMusic.h"
#include "framework/OvSound.h"
#include "framework/OvSprite.h"
#include "framework/OvSystemInfo.h"
#include "framework/OvTexture.h"

namespace Ov {

const char* const version = "3.00";

namespace {

const char* appName = "Ostra";
uint32_t width = 640;
uint32_t height = 480;
bool windowed = true;
bool showCursor = true;
bool showFps = true;
bool bootLog = true;
bool console = false;
const char* const bootLogFileName = "BootLog.txt";

HINSTANCE instance = nullptr;
std::string appDirectory;
bool directXStarted = false;

}  // namespace

void SetAppName(const char* name) { appName = name; }
void SetScreen(int w, int h, bool win) {
    width = (uint32_t)w;
    height = (uint32_t)h;
    windowed = win;
}
void SetFrameRate(int fps) { frameTimer.SetFrameRate(fps); }
void SetShowCursor(bool show) { showCursor = show; }
void SetShowFps(bool show) { showFps = show; }
void SetConsole(bool on) { console = on; }
void SetBootLog(bool on) { bootLog = on; }

void GetScreen(int* w, int* h, bool* win) {
    if (w) *w = (int)width;
    if (h) *h = (int)height;
    if (win) *win = windowed;
}
const char* GetAppName() { return appName; }
HINSTANCE GetInstance() { return instance; }
const char* GetAppDirectory() { return appDirectory.c_str(); }
bool IsShowCursor() { return showCursor; }
bool IsShowFps() { return showFps; }
bool IsConsole() { return console; }
bool IsBootLog() { return bootLog; }
const char* GetBootLogFileName() { return bootLogFileName; }

// Flipped only by the screen-mode switch.
void SetWindowedFlag(bool win) { windowed = win; }

namespace {

// The executable's folder: its path cut at the last separator. A path in the
// root keeps the root itself; a path without a separator stays whole. The
// buffer grows until the whole path fits: a cut path would name one of the
// folder's ancestors, and the run would read and write that folder's files.
void FindAppDirectory() {
    std::vector<char> path(MAX_PATH, 0);
    while (GetModuleFileNameA(instance, path.data(), (DWORD)path.size()) >= path.size() &&
           path.size() < (1u << 20))
        path.assign(path.size() * 2, 0);
    appDirectory = path.data();
    size_t cut = appDirectory.rfind('/');
    if (cut == 0)
        appDirectory.resize(1);
    else if (cut != std::string::npos)
        appDirectory.resize(cut);
}

void WriteBootHeader() {
    Log("* ");
    Log("%s", appName);
    LogNewLine();
    LogNewLine();
    Log("** Information");
    LogNewLine();
    Log("Library Version... %s", version);
    LogNewLine();
    SYSTEMTIME t;
    GetLocalTime(&t);
    Log("Boot Time... %02d/%02d/%02d, %02d:%02d:%02d", t.wMonth, t.wDay, t.wYear, t.wHour, t.wMinute, t.wSecond);
    LogNewLine();
    Log("Current Directory... %s", appDirectory.c_str());
    LogNewLine();
    Log("Operating System... ");
    OvSystemInfo::LogOperatingSystem();
    Log("Memory Information... ");
    OvSystemInfo::LogMemory();
    Log("Screen Information... ");
    OvSystemInfo::LogScreen();
    LogNewLine();
    LogNewLine();
    Log("** Initialize DirectX");
    LogNewLine();
}

}  // namespace

int Run(HINSTANCE inst, int, char**, int nCmdShow) {
    instance = inst;
    frameTimer.SetFrameRate(60);
    FindAppDirectory();

    bool comStarted = false;
    try {
        // Every relative file name of the system is the executable folder's;
        // a run that cannot enter that folder stops rather than use another.
        if (!SetCurrentDirectoryA(appDirectory.c_str())) {
            ShowMessage(MB_ICONERROR, "ERROR", "実行ファイルのフォルダに移動できません。\n%s", appDirectory.c_str());
            throw "Exception : SetCurrentDirectory()";
        }
        if (FAILED(CoInitialize(nullptr))) throw "Exception : CoInitialize()";
        comStarted = true;
        if (!Init()) throw "Exception : Init()";
        OpenConsole();
        if (IsMultiBoot()) {
            ShowMessage(MB_ICONERROR, "ERROR", "アプリケーションの多重起動はできません。");
            throw "Exception : IsMultiBoot";
        }
        OpenBootLog();
        std::cout << "VoDazadez  - " << version << " - " << std::endl;
        CreateMainWindow(nCmdShow);
        Main();
        FinalizeDirectX();
    } catch (const char* failure) {
        std::cout << failure << std::endl;
    }
    CloseBootLog();
    CloseConsole();
    ReleaseInstanceLock();
    if (comStarted) CoUninitialize();
    return 0;
}

bool InitializeDirectX() {
    if (directXStarted) return false;
    directXStarted = true;
    WriteBootHeader();

    if (!OvDirect3D::Initialize()) return false;
    LogNewLine();
    if (!OvInput::Initialize()) return false;
    LogNewLine();
    if (!OvMusic::Initialize()) return false;
    LogNewLine();
    if (!OvSound::Initialize()) return false;
    LogNewLine();
    if (!OvMath::Initialize()) return false;
    if (!OvTexture::Initialize()) return false;
    if (!OvFont::Initialize()) return false;
    if (!OvSprite::Initialize()) return false;
    OvSprite::SetBlendMode(0);
    LogNewLine();
    return true;
}

void FinalizeDirectX() {
    if (!directXStarted) return;
    directXStarted = false;
    Log("** Finalize DirectX");
    LogNewLine();
    OvDirect3D::Finalize();
    LogNewLine();
    OvInput::Finalize();
    LogNewLine();
    OvMusic::Finalize();
    LogNewLine();
    OvSound::Finalize();
    LogNewLine();
    OvSprite::Finalize();
    OvTexture::Finalize();
    OvMath::Finalize();
    OvFont::Finalize();
}

void Quit() { PostMessageA(GetWindow(), WM_CLOSE, 0, 0); }

}  // namespace Ov
