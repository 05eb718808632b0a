// Windows-style system, windowing, timer and COM services, provided on Linux by
// our own platform layer. Only what the framework and the game call is declared.
// The window manager, message queue and clock semantics live in platform/*.cpp;
// the machine underneath is reached through platform/host/host.h.
#pragma once

#include <cstdint>
#include <cstddef>
#include <cstdio>

// ---------------------------------------------------------------- base types
typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
// Exactly 32 bits, so sums and differences wrap at 4294967296; tick differences should be kept in
// this type.
typedef uint32_t DWORD;
typedef uint32_t UINT;
// Stays 32 bits wide, although long has 64 on 64-bit Linux. Using long instead would change the
// layout of the records below.
typedef int32_t LONG;
typedef uint32_t ULONG;
// Signed on purpose: failure codes have the top bit set and so are negative, which SUCCEEDED and
// FAILED test.
typedef int32_t HRESULT;
typedef intptr_t LRESULT;
// As wide as a pointer, like LPARAM and LRESULT, so a message can carry an address without cutting
// it.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef char* LPSTR;
typedef const char* LPCSTR;
// On Linux this is 32 bits wide, not 16, so one element holds any code point and buffer sizes in
// bytes are four times the count.
typedef wchar_t WCHAR;
typedef void* LPVOID;
typedef size_t SIZE_T;
typedef uint8_t UCHAR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define MAX_PATH 260

// Only declared here, so code above can hold and compare window handles but not look inside them.
// Its own type also lets the compiler reject an HINSTANCE passed as an HWND.
struct OvWindowObject;
typedef OvWindowObject* HWND;
struct OvInstanceTag;
typedef OvInstanceTag* HINSTANCE;
// This and the handle types after it are plain void pointers, so the compiler does not notice when
// one is passed in place of another.
typedef void* HICON;
typedef void* HCURSOR;
typedef void* HBRUSH;
typedef void* HGDIOBJ;
typedef void* HMENU;
typedef void* HANDLE;

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);

// Looks only at the sign, so S_FALSE (1) counts as success. Comparing with S_OK instead would
// treat a repeated CoInitialize as a failure.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
// The literal does not fit a signed 32-bit integer; the cast makes it -2147467259. Without the
// cast it would stay positive and never equal a returned HRESULT.
#define E_FAIL ((HRESULT)0x80004005)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define E_POINTER ((HRESULT)0x80004003)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154)

// ---------------------------------------------------------------- geometry
struct POINT {
    LONG x;
    LONG y;
};
// Right and bottom lie just outside the area, so the width is right minus left: 100 and 740 give
// 640.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// ---------------------------------------------------------------- messages
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_SETTEXT 0x000C
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
// Concerns the whole application gaining or losing activation, whereas WM_ACTIVATE concerns a
// single window.
#define WM_ACTIVATEAPP 0x001C
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
// Keys pressed with Alt held arrive under the SYS numbers, so a handler for WM_KEYDOWN alone does
// not see them.
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSCOMMAND 0x0112
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
// Numbers from here up are free for a program's own messages.
#define WM_USER 0x0400

#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// One queued message. PeekMessageA fills it in, and the same record is then handed to
// TranslateMessage and DispatchMessageA.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// ---------------------------------------------------------------- virtual keys
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_MBUTTON 0x04
// Codes from here on name keyboard keys. They can be compared with the wParam of key messages, but
// GetKeyState answers 0 for them.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F10 0x79
#define VK_F12 0x7B

// ---------------------------------------------------------------- window styles
#define WS_OVERLAPPED 0x00000000L
// With 64-bit long this is a positive number, not a negative one; the DWORD style parameter keeps
// the bit.
#define WS_POPUP 0x80000000L
#define WS_VISIBLE 0x10000000L
#define WS_CAPTION 0x00C00000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
// The parts do not overlap and add up to 0x00CF0000, so a single part can be taken out again with
// a mask.
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

