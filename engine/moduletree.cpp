// The walk over one directory tree of the emulated machine.
#include "engine/moduletree.h"

#include <string>
#include <vector>

#include "engine/backupfolder.h"
#include "engine/foldervisit.h"
#include "engine/probememo.h"
#include "engine/subtreewalks.h"
#include "engine/workers.h"

namespace {

// The subtrees below the folders of this depth (the drive's root is 0) are visited ahead:
// deep enough that there are many of them, each large enough to be worth a hand-over.
constexpr int kDepthOfSubtrees = 2;

// Tells the run what the visits found: every folder entered, every module, a pump per file.
class CModuleTreeWalk {
public:
    CModuleTreeWalk(const std::string& strMask, CRunHost& host, const ModuleSink& onModule,
                    CProbeMemo* pMemo, int& nTooLong)
        : m_host(host), m_onModule(onModule), m_pMemo(pMemo), m_nTooLong(nTooLong),
          m_strBackupDir(BackupFolderOf(host.Dirs())),
          m_subtrees(RunWorkers(), strMask, pMemo, m_strBackupDir), m_strMask(strMask) {}

    BOOL Walk(const std::string& strDir, int nDepth, CSubtreeWalks::Cursor* pCursor) {
        if (m_host.CancelRequested()) {
            return FALSE;
        }
        FolderVisit visit = pCursor ? m_subtrees.Next(*pCursor, strDir)
                                    : VisitFolder(strDir, m_strMask, m_pMemo, m_strBackupDir);
        if (!visit.bListed) {
            return TRUE;
        }
        m_nTooLong += static_cast<int>(visit.nTooLong);
        auto candidate = visit.candidates.begin();
        for (std::size_t nFile = 0; nFile < visit.nFiles; ++nFile) {
            if (candidate != visit.candidates.end() && candidate->nFile == nFile) {
                const LPCSTR pszPath = candidate->strPath.c_str();
                const BOOL bModule =
                    m_pMemo
                        ? m_pMemo->Note(pszPath, candidate->stamp ? &*candidate->stamp : nullptr,
                                        candidate->answer)
                        : candidate->answer.bModule;
                if (bModule && !m_onModule(pszPath)) {
                    return FALSE;
                }
                ++candidate;
            }
            m_host.Pump();
        }

        std::vector<CSubtreeWalks::Cursor> cursors;
        if (!pCursor && nDepth + 1 == kDepthOfSubtrees) {
            cursors = m_subtrees.Post(strDir, visit.subdirs);
        }
        for (std::size_t i = 0; i < visit.subdirs.size(); ++i) {
            const std::string strSubdir = strDir + "\\" + visit.subdirs[i];
            m_host.ShowDetail((strSubdir + "\\").c_str());
            if (!Walk(strSubdir, nDepth + 1, cursors.empty() ? pCursor : &cursors[i])) {
                return FALSE;
            }
        }
        m_subtrees.Spent(std::move(visit));
        return TRUE;
    }

private:
    CRunHost& m_host;
    const ModuleSink& m_onModule;
    CProbeMemo* const m_pMemo;
    int& m_nTooLong;
    const std::string m_strBackupDir;
    CSubtreeWalks m_subtrees;
    const std::string m_strMask;
};

} // namespace

BOOL WalkModuleTree(LPCSTR pszPattern, CRunHost& host, const ModuleSink& onModule, int& nTooLong,
                    CProbeMemo* pMemo) {
    const std::string strPattern = pszPattern;
    const std::size_t nSlash = strPattern.rfind('\\');
    if (nSlash == std::string::npos) {
        return host.CancelRequested() ? FALSE : TRUE; // names no directory
    }
    const std::string strMask = strPattern.substr(nSlash + 1);
    CModuleTreeWalk walk(strMask, host, onModule, pMemo, nTooLong);
    return walk.Walk(strPattern.substr(0, nSlash), 0, nullptr);
}
