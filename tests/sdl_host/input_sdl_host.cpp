// The SDL host's keyboard table and pads, the pads driven through SDL's
// virtual joysticks, read directly and through the platform's DirectInput.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/dinput8/dinput8.h"
#include "platform/host/input.h"
#include "platform/win32/win32.h"

namespace {

TEST(SdlKeys, KeysMapToScanCodesByPosition) {
    struct Case {
        SDL_Scancode sc;
        int dik;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},   {SDL_SCANCODE_1, DIK_1},
        {SDL_SCANCODE_0, DIK_0},             {SDL_SCANCODE_Q, DIK_Q},
        {SDL_SCANCODE_A, DIK_A},             {SDL_SCANCODE_Z, DIK_Z},
        {SDL_SCANCODE_M, DIK_M},             {SDL_SCANCODE_RETURN, DIK_RETURN},
        {SDL_SCANCODE_SPACE, DIK_SPACE},     {SDL_SCANCODE_COMMA, DIK_COMMA},
        {SDL_SCANCODE_PERIOD, DIK_PERIOD},   {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
        {SDL_SCANCODE_RCTRL, DIK_RCONTROL},  {SDL_SCANCODE_LALT, DIK_LMENU},
        {SDL_SCANCODE_RALT, DIK_RMENU},      {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
        {SDL_SCANCODE_RSHIFT, DIK_RSHIFT},   {SDL_SCANCODE_F1, DIK_F1},
        {SDL_SCANCODE_F10, DIK_F10},         {SDL_SCANCODE_F11, DIK_F11},
        {SDL_SCANCODE_F12, DIK_F12},         {SDL_SCANCODE_UP, DIK_UP},
        {SDL_SCANCODE_DOWN, DIK_DOWN},       {SDL_SCANCODE_LEFT, DIK_LEFT},
        {SDL_SCANCODE_RIGHT, DIK_RIGHT},     {SDL_SCANCODE_KP_7, DIK_NUMPAD7},
        {SDL_SCANCODE_KP_0, DIK_NUMPAD0},    {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
        {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE}, {SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY},
        {SDL_SCANCODE_PAGEUP, DIK_PRIOR},    {SDL_SCANCODE_PAGEDOWN, DIK_NEXT},
        {SDL_SCANCODE_INSERT, DIK_INSERT},   {SDL_SCANCODE_DELETE, DIK_DELETE},
        {SDL_SCANCODE_PAUSE, DIK_PAUSE},     {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ},
        {SDL_SCANCODE_LGUI, DIK_LWIN},       {SDL_SCANCODE_APPLICATION, DIK_APPS},
        {SDL_SCANCODE_GRAVE, DIK_GRAVE},     {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102},
        {SDL_SCANCODE_INTERNATIONAL1, DIK_ABNT_C1}, {SDL_SCANCODE_INTERNATIONAL3, DIK_YEN},
        {SDL_SCANCODE_INTERNATIONAL2, DIK_KANA}, {SDL_SCANCODE_INTERNATIONAL4, DIK_CONVERT},
        {SDL_SCANCODE_INTERNATIONAL5, DIK_NOCONVERT},
    };
    for (const Case& c : cases) EXPECT_EQ(c.dik, sdlinput::DikOfScancode(c.sc)) << SDL_GetScancodeName(c.sc);
    for (int none : {(int)SDL_SCANCODE_UNKNOWN, (int)SDL_SCANCODE_F24, -1, (int)SDL_NUM_SCANCODES, 100000})
        EXPECT_EQ(0, sdlinput::DikOfScancode(none)) << none;
}

TEST(SdlKeys, TheTableCoversTheWholeBoard) {
    std::set<int> codes;
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
        if (int dik = sdlinput::DikOfScancode(sc)) codes.insert(dik);
    // Every key of a 106-key board and the extended keys.
    EXPECT_GE(codes.size(), 130u);
    for (int dik = DIK_ESCAPE; dik <= DIK_DECIMAL; ++dik) EXPECT_TRUE(codes.count(dik)) << dik;
}

class SdlPads : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void SetUp() override {
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER)) << SDL_GetError();
    }
    void TearDown() override {
        if (joystick_) SDL_JoystickClose(joystick_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        SDL_JoystickUpdate();
    }

    // Attaches a virtual joystick and opens it for the test to move.
    void Attach(SDL_JoystickType type, int axes, int buttons, int hats) {
        index_ = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
        ASSERT_GE(index_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index_);
        ASSERT_NE(nullptr, joystick_);
    }

    // The attached pad the host describes for our virtual joystick.
    host::PadDescription Described() {
        std::vector<host::PadDescription> pads = host::AttachedPads();
        SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        for (const host::PadDescription& d : pads)
            if (d.id == (uint32_t)id) return d;
        ADD_FAILURE() << "the virtual joystick is not among the host's pads";
        return host::PadDescription();
    }

    host::PadReading Read(const host::PadDescription& d) {
        SDL_JoystickUpdate();
        host::PadReading r;
        EXPECT_TRUE(host::ReadPad(d.id, &r));
        return r;
    }

    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(SdlPads, PlainJoystickAxisByAxisRestingAtTheCentre) {
    Attach(SDL_JOYSTICK_TYPE_ARCADE_STICK, 3, 20, 1);
    // The third axis rests at one end, as a trigger does, when the host
    // first sees the pad.
    SDL_JoystickSetVirtualAxis(joystick_, 2, -32768);
    SDL_JoystickUpdate();
    host::PadDescription d = Described();
    ASSERT_EQ(0x7u, d.axisMask);
    EXPECT_EQ(1, d.povs);
    EXPECT_EQ(20, d.buttons);
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(0, d.rangeMin[a]);
        EXPECT_EQ(65535, d.rangeMax[a]);
    }
    host::PadReading idle = Read(d);
    EXPECT_EQ(32768, idle.axis[0]);
    EXPECT_EQ(32768, idle.axis[1]);
    EXPECT_EQ(32768, idle.axis[2]);
    EXPECT_EQ(0xFFFFFFFFu, idle.pov[0]);

    SDL_JoystickSetVirtualAxis(joystick_, 0, 32767);
    SDL_JoystickSetVirtualAxis(joystick_, 1, -32768);
    SDL_JoystickSetVirtualAxis(joystick_, 2, 32767);
    SDL_JoystickSetVirtualButton(joystick_, 0, 1);
    SDL_JoystickSetVirtualButton(joystick_, 19, 1);
    SDL_JoystickSetVirtualHat(joystick_, 0, SDL_HAT_RIGHTDOWN);
    host::PadReading pushed = Read(d);
    EXPECT_EQ(65535, pushed.axis[0]);
    EXPECT_EQ(0, pushed.axis[1]);
    EXPECT_EQ(65535, pushed.axis[2]);
    EXPECT_EQ(0x80, pushed.button[0]);
    EXPECT_EQ(0x80, pushed.button[19]);
    EXPECT_EQ(0, pushed.button[1]);
    EXPECT_EQ(13500u, pushed.pov[0]);
}

TEST_F(SdlPads, GameControllerAsATwoStickPadWithTriggersOnZ) {
    Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    SDL_JoystickUpdate();
    if (!SDL_IsGameController(index_)) GTEST_SKIP() << "SDL gives this virtual joystick no controller mapping";
    host::PadDescription d = Described();
    ASSERT_EQ(0x1Fu, d.axisMask);
    EXPECT_EQ(1, d.povs);
    EXPECT_EQ(16, d.buttons);
    host::PadReading idle = Read(d);
    for (int a = 0; a < 5; ++a) EXPECT_NEAR(32768, idle.axis[a], 1) << a;
    EXPECT_EQ(0xFFFFFFFFu, idle.pov[0]);

    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_RIGHTY, 32767);
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_B, 1);
    SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_START, 1);
    SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    host::PadReading pushed = Read(d);
    EXPECT_EQ(0, pushed.axis[0]);
    EXPECT_EQ(65535, pushed.axis[4]);
    EXPECT_EQ(65535, pushed.axis[2]);
    EXPECT_EQ(0x80, pushed.button[1]);
    EXPECT_EQ(0x80, pushed.button[7]);
    EXPECT_EQ(0, pushed.button[0]);
    EXPECT_EQ(27000u, pushed.pov[0]);
}

