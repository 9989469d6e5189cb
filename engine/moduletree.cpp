// The walk over one directory tree of the emulated machine.
#include "engine/moduletree.h"

#include <string>
#include <vector>

#include "engine/moduleprobe.h"
#include "engine/probememo.h"
#include "platform/machine/machine.h"
#include "platform/machine/shortname.h"
#include "platform/win16.h"

namespace machine = kettrix::machine;

// The folder's listing answers the walk as the directory search would (the same entries in the
// same order), but the details are read only where the walk needs them: the stamps of module
// candidates for the memo, and the attributes of subdirectories, which must be exactly
// _A_SUBDIR to be entered. The other files of a folder cost nothing beyond their names.
BOOL WalkModuleTree(LPCSTR pszPattern, CRunHost& host, const ModuleSink& onModule,
                    CProbeMemo* pMemo) {
    if (host.CancelRequested()) {
        return FALSE;
    }
    const std::string strPattern = pszPattern;
    const std::size_t nSlash = strPattern.rfind('\\');
    const std::string strDir = strPattern.substr(0, nSlash);
    const std::string strMask = strPattern.substr(nSlash + 1);

    const machine::Machine& pc = machine::Current();
    const auto folder = pc.Parse(strPattern.substr(0, nSlash + 1));
    const auto listing = folder ? pc.List(*folder) : nullptr;
    if (!listing || strMask.empty()) {
        return TRUE;
    }

    // One reading of details per folder: the candidates' stamps (with a memo), then the
    // subdirectories' attributes.
    std::vector<const machine::StoreEntry*> files;
    std::vector<machine::DetailRequest> requests;
    std::vector<machine::DetailRequest> subdirs;
    for (const machine::StoreEntry& entry : listing->entries()) {
        if (!machine::MatchesMask(entry.dosName, strMask)) {
            continue;
        }
        if (entry.isDirectory) {
            subdirs.push_back({&entry, machine::kDetailAttributes});
            continue;
        }
        files.push_back(&entry);
        if (pMemo && HasModuleExtension(entry.dosName.c_str())) {
            requests.push_back({&entry, machine::kDetailStamp});
        }
    }
    const std::size_t nCandidates = requests.size();
    requests.insert(requests.end(), subdirs.begin(), subdirs.end());
    const auto details = pc.Details(*folder, *listing, requests);

    std::size_t nCandidate = 0;
    for (const machine::StoreEntry* pEntry : files) {
        if (HasModuleExtension(pEntry->dosName.c_str())) {
            const std::string strPath = strDir + "\\" + pEntry->dosName;
            const BOOL bModule =
                pMemo ? pMemo->IsModule(strPath.c_str(),
                                        details[nCandidate] ? &*details[nCandidate] : nullptr)
                      : ProbeNeSignature(strPath.c_str());
            nCandidate += pMemo ? 1 : 0;
            if (bModule && !onModule(strPath.c_str())) {
                return FALSE;
            }
        }
        host.Pump();
    }

    for (std::size_t i = nCandidates; i < requests.size(); ++i) {
        if (!details[i] || details[i]->attrib != _A_SUBDIR) {
            continue;
        }
        const std::string strSubdir = strDir + "\\" + requests[i].entry->dosName + "\\";
        host.ShowDetail(strSubdir.c_str());
        if (!WalkModuleTree((strSubdir + strMask).c_str(), host, onModule, pMemo)) {
            return FALSE;
        }
    }
    return TRUE;
}
