// The readers over bytes in memory, through the same parse as files: for fuzzing and tests.
#pragma once

#include <cstddef>

#include "module/nemodule.h"

// As ReadNeModuleInfo and ReadNeImportedNames on a file holding those bytes; pszName stands in
// for the path in the record.
NeModuleInfo* ReadNeModuleInfoFromBytes(const void* pData, std::size_t cbSize, LPCSTR pszName);
NeModuleInfo* ReadNeImportedNamesFromBytes(const void* pData, std::size_t cbSize, LPCSTR pszName);
