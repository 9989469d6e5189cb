// Clearing up the temporary files a killed writer leaves behind.
#pragma once

#include "platform/win16.h"

// Removes from the directory (ending in a backslash) the plain files whose names have the form
// of pszNameFormat, a name with one "%05X" in it ("HYP%05X.NEW"): exactly that form, five
// upper-case hexadecimal digits where the number goes. Links and other names stay. Only the
// holder of the list's lock may call it, so that no running writer owns such a file.
void RemoveStaleFiles(LPCSTR pszDir, LPCSTR pszNameFormat);