TEST_F(SdlPads, DetachedPadFailsItsReads) {
    Attach(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 4, 0);
    SDL_JoystickUpdate();
    host::PadDescription d = Described();
    host::PadReading r;
    EXPECT_TRUE(host::ReadPad(d.id, &r));
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    ASSERT_EQ(0, SDL_JoystickDetachVirtual(index_));
    index_ = -1;
    SDL_JoystickUpdate();
    EXPECT_FALSE(host::ReadPad(d.id, &r));
}

// The whole road: the platform's DirectInput over the SDL host, with a
// window on SDL's dummy video driver.
TEST_F(SdlPads, DirectInputDeviceReadsTheVirtualJoystick) {
    Attach(SDL_JOYSTICK_TYPE_ARCADE_STICK, 2, 4, 1);
    SDL_JoystickUpdate();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "sdl-pad-test";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "sdl-pad-test", "pads", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hwnd);
    ShowWindow(hwnd, SW_SHOW);

    void* object = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_DirectInput8, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectInput8A, &object)));
    auto* di = static_cast<IDirectInput8A*>(object);
    ASSERT_TRUE(SUCCEEDED(di->Initialize(nullptr, DIRECTINPUT_VERSION)));
    struct Found {
        GUID guid{};
        int count = 0;
    } found;
    ASSERT_TRUE(SUCCEEDED(di->EnumDevices(
        DI8DEVCLASS_GAMECTRL,
        [](const DIDEVICEINSTANCEA* inst, void* ctx) -> BOOL {
            auto* f = static_cast<Found*>(ctx);
            f->guid = inst->guidInstance;
            ++f->count;
            return DIENUM_CONTINUE;
        },
        &found, DIEDFL_ATTACHEDONLY)));
    ASSERT_GE(found.count, 1);
    EXPECT_EQ((uint32_t)SDL_JoystickInstanceID(joystick_), found.guid.Data1);

    IDirectInputDevice8A* pad = nullptr;
    ASSERT_TRUE(SUCCEEDED(di->CreateDevice(found.guid, &pad, nullptr)));
    struct State {
        LONG x, y;
        DWORD pov;
        BYTE buttons[4];
    };
    DIOBJECTDATAFORMAT objects[] = {
        {&GUID_XAxis, 0, DIDFT_AXIS | DIDFT_ANYINSTANCE, DIDOI_ASPECTPOSITION},
        {&GUID_YAxis, 4, DIDFT_AXIS | DIDFT_ANYINSTANCE, DIDOI_ASPECTPOSITION},
        {&GUID_POV, 8, DIDFT_POV | DIDFT_ANYINSTANCE, 0},
        {&GUID_Button, 12, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
        {&GUID_Button, 13, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
        {&GUID_Button, 14, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
        {&GUID_Button, 15, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
    };
    DIDATAFORMAT format{sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_ABSAXIS, sizeof(State), 7, objects};
    ASSERT_TRUE(SUCCEEDED(pad->SetDataFormat(&format)));
    ASSERT_TRUE(SUCCEEDED(pad->SetCooperativeLevel(hwnd, DISCL_EXCLUSIVE | DISCL_FOREGROUND)));
    ASSERT_TRUE(SUCCEEDED(pad->Acquire()));

    SDL_JoystickSetVirtualAxis(joystick_, 0, 32767);
    SDL_JoystickSetVirtualButton(joystick_, 2, 1);
    SDL_JoystickSetVirtualHat(joystick_, 0, SDL_HAT_UP);
    State s{};
    ASSERT_TRUE(SUCCEEDED(pad->GetDeviceState(sizeof s, &s)));
    EXPECT_EQ(65535, s.x);
    EXPECT_EQ(32768, s.y);
    EXPECT_EQ(0u, s.pov);
    EXPECT_EQ(0x80, s.buttons[2]);
    EXPECT_EQ(0, s.buttons[0]);

    pad->Unacquire();
    pad->Release();
    di->Release();
    DestroyWindow(hwnd);
    CoUninitialize();
}

}  // namespace
