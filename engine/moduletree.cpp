// The walk over one directory tree of the emulated machine.
#include "engine/moduletree.h"

#include <string>
#include <vector>

#include "engine/folderahead.h"
#include "engine/moduleprobe.h"
#include "engine/probememo.h"
#include "engine/workers.h"
#include "platform/win16.h"

namespace {

// The folder's listing answers the walk as the directory search would (the same entries in the
// same order), but the details are read only where the walk needs them: the stamps of module
// candidates for the memo, and the attributes of subdirectories, which must be exactly
// _A_SUBDIR to be entered. The other files of a folder cost nothing beyond their names. The
// subdirectories are read ahead while the folder's own files are handled.
BOOL WalkFolder(const std::string& strPattern, CRunHost& host, const ModuleSink& onModule,
                CProbeMemo* pMemo, CFolderReadAhead& ahead) {
    if (host.CancelRequested()) {
        return FALSE;
    }
    const FolderReading folder = ahead.Take(strPattern);
    if (!folder.listing) {
        return TRUE;
    }

    std::vector<std::string> subdirs;
    for (std::size_t i = folder.nCandidates; i < folder.requests.size(); ++i) {
        if (folder.details[i] && folder.details[i]->attrib == _A_SUBDIR) {
            subdirs.push_back(folder.strDir + "\\" + folder.requests[i].entry->dosName + "\\" +
                              folder.strMask);
        }
    }
    ahead.Ask(subdirs);

    std::size_t nCandidate = 0;
    for (const kettrix::machine::StoreEntry* pEntry : folder.files) {
        if (HasModuleExtension(pEntry->dosName.c_str())) {
            const std::string strPath = folder.strDir + "\\" + pEntry->dosName;
            const auto& stamp = pMemo ? folder.details[nCandidate++] : std::nullopt;
            const BOOL bModule = pMemo ? pMemo->IsModule(strPath.c_str(), stamp ? &*stamp : nullptr)
                                       : ProbeNeSignature(strPath.c_str());
            if (bModule && !onModule(strPath.c_str())) {
                return FALSE;
            }
        }
        host.Pump();
    }

    for (const std::string& strSubdir : subdirs) {
        host.ShowDetail(strSubdir.substr(0, strSubdir.size() - folder.strMask.size()).c_str());
        if (!WalkFolder(strSubdir, host, onModule, pMemo, ahead)) {
            return FALSE;
        }
    }
    return TRUE;
}

} // namespace

BOOL WalkModuleTree(LPCSTR pszPattern, CRunHost& host, const ModuleSink& onModule,
                    CProbeMemo* pMemo) {
    CFolderReadAhead ahead(RunWorkers(), pMemo != nullptr);
    return WalkFolder(pszPattern, host, onModule, pMemo, ahead);
}
