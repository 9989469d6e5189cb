// lstrcmpi over the collation of sorted list boxes.
#include "platform/user/collate.h"

#include "platform/window/cp1252.h"

int lstrcmpi(LPCSTR lpszString1, LPCSTR lpszString2) {
    return kettrix::cp1252::CompareNoCase(lpszString1 ? lpszString1 : "",
                                          lpszString2 ? lpszString2 : "");
}
