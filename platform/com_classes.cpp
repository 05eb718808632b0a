#include "platform/com_classes.h"

namespace platform {

// No COM classes are provided yet.
HRESULT CreateComObject(REFCLSID, REFIID, void** object) {
    *object = nullptr;
    return REGDB_E_CLASSNOTREG;
}

}  // namespace platform
