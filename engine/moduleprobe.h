// The discovery scan's test of one directory entry: a module extension and the "NE" signature.
#pragma once

#include "platform/kernel/wintypes.h"

// The extension after the last dot is exactly "EXE", "DLL", "VBX" or "OCX", letter case included.
BOOL HasModuleExtension(LPCSTR pszPath);
// The word at 0x3C of the first 64 bytes leads to "NE". A file that delivers fewer bytes than
// asked for is no module.
BOOL ProbeNeSignature(LPCSTR pszPath);
