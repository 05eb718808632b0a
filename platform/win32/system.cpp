// System services: module path and current directory, clocks and sleeps,
// console, page allocation, local time, version and memory queries, named
// mutexes, text conversion, the multimedia timer and COM start-up.
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/win32/com_classes.h"
#include "platform/host/host.h"
#include "platform/host/input.h"
#include "platform/win32/win32.h"
#include "platform/win32/internal.h"

namespace {

// Counters and the last error shared by the services below, kept in one record so that ResetSystem
// can restore them with a single assignment. The class claim and the page table are separate
// globals and are not touched by that.
struct SystemState {
    // One value for the whole process. Many calls here leave it alone, so it has meaning only
    // straight after a call that sets it.
    DWORD lastError = 0;
    int comInitCount = 0;
    int timerPeriods = 0;
    int consoleOpen = 0;
};

// A local static is built on first use, so calls made from static initialisers of other files also
// find it ready.
SystemState& sys() {
    static SystemState s;
    return s;
}

// Named locks get a file name made only of hex digits, whatever the name
// holds, so no name can reach outside the lock folder.
std::string LockName(const char* kind, const char* name) {
    static const char hex[] = "0123456789abcdef";
    std::string out = kind;
    out += '-';
    // Name must not be null. Each byte becomes two digits, high half first: kind "class" and name
    // "Ab" (0x41, 0x62) give "class-4162". Different names therefore never share a lock. The
    // unsigned cast keeps bytes from 0x80 up from becoming negative indexes into hex.
    for (const unsigned char* p = (const unsigned char*)name; *p; ++p) {
        out += hex[*p >> 4];
        out += hex[*p & 15];
    }
    return out;
}

// Handles of named mutexes are lock handles offset so they are never null.
constexpr intptr_t kMutexBase = 0x10000;

}  // namespace

namespace platform {

void ResetSystem() { sys() = SystemState(); }

namespace {
// The class this program's window holds, and its lock.
std::string g_claimedClass;
// Negative while no class is claimed; g_claimedClass has meaning only when this is zero or more.
int g_classLock = -1;
}  // namespace

bool ClassHeldElsewhere(const char* className) {
    // The program's own claim is answered from memory before the host is asked, so its own window
    // class never counts as another program's.
    if (g_classLock >= 0 && g_claimedClass == className) return false;
    return host::NamedLockHeldElsewhere(LockName("class", className));
}

void ClaimClass(const char* className) {
    // Dropping the earlier claim first keeps the program to one class lock at a time. If the new
    // lock is not obtained, nothing is claimed and the caller is not told.
    ReleaseClass();
    int handle = -1;
    if (host::AcquireNamedLock(LockName("class", className), &handle) == host::LockResult::Taken) {
        g_claimedClass = className;
        g_classLock = handle;
    }
}

void ReleaseClass() {
    // Does nothing harmful without a claim, which ClaimClass relies on for its first call.
    if (g_classLock >= 0) host::ReleaseNamedLock(g_classLock);
    g_classLock = -1;
    g_claimedClass.clear();
}

HWND ForeignWindow() {
    // A made-up address that is only a non-null marker to compare with. It points at no object and
    // must never be dereferenced.
    static OvWindowObject* foreign = reinterpret_cast<OvWindowObject*>(uintptr_t(0x1000));
    return foreign;
}

}  // namespace platform

int __argc = 0;
char** __argv = nullptr;

// ---------------------------------------------------------------- module and directory
DWORD GetModuleFileNameA(HINSTANCE, LPSTR fileName, DWORD size) {
    if (!fileName || size == 0) return 0;
    std::string path = host::ExecutablePath();
    // A path that does not fit is cut and still ended; the result is then
    // the whole buffer's size and the error says the buffer is too small, so
    // the caller can tell a cut path from one that just fits.
    if (path.size() >= size) {
        // With a path of 10 characters and a size of 10, nine characters and the terminator are
        // written and 10 is returned. A size of 11 takes the full copy below and also returns 10,
        // which is then less than the size.
        std::memcpy(fileName, path.data(), size - 1);
        fileName[size - 1] = 0;
        sys().lastError = ERROR_INSUFFICIENT_BUFFER;
        return size;
    }
    std::memcpy(fileName, path.c_str(), path.size() + 1);
    return (DWORD)path.size();
}

