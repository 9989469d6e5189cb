// Modules prepared ahead of the analysis by worker threads (read, scanned, their link targets
// looked up), taken back on the analysing thread in record order. The workers only read: the
// machine's listings and files, and the list's path index.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/linktargets.h"
#include "engine/moduleahead.h"
#include "engine/modulescan.h"
#include "engine/workers.h"

struct PreparedModule {
    ModuleScan scan;
    ModuleTargets targets;
    ReadingStamp stamp; // of the file's reading
};

class CModulePrefetch {
public:
    // Prepares module k; runs on any thread.
    using Prepare = std::function<PreparedModule(std::size_t k)>;

    // With one worker, or only a few modules unless workers are asked for always, everything
    // runs on the calling thread, in TakeNext.
    CModulePrefetch(std::size_t nModules, Prepare prepare, RunThreads threads);
    ~CModulePrefetch(); // stops the workers after the file each one is reading
    CModulePrefetch(const CModulePrefetch&) = delete;
    CModulePrefetch& operator=(const CModulePrefetch&) = delete;

    // The next module in the order given; whileWaiting runs between short waits.
    PreparedModule TakeNext(const std::function<void()>& whileWaiting);
    // A module taken and done with: a worker frees it, since the analysing thread waits for
    // whatever it does itself.
    void Spent(PreparedModule&& module);

private:
    void Work();
    // Claims up to nMost modules from the next on and prepares them; the lock is held on entry
    // and on return.
    void PrepareNext(std::unique_lock<std::mutex>& lock, std::size_t nMost);
    // Moves every module prepared in order from the next on into m_inHand, waiting for one.
    void TakeReady(const std::function<void()>& whileWaiting);
    // Modules the workers may still claim before they are too far ahead; under the mutex.
    std::size_t RoomAhead() const { return m_nTaken + m_nAhead - m_nNext; }

    const std::size_t m_nModules;
    const Prepare m_prepare;
    const std::size_t m_nAhead; // modules prepared beyond the one taken, at most

    std::mutex m_mutex;
    std::condition_variable m_ready;                     // a result arrived
    std::condition_variable m_progress;                  // a result was taken, or the end came
    std::size_t m_nNext = 0;                             // next module a worker claims
    std::size_t m_nTaken = 0;                            // modules taken back into m_inHand
    std::deque<std::optional<PreparedModule>> m_results; // from module m_nTaken on
    bool m_bStop = false;
    bool m_bWaiting = false; // the analysis waits for the next module
    unsigned m_nIdle = 0;    // workers waiting for room ahead
    std::vector<std::thread> m_workers;
    std::deque<PreparedModule> m_inHand; // the analysing thread's own, not yet given out
    CSpentByWorkers<PreparedModule> m_spent;
};
