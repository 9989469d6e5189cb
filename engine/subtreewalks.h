// Subtrees of a walk visited ahead by worker threads, each subtree whole by one worker, so that
// the walking thread takes many folders at one hand-over. The walking thread still tells the
// run everything, in the walk's order; it visits a subtree itself when no worker has begun it,
// and from the first folder on whose visit no longer holds (a folder entry changed through the
// platform since).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/foldervisit.h"
#include "engine/workers.h"

class CSubtreeWalks {
public:
    // Where the walking thread is in one subtree.
    struct Cursor {
        std::size_t nTask = 0;
        std::size_t nNext = 0; // the next of the subtree's visits, in the walk's order
    };

    // With fewer than two workers nothing is visited ahead; unless asked for always, the
    // workers start once there are a few subtrees, and not at all when the memo tells of small
    // trees.
    CSubtreeWalks(RunThreads threads, const std::string& strMask, const CProbeMemo* pMemo,
                  const std::string& strBackupDir);
    ~CSubtreeWalks(); // stops the workers after the folders they are visiting
    CSubtreeWalks(const CSubtreeWalks&) = delete;
    CSubtreeWalks& operator=(const CSubtreeWalks&) = delete;

    // The subtrees below `strDir` that the walk will enter next, in order; one cursor each, or
    // none when nothing is visited ahead.
    std::vector<Cursor> Post(const std::string& strDir, const std::vector<std::string>& subdirs);
    // The visit of the folder `strDir`, the next of the cursor's subtree.
    FolderVisit Next(Cursor& cursor, const std::string& strDir);
    // A visit the walking thread is done with: a worker frees it, since the walking thread
    // waits for whatever it does itself.
    void Spent(FolderVisit&& visit);

private:
    enum class State { Posted, Visiting, Visited, Walker };
    struct Task {
        std::string strDir;
        State state = State::Posted;
        std::vector<FolderVisit> visits; // in the walk's order, as far as visited
    };

    void Work();
    // Visits the subtree in the walk's order, handing the visits over in batches; false when
    // it stopped, the walk over or the subtree taken over by the walking thread.
    bool VisitSubtree(std::size_t nTask, const std::string& strDir,
                      std::vector<FolderVisit>& batch);
    bool HandOver(std::size_t nTask, std::vector<FolderVisit>& batch, bool bLast);

    const std::string m_strMask;
    const CProbeMemo* const m_pMemo;
    const std::string m_strBackupDir; // never entered
    const unsigned m_nWorkers;        // none for no visiting ahead
    const std::size_t m_nBeforeStart;
    const bool m_bSmallTrees; // the last run's, walked sooner on one thread
    std::mutex m_mutex;
    std::condition_variable m_posted;  // subtrees to visit, or the end
    std::condition_variable m_visited; // visits handed over
    std::vector<Task> m_tasks;
    std::size_t m_nNext = 0; // the next task to claim
    bool m_bWalkerWaits = false;
    std::atomic<bool> m_bStop = false;  // also read while visiting, between folders
    std::vector<std::thread> m_workers; // the walking thread's own
    CSpentByWorkers<FolderVisit> m_spent;
};
