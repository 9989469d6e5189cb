// The subtrees of a walk visited ahead.
#include "engine/subtreewalks.h"

namespace {

// Starting threads costs more than walking a small tree: they start once this many subtrees
// are waiting.
constexpr std::size_t kSubtreesBeforeWorkers = 8;

} // namespace

CSubtreeWalks::CSubtreeWalks(RunThreads threads, const std::string& strMask,
                             const CProbeMemo* pMemo)
    : m_strMask(strMask), m_pMemo(pMemo), m_nWorkers(threads.nWorkers > 1 ? threads.nWorkers : 0),
      m_nBeforeStart(threads.bAlways ? 1 : kSubtreesBeforeWorkers) {
}

CSubtreeWalks::~CSubtreeWalks() {
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_posted.notify_all();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
}

std::vector<CSubtreeWalks::Cursor> CSubtreeWalks::Post(const std::string& strDir,
                                                       const std::vector<std::string>& subdirs) {
    std::vector<Cursor> cursors;
    if (m_nWorkers == 0 || subdirs.empty()) {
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

FolderVisit CSubtreeWalks::Next(Cursor& cursor, const std::string& strDir) {
    std::unique_lock lock(m_mutex);
    if (m_tasks[cursor.nTask].state == State::Posted) {
        m_tasks[cursor.nTask].state = State::Walker;
    }
    m_visited.wait(lock, [&] { return m_tasks[cursor.nTask].state != State::Visiting; });
    Task& task = m_tasks[cursor.nTask];
    if (task.state == State::Visited) {
        if (cursor.nNext < task.visits.size()) {
            FolderVisit visit = std::move(task.visits[cursor.nNext++]);
            if (visit.strDir == strDir && visit.stamp.Holds()) {
                return visit;
            }
        }
        // From here on the walking thread visits the rest of the subtree itself.
        task.state = State::Walker;
        task.visits.clear();
    }
    lock.unlock();
    return VisitFolder(strDir, m_strMask, m_pMemo);
}

void CSubtreeWalks::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_posted.wait(lock, [this] { return m_bStop || m_nNext < m_tasks.size(); });
        if (m_bStop) {
            return;
        }
        Task& task = m_tasks[m_nNext++];
        if (task.state != State::Posted) {
            continue; // the walking thread got there first
        }
        task.state = State::Visiting;
        const std::size_t nTask = m_nNext - 1;
        const std::string strDir = task.strDir;
        lock.unlock();
        std::vector<FolderVisit> visits;
        VisitSubtree(strDir, visits);
        lock.lock();
        m_tasks[nTask].visits = std::move(visits);
        m_tasks[nTask].state = State::Visited;
        m_visited.notify_all();
    }
}

void CSubtreeWalks::VisitSubtree(const std::string& strDir, std::vector<FolderVisit>& visits) {
    if (m_bStop) {
        return;
    }
    visits.push_back(VisitFolder(strDir, m_strMask, m_pMemo));
    const std::vector<std::string> subdirs = visits.back().subdirs; // the vector grows below
    for (const std::string& strName : subdirs) {
        VisitSubtree(strDir + "\\" + strName, visits);
    }
}
