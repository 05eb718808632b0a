// The COM classes this platform provides (the DirectInput and DirectMusic
// objects). CoCreateInstance asks CreateComObject for them.
#pragma once

#include "platform/win32/win32.h"

namespace platform {

// Creates the object of class clsid and hands out its interface iid:
// REGDB_E_CLASSNOTREG for a class this platform does not have.
HRESULT CreateComObject(REFCLSID clsid, REFIID iid, void** object);

}  // namespace platform
