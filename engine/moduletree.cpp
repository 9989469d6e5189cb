// The walk over one directory tree of the emulated machine.
#include "engine/moduletree.h"

#include <string>

#include "engine/moduleprobe.h"
#include "engine/probememo.h"
#include "platform/win16.h"

namespace {

constexpr unsigned kFileSearchAttributes = _A_RDONLY | _A_HIDDEN | _A_SYSTEM | _A_ARCH;

} // namespace

BOOL WalkModuleTree(LPCSTR pszPattern, CRunHost& host, const ModuleSink& onModule,
                    CProbeMemo* pMemo) {
    if (host.CancelRequested()) {
        return FALSE;
    }
    const std::string strPattern = pszPattern;
    const std::size_t nSlash = strPattern.rfind('\\');
    const std::string strDir = strPattern.substr(0, nSlash);
    const std::string strMask = strPattern.substr(nSlash + 1);

    find_t entry;
    if (dos_findfirst(pszPattern, kFileSearchAttributes, &entry) == 0) {
        BOOL bMore = TRUE;
        while (bMore) {
            const std::string strPath = strDir + "\\" + entry.name;
            if (HasModuleExtension(strPath.c_str()) &&
                (pMemo ? pMemo->IsModule(strPath.c_str()) : ProbeNeSignature(strPath.c_str())) &&
                !onModule(strPath.c_str())) {
                return FALSE;
            }
            bMore = dos_findnext(&entry) == 0;
            host.Pump();
        }
    }

    if (dos_findfirst(pszPattern, _A_SUBDIR, &entry) != 0) {
        return TRUE;
    }
    do {
        if (entry.attrib != _A_SUBDIR || entry.name[0] == '.') {
            continue;
        }
        const std::string strSubdir = strDir + "\\" + entry.name + "\\";
        host.ShowDetail(strSubdir.c_str());
        if (!WalkModuleTree((strSubdir + strMask).c_str(), host, onModule, pMemo)) {
            return FALSE;
        }
    } while (dos_findnext(&entry) == 0);
    return TRUE;
}
