// The COM classes of this platform: the DirectInput object and the
// DirectMusic performance, loader and composer. Each creation can be failed
// on the headless host at "CoCreateInstance.<class>".
#include "platform/com_classes.h"

#include "platform/dinput8.h"
#include "platform/host.h"

namespace platform {

HRESULT CreateComObject(REFCLSID clsid, REFIID iid, void** object) {
    *object = nullptr;
    if (clsid == CLSID_DirectInput8) {
        if (host::Fault("CoCreateInstance.DirectInput8")) return E_OUTOFMEMORY;
        return CreateDirectInput8(iid, object);
    }
    return REGDB_E_CLASSNOTREG;
}

}  // namespace platform
