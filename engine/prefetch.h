// Module files read and scanned ahead of the analysis by worker threads, taken back on the
// analysing thread in record order. The workers touch nothing but the files and their own
// results; every look-up of the machine happens before they start.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/modulescan.h"

// KETTRIX_JOBS when it is a positive number, otherwise the cores this process may use, at most
// as many as pay for themselves.
unsigned ExtractionWorkers();

class CModulePrefetch {
public:
    using HostFiles = std::vector<std::optional<kettrix::kernel::HostFile>>;

    // With one worker everything runs on the calling thread, in Take.
    CModulePrefetch(HostFiles files, std::size_t nBlockSize, unsigned nWorkers);
    ~CModulePrefetch(); // stops the workers after the file each one is reading
    CModulePrefetch(const CModulePrefetch&) = delete;
    CModulePrefetch& operator=(const CModulePrefetch&) = delete;

    // The scan of the next file in the order given; whileWaiting runs between short waits.
    ModuleScan TakeNext(const std::function<void()>& whileWaiting);

private:
    void Work();
    // Files the workers may still claim before they are too far ahead; under the mutex.
    std::size_t RoomAhead() const { return m_nTaken + m_nAhead - m_nNext; }

    const HostFiles m_files;
    const std::size_t m_nBlockSize;
    const std::size_t m_nAhead; // files read beyond the one taken, at most

    std::mutex m_mutex;
    std::condition_variable m_ready;                 // a result arrived
    std::condition_variable m_progress;              // a result was taken, or the end came
    std::size_t m_nNext = 0;                         // next file a worker claims
    std::size_t m_nTaken = 0;                        // files taken back
    std::deque<std::optional<ModuleScan>> m_results; // from file m_nTaken on
    bool m_bStop = false;
    bool m_bWaiting = false; // the analysis waits for the next file
    unsigned m_nIdle = 0;    // workers waiting for room ahead
    std::vector<std::thread> m_workers;
};
