// The subtrees of a walk visited ahead.
#include "engine/subtreewalks.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Starting threads costs more than walking a small tree: they start once this many subtrees
// have come, unless the last run found the trees small.
constexpr std::size_t kSubtreesBeforeWorkers = 4;
constexpr std::size_t kCandidatesForWorkers = 256;
// The walking thread may take the first folders of a subtree while the rest is still being
// visited; handed over a few at a time, since a hand-over may cost it a wake-up.
constexpr std::size_t kVisitsPerHandOver = 8;

} // namespace

CSubtreeWalks::CSubtreeWalks(RunThreads threads, const std::string& strMask,
                             const CProbeMemo* pMemo, const std::string& strBackupDir)
    : m_strMask(strMask), m_pMemo(pMemo), m_strBackupDir(strBackupDir),
      m_nWorkers(threads.nWorkers > 1 ? threads.nWorkers : 0),
      m_nBeforeStart(threads.bAlways ? 1 : kSubtreesBeforeWorkers),
      m_bSmallTrees(!threads.bAlways && pMemo && pMemo->LastRunCandidates() > 0 &&
                    pMemo->LastRunCandidates() < kCandidatesForWorkers) {
}

CSubtreeWalks::~CSubtreeWalks() {
    StopWorkers(m_mutex, m_bStop, m_posted, m_workers);
}

std::vector<CSubtreeWalks::Cursor> CSubtreeWalks::Post(const std::string& strDir,
                                                       const std::vector<std::string>& subdirs) {
    std::vector<Cursor> cursors;
    if (m_nWorkers == 0 || m_bSmallTrees || subdirs.empty()) {
        return cursors;
    }
    bool bStart = false;
    {
        std::lock_guard lock(m_mutex);
        for (const std::string& strName : subdirs) {
            cursors.push_back(Cursor{m_tasks.size(), 0});
            m_tasks.push_back(Task{strDir + "\\" + strName, State::Posted, {}});
        }
        bStart = m_workers.empty() && m_tasks.size() >= m_nBeforeStart;
    }
    m_posted.notify_all();
    for (unsigned i = 0; bStart && i < m_nWorkers; ++i) {
        m_workers.emplace_back([this] { Work(); });
    }
    return cursors;
}

void CSubtreeWalks::Spent(FolderVisit&& visit) {
    if (!m_workers.empty()) {
        m_spent.Keep(std::move(visit));
    }
}

FolderVisit CSubtreeWalks::Next(Cursor& cursor, const std::string& strDir) {
    std::unique_lock lock(m_mutex);
    m_spent.HandOver();
    if (m_tasks[cursor.nTask].state == State::Posted) {
        m_tasks[cursor.nTask].state = State::Walker;
    }
    const auto ready = [&] {
        const Task& task = m_tasks[cursor.nTask];
        return task.state != State::Visiting || cursor.nNext < task.visits.size();
    };
    if (!ready()) {
        m_bWalkerWaits = true;
        m_visited.wait(lock, ready);
        m_bWalkerWaits = false;
    }
    Task& task = m_tasks[cursor.nTask];
    if (task.state != State::Walker && cursor.nNext < task.visits.size()) {
        FolderVisit visit = std::move(task.visits[cursor.nNext++]);
        if (visit.strDir == strDir && visit.stamp.Holds()) {
            return visit;
        }
    }
    // From here on the walking thread visits the rest of the subtree itself; a worker still on
    // it stops.
    task.state = State::Walker;
    task.visits.clear();
    lock.unlock();
    return VisitFolder(strDir, m_strMask, m_pMemo, m_strBackupDir);
}

void CSubtreeWalks::Work() {
    std::vector<FolderVisit> batch;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_posted.wait(lock, [this] { return m_bStop || m_nNext < m_tasks.size(); });
        if (m_bStop) {
            return;
        }
        const std::size_t nTask = m_nNext++;
        if (m_tasks[nTask].state != State::Posted) {
            continue; // the walking thread got there first
        }
        m_tasks[nTask].state = State::Visiting;
        const std::string strDir = m_tasks[nTask].strDir;
        lock.unlock();
        batch.clear();
        if (VisitSubtree(nTask, strDir, batch)) {
            HandOver(nTask, batch, true);
        }
        lock.lock();
    }
}

bool CSubtreeWalks::VisitSubtree(std::size_t nTask, const std::string& strDir,
                                 std::vector<FolderVisit>& batch) {
    if (m_bStop) {
        return false;
    }
    batch.push_back(VisitFolder(strDir, m_strMask, m_pMemo, m_strBackupDir));
    const std::vector<std::string> subdirs = batch.back().subdirs; // the batch may go below
    if (batch.size() >= kVisitsPerHandOver && !HandOver(nTask, batch, false)) {
        return false;
    }
    for (const std::string& strName : subdirs) {
        if (!VisitSubtree(nTask, strDir + "\\" + strName, batch)) {
            return false;
        }
    }
    return true;
}

bool CSubtreeWalks::HandOver(std::size_t nTask, std::vector<FolderVisit>& batch, bool bLast) {
    std::vector<FolderVisit> spent; // freed here, after the lock
    bool bTaken = false;
    {
        std::lock_guard lock(m_mutex);
        spent = m_spent.TakeHandedOver();
        Task& task = m_tasks[nTask];
        // Not taken when the walking thread took the subtree over.
        bTaken = task.state == State::Visiting;
        if (bTaken) {
            std::move(batch.begin(), batch.end(), std::back_inserter(task.visits));
            if (bLast) {
                task.state = State::Visited;
            }
            if (m_bWalkerWaits) {
                m_visited.notify_all();
            }
        }
    }
    batch.clear();
    return bTaken;
}