BOOL SetCurrentDirectoryA(LPCSTR path) { return path && host::ChangeDirectory(path) ? TRUE : FALSE; }

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    std::string dir = host::CurrentDirectory();
    // No room for the terminator means nothing is written and the needed size is returned. For
    // "/tmp", a size of 4 gives 5, while a size of 5 copies the text and gives 4; a result below
    // the size passed in means success.
    if (!buffer || size <= dir.size()) return (DWORD)dir.size() + 1;
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return (DWORD)dir.size();
}

// ---------------------------------------------------------------- clocks
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    if (!host::HasPerformanceCounter()) {
        // The caller must look at the result before dividing by the frequency, since it is zero
        // when there is no counter.
        frequency->QuadPart = 0;
        return FALSE;
    }
    frequency->QuadPart = host::PerformanceFrequency();
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    if (!host::HasPerformanceCounter()) {
        count->QuadPart = 0;
        return FALSE;
    }
    count->QuadPart = host::PerformanceCounter();
    return TRUE;
}

DWORD SleepEx(DWORD milliseconds, BOOL) {
    // The alertable flag is not used: the sleep is a plain one, and the result 0 says that the
    // time ran out.
    host::SleepMilliseconds(milliseconds);
    return 0;
}

void Sleep(DWORD milliseconds) { host::SleepMilliseconds(milliseconds); }

UINT timeBeginPeriod(UINT) {
    // The requested period is not passed to the host; the call is only counted and reports success
    // with 0.
    ++sys().timerPeriods;
    return 0;
}

UINT timeEndPeriod(UINT) {
    --sys().timerPeriods;
    return 0;
}

DWORD timeGetTime() { return host::Milliseconds(); }

// ---------------------------------------------------------------- console
BOOL AllocConsole() {
    // One console at a time: a second call fails without reaching the host until FreeConsole has
    // cleared the flag.
    if (sys().consoleOpen) return FALSE;
    sys().consoleOpen = 1;
    host::OpenConsole();
    return TRUE;
}

BOOL FreeConsole() {
    if (!sys().consoleOpen) return FALSE;
    sys().consoleOpen = 0;
    host::CloseConsole();
    return TRUE;
}

// The console's output is the process's standard output on this system.
HANDLE GetStdHandle(DWORD stdHandle) {
    // Handles for descriptors are the descriptor plus one, so standard output (1) becomes 2 and
    // descriptor 0 would not look like a null handle. _open_osfhandle takes the one off again.
    if (stdHandle == STD_OUTPUT_HANDLE) return (HANDLE)(intptr_t)(STDOUT_FILENO + 1);
    return INVALID_HANDLE_VALUE;
}

int _open_osfhandle(intptr_t handle, int) {
    // Turns away null and INVALID_HANDLE_VALUE (-1). The result is a duplicate, so closing it
    // leaves the process's own standard output open.
    if (handle <= 0) return -1;
    return dup((int)handle - 1);
}

// dup2 returns the new descriptor, but callers of this name expect 0 for success.
int _dup2(int fd1, int fd2) { return dup2(fd1, fd2) < 0 ? -1 : 0; }

int _close(int fd) { return close(fd); }

// ---------------------------------------------------------------- memory
namespace {
// VirtualFree with MEM_RELEASE takes no size; remember each allocation's.
struct PageBlock {
    void* address;
    size_t size;
};
// A null address marks a free slot. At most 64 allocations can be live at once; the next
// VirtualAlloc returns null.
PageBlock g_blocks[64];
}  // namespace

namespace platform {
bool RememberPages(void* address, size_t size) {
    for (PageBlock& b : g_blocks)
        if (!b.address) {
            b = PageBlock{address, size};
            return true;
        }
    return false;
}
}  // namespace platform

