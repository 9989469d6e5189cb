// The readers over bytes in memory, through the same parse as files: for fuzzing and tests.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "module/nemodule.h"

// As ReadNeModuleInfo and ReadNeImportedNames on a file holding those bytes; pszName stands in
// for the path in the record.
NeModuleInfo* ReadNeModuleInfoFromBytes(const void* pData, std::size_t cbSize, LPCSTR pszName);
NeModuleInfo* ReadNeImportedNamesFromBytes(const void* pData, std::size_t cbSize, LPCSTR pszName);

// The imported module names of those bytes, each as its record's text would hold it, to onName in
// order as they are read, without a record or any block of memory; FALSE where
// ReadNeImportedNamesFromBytes gives no result (the names given so far then count for nothing).
// The calling thread's last error is set as that read sets it.
BOOL VisitNeImportedNamesInBytes(const void* pData, std::size_t cbSize,
                                 const std::function<void(std::string_view name)>& onName);
