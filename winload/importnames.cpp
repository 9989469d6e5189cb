// The files an imported module name can stand for.
#include "winload/importnames.h"

namespace kettrix::winload {

// Turns a module name into file names and returns the first one the resolver finds, so the order
// of the candidates decides: GDI is tried as GDI.DLL, GDI.EXE, then GDI.DRV.
std::vector<CString> ImportCandidates(const CString& strName) {
    // A dot anywhere counts as an extension and leaves the name as the sole candidate.
    if (strName.Find('.') >= 0) {
        return {strName};
    }
    CString strUpper = strName;
    strUpper.MakeUpper();
    if (strUpper == "KERNEL") {
        return {"KRNL386.EXE", "KRNL286.EXE", "KERNEL.EXE"};
    }
    return {strName + ".DLL", strName + ".EXE", strName + ".DRV"};
}

std::string ResolveImport(CNameResolver& resolver, const CString& strDir, const CString& strName) {
    for (const CString& strFile : ImportCandidates(strName)) {
        const CString strFound = resolver.Resolve(strDir, strFile);
        if (!strFound.IsEmpty()) {
            return std::string(strFound.View());
        }
    }
    return {};
}

} // namespace kettrix::winload
