// The walk over one directory tree of the emulated machine.
#include "engine/moduletree.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/backupfolder.h"
#include "engine/speed/foldervisit.h"
#include "engine/speed/orderedpool.h"
#include "engine/speed/probememo.h"
#include "engine/speed/workers.h"

namespace {

// Starting threads costs more than walking a small tree: they start once this many folders
// wait, unless asked for always, and not at all when the last run found the trees small.
constexpr std::size_t kFoldersBeforeWorkers = 4;
constexpr std::size_t kCandidatesForWorkers = 256;

using FolderPool = OrderedPool<std::string, FolderVisit>;

// The walk takes folders depth first, subfolders in the listing's order (by DOS name): a path
// whose backslash counts below every character of a name comes first exactly when the walk
// takes it first.
bool WalkedBefore(const std::string& strFirst, const std::string& strSecond) {
    const auto rank = [](char c) {
        return c == '\\' ? 0 : static_cast<int>(static_cast<unsigned char>(c)) + 1;
    };
    return std::lexicographical_compare(strFirst.begin(), strFirst.end(), strSecond.begin(),
                                        strSecond.end(),
                                        [&](char a, char b) { return rank(a) < rank(b); });
}

PoolShape WalkShape(const ProbeMemo* pMemo) {
    const RunThreads threads = RunWorkers();
    const bool bSmallTrees = !threads.always && pMemo && pMemo->LastRunCandidates() > 0 &&
                             pMemo->LastRunCandidates() < kCandidatesForWorkers;
    PoolShape shape;
    shape.workers = threads.workers > 1 && !bSmallTrees ? threads.workers : 0;
    shape.beforeStart = threads.always ? 1 : kFoldersBeforeWorkers;
    return shape;
}

// Tells the run what the visits found, in the walk's order: every folder entered, every
// module, a pump per file. The visits themselves run on the pool, each folder a task that
// posts its subdirectories.
class CModuleTreeWalk {
public:
    CModuleTreeWalk(VisitRules rules, CRunHost& host, const ModuleSink& onModule, ProbeMemo* pMemo,
                    int& nTooLong)
        : m_rules(std::move(rules)), m_host(host), m_onModule(onModule), m_pMemo(pMemo),
          m_nTooLong(nTooLong),
          m_pool(
              WalkShape(pMemo),
              [this](const std::string& strDir, FolderPool::Poster& poster) {
                  return VisitFolder(strDir, m_rules, [&poster](std::string strSubdir) {
                      return poster.Post(std::move(strSubdir));
                  });
              },
              WalkedBefore) {}

    BOOL WalkTree(const std::string& strRoot) {
        m_strDir = strRoot;
        return Walk(m_pool.Post(strRoot));
    }

private:
    // The folder of the task is m_strDir.
    BOOL Walk(std::size_t nTask) {
        if (m_host.CancelRequested()) {
            return FALSE;
        }
        FolderVisit visit = m_pool.Take(nTask);
        // A folder entry changed through the platform since the visit began: visited again now,
        // as the walk in turn finds it.
        if (!visit.stamp.Holds()) {
            visit = VisitFolder(m_strDir, m_rules, [this](std::string strSubdir) {
                return m_pool.Post(std::move(strSubdir));
            });
        }
        if (!visit.folder) {
            return TRUE;
        }
        m_nTooLong += static_cast<int>(visit.tooLong);
        auto candidate = visit.candidates.begin();
        for (std::size_t nFile = 0; nFile < visit.fileCount; ++nFile) {
            if (candidate != visit.candidates.end() && candidate->fileIndex == nFile) {
                if (!Found(visit, *candidate)) {
                    return FALSE;
                }
                ++candidate;
            }
            m_host.Pump();
        }
        if (visit.learnt) {
            m_rules.hook->Take(std::move(visit.learnt));
        }
        // The visit waits here while the walk goes down its subdirectories: only the names to
        // enter stay.
        visit.candidates = std::vector<ModuleCandidate>();

        const std::size_t nDirLength = m_strDir.size();
        for (const SubdirVisit& subdir : visit.subdirs) {
            m_strDir.append(1, '\\').append(subdir.entry->dosName).append(1, '\\');
            m_host.ShowDetail(m_strDir.c_str());
            m_strDir.pop_back();
            const BOOL bWalked = Walk(subdir.task);
            m_strDir.resize(nDirLength);
            if (!bWalked) {
                return FALSE;
            }
        }
        return TRUE;
    }

    BOOL Found(const FolderVisit& visit, ModuleCandidate& candidate) {
        // One buffer for every candidate's path: most paths are passed on and forgotten.
        m_strPath.assign(m_strDir).append(1, '\\').append(candidate.entry->dosName);
        const LPCSTR pszPath = m_strPath.c_str();
        const BOOL bModule =
            m_pMemo ? m_pMemo->Note(pszPath, candidate.stamp ? &*candidate.stamp : nullptr,
                                    candidate.answer)
                    : candidate.answer.module;
        if (!bModule) {
            return TRUE;
        }
        if (!m_rules.readBlockSize) {
            return m_onModule(pszPath, candidate.answer.line, nullptr);
        }
        ReadModule reading;
        reading.nBlockSize = *m_rules.readBlockSize;
        reading.stamp = visit.stamp;
        reading.folder = visit.folder;
        // Read with the visit unless the memo opened it again: then the analysis reads it.
        if (candidate.scan) {
            reading.scan = std::move(*candidate.scan);
            candidate.scan.reset();
        } else {
            reading.nBlockSize = 0;
        }
        return m_onModule(pszPath, candidate.answer.line, &reading);
    }

    const VisitRules m_rules;
    CRunHost& m_host;
    const ModuleSink& m_onModule;
    ProbeMemo* const m_pMemo;
    int& m_nTooLong;
    // On the walking thread: the folder being walked (one buffer down the whole tree) and the
    // candidate's path.
    std::string m_strDir;
    std::string m_strPath;
    FolderPool m_pool;
};

} // namespace

BOOL WalkModuleTree(LPCSTR pszPattern, CRunHost& host, const ModuleSink& onModule, int& nTooLong,
                    ProbeMemo* pMemo, std::optional<std::size_t> readBlockSize) {
    const std::string strPattern = pszPattern;
    const std::size_t nSlash = strPattern.rfind('\\');
    if (nSlash == std::string::npos) {
        return host.CancelRequested() ? FALSE : TRUE; // names no directory
    }
    VisitRules rules{strPattern.substr(nSlash + 1), pMemo, BackupFolderOf(host.Dirs()),
                     readBlockSize, CurrentFolderFilesHook()};
    CModuleTreeWalk walk(std::move(rules), host, onModule, pMemo, nTooLong);
    return walk.WalkTree(strPattern.substr(0, nSlash));
}
