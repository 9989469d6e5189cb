// How many worker threads a run's analysis uses, and how a pool of them ends.
#pragma once

#include <condition_variable>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

struct RunThreads {
    unsigned nWorkers = 1;
    // Set through KETTRIX_JOBS: the workers start whatever the size of the work; otherwise
    // small work is done on the run's own thread, where starting threads would cost more.
    bool bAlways = false;
};

// KETTRIX_JOBS when it is a positive number, otherwise the cores this process may use, at most
// as many as pay for themselves, and none beside the run's own thread when a fixed disk of the
// machine is an image.
RunThreads RunWorkers();

// What the run's own thread is done with, freed by a worker: memory a worker allocated is freed
// faster by a worker than by the run's thread, which the heap makes wait for the worker's lock.
template <typename Item> class CSpentByWorkers {
public:
    // On the run's own thread, when the pool has workers.
    void Keep(Item&& item) { m_kept.push_back(std::move(item)); }
    // On the run's own thread, under the pool's lock.
    void HandOver() {
        std::move(m_kept.begin(), m_kept.end(), std::back_inserter(m_handedOver));
        m_kept.clear();
    }
    // On a worker, under the pool's lock: the items to free once the lock is let go.
    std::vector<Item> TakeHandedOver() { return std::exchange(m_handedOver, {}); }

private:
    std::vector<Item> m_kept;
    std::vector<Item> m_handedOver;
};

// Sets the pool's stop flag under the lock its workers wait with, wakes them and waits until each
// has finished what it was doing.
template <typename Flag>
void StopWorkers(std::mutex& mutex, Flag& bStop, std::condition_variable& wake,
                 std::vector<std::thread>& workers) {
    {
        std::lock_guard lock(mutex);
        bStop = true;
    }
    wake.notify_all();
    for (std::thread& worker : workers) {
        worker.join();
    }
}
