// How many worker threads a run's analysis uses, and how a pool of them ends.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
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
