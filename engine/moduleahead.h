// The rebuild's module files read and scanned by worker threads while the walk is still finding
// modules, so that the analysis finds most of them ready. A reading holds for the block size it
// was scanned with and while no folder entry changes through the platform.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/modulescan.h"
#include "engine/readingstamp.h"
#include "engine/workers.h"
#include "platform/machine/store.h"

struct ReadModule {
    ModuleScan scan;
    // The module's directory; none when there is no such file.
    std::shared_ptr<const kettrix::machine::Listing> folder;
    std::size_t nBlockSize = 0;
    ReadingStamp stamp;
};

// Locates, reads and scans one module file; on any thread.
ReadModule ReadModuleFile(const CString& strPath, std::size_t nBlockSize);

class CModuleReadAhead {
public:
    // With fewer than two workers nothing is read ahead; unless asked for always, the workers
    // start once the walk has found a few modules.
    CModuleReadAhead(RunThreads threads, std::size_t nBlockSize);
    ~CModuleReadAhead(); // stops the workers after the files they are reading
    CModuleReadAhead(const CModuleReadAhead&) = delete;
    CModuleReadAhead& operator=(const CModuleReadAhead&) = delete;

    // The next module the walk found; on the walking thread.
    void Add(const CString& strPath);
    // The walk is over: the workers take what is left.
    void Finish();
    // The reading of module k (in the order added), read now when none holds; on any thread.
    ReadModule Take(std::size_t k, const CString& strPath, std::size_t nBlockSize);

private:
    enum class State { Added, Reading, Read, Taken };
    struct Slot {
        CString strPath;
        State state = State::Added;
        ReadModule reading;
    };

    void HandOver(); // the modules found since the last hand-over, to the workers
    void Work();
    bool Claimable() const; // under the mutex

    const std::size_t m_nBlockSize;
    const unsigned m_nWorkers;        // none for no reading ahead
    const std::size_t m_nBeforeStart; // modules found before the workers start
    std::mutex m_mutex;
    std::condition_variable m_added; // modules to read, or the end
    std::condition_variable m_read;  // a reading is done
    std::vector<Slot> m_slots;
    std::size_t m_nNext = 0; // the next slot to claim
    bool m_bFinished = false;
    bool m_bStop = false;
    unsigned m_nIdle = 0;
    std::vector<std::thread> m_workers; // the walking thread's own
    std::vector<CString> m_found;       // the walking thread's own, not yet handed over
};
