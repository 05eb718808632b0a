// The COM classes of this platform: the DirectInput object and the
// DirectMusic performance, loader and composer. Each creation can be failed
// on the headless host at "CoCreateInstance.<class>".
#include "platform/win32/com_classes.h"

#include "platform/dinput8/dinput8.h"
#include "platform/audio/dmusic.h"
#include "platform/host/host.h"

namespace platform {

HRESULT CreateComObject(REFCLSID clsid, REFIID iid, void** object) {
    *object = nullptr;
    struct Class {
        const CLSID* id;
        const char* site;
        HRESULT (*create)(REFIID, void**);
    };
    static const Class classes[] = {
        {&CLSID_DirectInput8, "CoCreateInstance.DirectInput8", CreateDirectInput8},
        {&CLSID_DirectMusicPerformance, "CoCreateInstance.DirectMusicPerformance", CreateDirectMusicPerformance},
        {&CLSID_DirectMusicLoader, "CoCreateInstance.DirectMusicLoader", CreateDirectMusicLoader},
        {&CLSID_DirectMusicComposer, "CoCreateInstance.DirectMusicComposer", CreateDirectMusicComposer},
    };
    for (const Class& c : classes) {
        if (clsid != *c.id) continue;
        if (host::Fault(c.site)) return E_OUTOFMEMORY;
        return c.create(iid, object);
    }
    return REGDB_E_CLASSNOTREG;
}

}  // namespace platform