#define CS_CLASSDC 0x0040

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWDEFAULT 10

// The same value as a null HWND, so as the insertAfter argument null means the top and not the
// lack of a window.
#define HWND_TOP ((HWND)0)
// A marker value for SetWindowPos, not a window; it must not be dereferenced.
#define HWND_NOTOPMOST ((HWND)(intptr_t)-2)

// Makes SetWindowPos disregard cx and cy; SWP_NOMOVE does the same for x and y.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXEDGE 45
#define SM_CYEDGE 46

// A number carried in a pointer. It must be compared as a value and never read as text.
#define IDC_ARROW ((const char*)(intptr_t)32512)
#define BLACK_BRUSH 4

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// ---------------------------------------------------------------- message boxes
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
// One button choice and one icon are joined with OR: MB_YESNO with MB_ICONWARNING is 0x34. The
// icon values share bits, so two icons must not be joined.
#define MB_YESNO 0x00000004L
#define MB_ICONERROR 0x00000010L
#define MB_ICONWARNING 0x00000030L
#define MB_ICONINFORMATION 0x00000040L
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// ---------------------------------------------------------------- system records
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// The caller sets dwOSVersionInfoSize to the size of the record before calling GetVersionExA, 148
// bytes for this one; other values than the two record sizes are refused.
struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
};

// Repeats the fields of OSVERSIONINFOA in the same order and then adds more. GetVersionExA casts
// between the two, so the common part must stay identical, and the total of 156 bytes must differ
// from the shorter record for the size to tell them apart.
struct OSVERSIONINFOEXA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

// The basic memory record: byte counts are 32 bits wide, so larger amounts
// read as 0xFFFFFFFF.
struct MEMORYSTATUS {
    // Written by GlobalMemoryStatus itself, so the caller need not set it first.
    DWORD dwLength;
    // Share of physical memory in use, in whole percent rounded down.
    DWORD dwMemoryLoad;
    DWORD dwTotalPhys;
    DWORD dwAvailPhys;
    DWORD dwTotalPageFile;
    DWORD dwAvailPageFile;
    DWORD dwTotalVirtual;
    DWORD dwAvailVirtual;
};

// Two views of the same eight bytes. On a little-endian machine a QuadPart of 0x100000002 reads as
// LowPart 2 and HighPart 1.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    int64_t QuadPart;
};

// Required by VirtualAlloc; MEM_RESERVE without it gives null.
#define MEM_COMMIT 0x00001000
#define MEM_RESERVE 0x00002000
#define MEM_RELEASE 0x00008000
#define PAGE_READWRITE 0x04

// As an unsigned value this is 0xFFFFFFF5, and GetStdHandle compares it in that form.
#define STD_OUTPUT_HANDLE ((DWORD)-11)
// Not null, so a plain null test does not catch it. GetStdHandle returns it for other streams than
// standard output, while CreateMutexA reports failure with null.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

#define ERROR_SUCCESS 0
// Reported together with a usable, non-null mutex handle, so the handle alone does not show that
// another program holds the name.
#define ERROR_ALREADY_EXISTS 183
#define ERROR_ACCESS_DENIED 5
#define ERROR_INSUFFICIENT_BUFFER 122

#define CP_ACP 0
#define _O_TEXT 0x4000

// ---------------------------------------------------------------- COM
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
// Another name for the same type, as CLSID is, so the comparisons below serve both and the
// compiler does not notice when the two are swapped.
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

// Compares each field in turn, the eight trailing bytes included, so two identifiers that differ
// in one byte are unequal.
inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC 0x3

// ---------------------------------------------------------------- functions
// Windowing
unsigned short RegisterClassA(const WNDCLASSA* wc);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmdShow);
BOOL UpdateWindow(HWND hwnd);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
int GetSystemMetrics(int index);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HGDIOBJ GetStockObject(int object);
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the window procedure and returns its result, whereas PostMessageA leaves the message in the
// queue for a later PeekMessageA.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
int GetWindowTextA(HWND hwnd, LPSTR text, int maxCount);
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
int ShowCursor(BOOL show);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
HWND GetForegroundWindow();

