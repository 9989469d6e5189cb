// The window system's string comparison, in the order sorted list boxes keep their items.
#pragma once

#include "platform/base/wintypes.h"

// Below, equal or above zero like strcmp; case never counts (Windows-1252 collation).
int lstrcmpi(LPCSTR lpszString1, LPCSTR lpszString2);
