// The export ordinals of FGUTIL, for callers that bind by number.
#include "fgutil/fgutil.h"

namespace {

// Ordinal 5 has no function of the library behind it; its entry only answers 0.
int16_t ReservedOrdinal() {
    return 0;
}

template <typename Function> void (*AsProc(Function* function))(void) {
    return reinterpret_cast<void (*)(void)>(function);
}

const FGUTIL_EXPORT_ENTRY kOrdinals[] = {
    {1, "GETFILENAMEPOS", AsProc(GETFILENAMEPOS)},
    {2, "ISWINDOWSFILE", AsProc(ISWINDOWSFILE)},
    {3, "GETDRIVETYPEEX", AsProc(GETDRIVETYPEEX)},
    {4, "GETDLLS", AsProc(GETDLLS)},
    {5, nullptr, AsProc(ReservedOrdinal)},
    {6, "ISDIR", AsProc(ISDIR)},
    {7, "ISFILE", AsProc(ISFILE)},
    {8, "CHECKDLL", AsProc(CHECKDLL)},
    {9, "CHECKFILE", AsProc(CHECKFILE)},
    {0, nullptr, nullptr},
};

} // namespace

extern "C" const FGUTIL_EXPORT_ENTRY* FGUTIL_ORDINALS(void) {
    return kOrdinals;
}