// Mouse and keys
short GetKeyState(int virtKey);
BOOL GetCursorPos(POINT* point);
// Changes the point in place. With the client area at 100, 50 a screen point of 90, 60 becomes
// -10, 10, so negative values mean left of or above the area. On failure the point is unchanged.
BOOL ScreenToClient(HWND hwnd, POINT* point);

// System
DWORD GetModuleFileNameA(HINSTANCE module, LPSTR fileName, DWORD size);
BOOL SetCurrentDirectoryA(LPCSTR path);
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
DWORD SleepEx(DWORD milliseconds, BOOL alertable);
void Sleep(DWORD milliseconds);
BOOL AllocConsole();
BOOL FreeConsole();
HANDLE GetStdHandle(DWORD stdHandle);
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect);
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);
void GetLocalTime(SYSTEMTIME* time);
BOOL GetVersionExA(OSVERSIONINFOA* info);
void GlobalMemoryStatus(MEMORYSTATUS* status);
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteCount, WCHAR* wide,
                        int wideCount);
HANDLE CreateMutexA(void* attributes, BOOL initialOwner, LPCSTR name);
// Serves both file handles and mutex handles; closing a mutex handle that carries a lock gives the
// name back to other programs.
BOOL CloseHandle(HANDLE handle);
DWORD GetLastError();

// Files. A file handle is closed by CloseHandle; a failed call sets the
// error GetLastError reports.
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
// This and the next two are alternatives for creationDisposition, not bits to join: 2 and 3 would
// give 3, which is OPEN_EXISTING alone.
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define FILE_ATTRIBUTE_NORMAL 0x00000080
// Has the same value as GENERIC_READ but belongs in flagsAndAttributes. The compiler cannot notice
// a mix-up, since both parameters are DWORDs.
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define MOVEFILE_REPLACE_EXISTING 0x00000001
// A separate bit, so it can be joined with MOVEFILE_REPLACE_EXISTING to give 9.
#define MOVEFILE_WRITE_THROUGH 0x00000008

#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_SAME_DEVICE 17
#define ERROR_WRITE_PROTECT 19
#define ERROR_GEN_FAILURE 31
#define ERROR_INVALID_PARAMETER 87
#define ERROR_DISK_FULL 112
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_CANT_RESOLVE_FILENAME 1921

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, void* securityAttributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten, void* overlapped);
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead, void* overlapped);
BOOL FlushFileBuffers(HANDLE file);
BOOL SetEndOfFile(HANDLE file);
BOOL DeleteFileA(LPCSTR fileName);
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags);

// Runtime library: an operating-system handle as a descriptor, descriptors as streams.
int _open_osfhandle(intptr_t handle, int flags);
int _dup2(int fd1, int fd2);
int _close(int fd);

// Multimedia timer
UINT timeBeginPeriod(UINT period);
UINT timeEndPeriod(UINT period);
// A 32-bit count of milliseconds spans about 49.7 days, so compare times by unsigned difference
// and not by which is larger.
DWORD timeGetTime();
UINT joyGetNumDevs();

// COM
HRESULT CoInitialize(LPVOID reserved);
// Balances one successful CoInitialize, S_FALSE included; objects can be created only while at
// least one is outstanding.
void CoUninitialize();
// The outer and context arguments have no effect. Given a non-null object pointer, a call that
// fails before the class is looked up leaves null in it.
HRESULT CoCreateInstance(REFCLSID clsid, void* outer, DWORD context, REFIID iid, LPVOID* object);

// The runtime's argument count and vector, as main() received them.
extern int __argc;
extern char** __argv;

// The program's entry point, defined by the framework; the platform's main()
// calls it.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int cmdShow);