LPVOID VirtualAlloc(LPVOID, SIZE_T size, DWORD allocationType, DWORD protect) {
    // Commit must be among the requested bits, and only read-write pages are given. The wished
    // address is ignored, and a reserve bit beside commit changes nothing.
    if (!(allocationType & MEM_COMMIT) || protect != PAGE_READWRITE || size == 0) return nullptr;
    if (host::Fault("VirtualAlloc")) return nullptr;
    void* pages = host::AllocatePages(size);
    // Pages that cannot be recorded could not be freed later, because their size would be unknown,
    // so they go back at once.
    if (pages && !platform::RememberPages(pages, size)) {
        host::FreePages(pages, size);
        return nullptr;
    }
    return pages;
}

BOOL VirtualFree(LPVOID address, SIZE_T, DWORD freeType) {
    if (!address || freeType != MEM_RELEASE) return FALSE;
    // Only the exact start address of a live block matches. A pointer into the middle of one, or a
    // block already released, gives FALSE.
    for (PageBlock& b : g_blocks)
        if (b.address == address) {
            host::FreePages(address, b.size);
            b = PageBlock{nullptr, 0};
            return TRUE;
        }
    return FALSE;
}

// ---------------------------------------------------------------- system queries
void GetLocalTime(SYSTEMTIME* time) {
    if (!time) return;
    // All fields come from one reading of the clock, so they cannot straddle a change of second or
    // day.
    host::LocalTime t = host::Now();
    time->wYear = (WORD)t.year;
    time->wMonth = (WORD)t.month;
    time->wDayOfWeek = (WORD)t.dayOfWeek;
    time->wDay = (WORD)t.day;
    time->wHour = (WORD)t.hour;
    time->wMinute = (WORD)t.minute;
    time->wSecond = (WORD)t.second;
    time->wMilliseconds = (WORD)t.milliseconds;
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
    if (!info) return FALSE;
    // The caller must fill in the size beforehand: it tells which of the two records was passed,
    // and therefore how much may be written.
    DWORD size = info->dwOSVersionInfoSize;
    if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA)) return FALSE;
    // The two record sizes have separate fault names, so the extended query can fail while the
    // basic one still works.
    if (host::Fault(size == sizeof(OSVERSIONINFOEXA) ? "GetVersionEx.extended" : "GetVersionEx.basic")) return FALSE;
    host::OsVersion os = host::OperatingSystem();
    if (!os.available) return FALSE;
    info->dwMajorVersion = os.major;
    info->dwMinorVersion = os.minor;
    info->dwBuildNumber = os.build;
    info->dwPlatformId = os.platformId;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    // At most 127 characters are copied into the zeroed field, so the text is always terminated.
    std::strncpy(info->szCSDVersion, os.servicePack.c_str(), sizeof info->szCSDVersion - 1);
    if (size == sizeof(OSVERSIONINFOEXA)) {
        auto* ex = reinterpret_cast<OSVERSIONINFOEXA*>(info);
        ex->wServicePackMajor = 0;
        ex->wServicePackMinor = 0;
        ex->wSuiteMask = 0;
        ex->wProductType = 1;
        ex->wReserved = 0;
    }
    return TRUE;
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
    if (!status) return;
    host::Memory m = host::MemoryStatus();
    auto clamp32 = [](uint64_t v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)v; };
    status->dwLength = sizeof(MEMORYSTATUS);
    status->dwTotalPhys = clamp32(m.totalPhysical);
    status->dwAvailPhys = clamp32(m.availablePhysical);
    // Worked out from the 64-bit amounts, not the clamped ones. With 16 GiB in total and 4 GiB
    // available this gives 75; after clamping both would be 0xFFFFFFFF and the load would come out
    // as 0.
    status->dwMemoryLoad =
        m.totalPhysical ? (DWORD)((m.totalPhysical - m.availablePhysical) * 100 / m.totalPhysical) : 0;
    status->dwTotalPageFile = status->dwTotalPhys;
    status->dwAvailPageFile = status->dwAvailPhys;
    status->dwTotalVirtual = 0x7FFE0000u;
    status->dwAvailVirtual = 0x7FFE0000u;
}

