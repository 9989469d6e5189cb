// How an imported module name is looked for as a file: the names it can stand for, tried in
// the search order of names from the importing file's own folder.
#pragma once

#include <string>
#include <vector>

#include "engine/resolver.h"
#include "platform/afx.h"

namespace kettrix::winload {

// As stored when it has an extension, otherwise a library, a program or a driver of that name;
// KERNEL is the kernel's program.
std::vector<CString> ImportCandidates(const CString& strName);

// The first file one of the candidates resolves to from strDir (ending in a backslash); empty
// when none is found.
std::string ResolveImport(CNameResolver& resolver, const CString& strDir, const CString& strName);

} // namespace kettrix::winload
