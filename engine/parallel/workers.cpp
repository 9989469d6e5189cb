// The number of worker threads of a run.
#include "engine/parallel/workers.h"

#include <algorithm>
#include <cstdlib>
#include <sched.h>

#include "platform/drivescan.h"

namespace {

// With the walk and the reads on workers, a rebuild of 8,000 modules took 0.088 s with three
// workers of each kind, 0.068 with four and 0.058 with eight; more threads than that would only
// wait for the analysing thread (bench/rebuild_table).
constexpr unsigned kMostWorkersThatPay = 8;

// A fixed disk in an image is read one thread at a time: workers would only wait for each other
// there (a rebuild of a 4,000-module image took 0.19 to 0.28 s with them and 0.15 to 0.19 s
// without, bench/image_table).
bool AFixedDiskServesOneThreadAtATime() {
    for (int nDrive = 2; nDrive < 26; ++nDrive) {
        const kettrix::drivescan::DriveFacts drive = kettrix::drivescan::Drive(nDrive);
        if (drive.bFixed && drive.bOneThreadAtATime) {
            return true;
        }
    }
    return false;
}

} // namespace

RunThreads RunWorkers() {
    if (const char* pszJobs = std::getenv("KETTRIX_JOBS")) {
        char* pszEnd = nullptr;
        const unsigned long nJobs = std::strtoul(pszJobs, &pszEnd, 10);
        if (pszEnd != pszJobs && *pszEnd == '\0' && nJobs > 0) {
            return {static_cast<unsigned>(std::min<unsigned long>(nJobs, 256)), true};
        }
    }
    if (AFixedDiskServesOneThreadAtATime()) {
        return {1, false};
    }
    cpu_set_t cpus;
    const int nCores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    return {std::clamp(static_cast<unsigned>(nCores), 1u, kMostWorkersThatPay), false};
}