// The ANSI code page of this system is UTF-8.
int MultiByteToWideChar(UINT, DWORD, LPCSTR mb, int mbCount, WCHAR* wide, int wideCount) {
    if (!mb) return 0;
    // A negative count means terminated text, and the terminator is converted and counted too.
    // With an explicit count, no terminator is added.
    size_t len = mbCount < 0 ? std::strlen(mb) + 1 : (size_t)mbCount;
    int out = 0;
    size_t i = 0;
    while (i < len) {
        unsigned char c = (unsigned char)mb[i];
        uint32_t cp;
        int extra;
        // The lead byte gives the first bits and the number of bytes to follow. For E2 82 AC, cp
        // starts as 2 with two to follow, then becomes 0x82 and finally 0x20AC.
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { cp = 0xFFFD; extra = 0; }
        ++i;
        for (int k = 0; k < extra; ++k, ++i) {
            // The break leaves i on the byte that did not fit, so it is decoded again as a
            // character of its own: C3 41 gives U+FFFD and then "A".
            if (i >= len || ((unsigned char)mb[i] & 0xC0) != 0x80) { cp = 0xFFFD; break; }
            cp = (cp << 6) | ((unsigned char)mb[i] & 0x3F);
        }
        // A wideCount of zero only counts, and wide is never touched. If a real buffer runs out,
        // the result is 0 although the characters so far have been written.
        if (wideCount > 0) {
            if (out >= wideCount) {
                sys().lastError = ERROR_INSUFFICIENT_BUFFER;
                return 0;
            }
            wide[out] = (WCHAR)cp;
        }
        ++out;
    }
    return out;
}

HANDLE CreateMutexA(void*, BOOL, LPCSTR name) {
    // The bare base value is a handle with no lock behind it.
    if (!name) return (HANDLE)kMutexBase;
    int handle = -1;
    switch (host::AcquireNamedLock(LockName("mutex", name), &handle)) {
        case host::LockResult::Taken:
            // Success is recorded as well, so that an ERROR_ALREADY_EXISTS left from an earlier
            // call does not make the caller think another program runs.
            sys().lastError = ERROR_SUCCESS;
            return (HANDLE)(kMutexBase + handle);
        case host::LockResult::HeldElsewhere:
            // Held by another program: the mutex exists already.
            sys().lastError = ERROR_ALREADY_EXISTS;
            // The handle is not null here either; only the last error tells this case from a mutex
            // that was taken.
            return (HANDLE)kMutexBase;
        case host::LockResult::Unavailable:
            break;
    }
    // No mutex could be made at all; nothing is known of other programs.
    sys().lastError = ERROR_ACCESS_DENIED;
    return nullptr;
}

BOOL CloseHandle(HANDLE handle) {
    // File handles are recognised first, so their values are never taken for an offset lock
    // number.
    if (platform::IsFileHandle(handle)) return platform::CloseFileHandle(handle);
    intptr_t h = (intptr_t)handle;
    // A lock handle of 3 was given out as 0x10003 and becomes 3 again. Smaller values, such as the
    // standard output handle, release nothing and still report success.
    if (h > kMutexBase) host::ReleaseNamedLock((int)(h - kMutexBase));
    return TRUE;
}

DWORD GetLastError() { return sys().lastError; }

namespace platform {
void SetLastErrorCode(DWORD error) { sys().lastError = error; }
}  // namespace platform

UINT joyGetNumDevs() { return host::JoystickSlots(); }

// ---------------------------------------------------------------- COM
HRESULT CoInitialize(LPVOID) {
    if (host::Fault("CoInitialize")) return E_FAIL;
    // Later calls give S_FALSE, which also counts as success and needs its own CoUninitialize.
    return sys().comInitCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    // Surplus calls are ignored, so the count cannot fall below zero and spoil a later
    // CoInitialize.
    if (sys().comInitCount > 0) --sys().comInitCount;
}

HRESULT CoCreateInstance(REFCLSID clsid, void*, DWORD, REFIID iid, LPVOID* object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // The caller's pointer is already null at this point, so the failures from here on leave no
    // stale object behind.
    if (sys().comInitCount <= 0) return (HRESULT)0x800401F0;  // not initialised
    if (host::Fault("CoCreateInstance")) return E_FAIL;
    return platform::CreateComObject(clsid, iid, object);
}
