// The number of worker threads of a run.
#include "engine/workers.h"

#include <algorithm>
#include <cstdlib>
#include <sched.h>

namespace {

// With the walk and the reads on workers, a rebuild of 8,000 modules took 0.088 s with three
// workers of each kind, 0.068 with four and 0.058 with eight; more threads than that would only
// wait for the analysing thread (bench/rebuild_table).
constexpr unsigned kMostWorkersThatPay = 8;

} // namespace

RunThreads RunWorkers() {
    if (const char* pszJobs = std::getenv("KETTRIX_JOBS")) {
        char* pszEnd = nullptr;
        const unsigned long nJobs = std::strtoul(pszJobs, &pszEnd, 10);
        if (pszEnd != pszJobs && *pszEnd == '\0' && nJobs > 0) {
            return {static_cast<unsigned>(std::min<unsigned long>(nJobs, 256)), true};
        }
    }
    cpu_set_t cpus;
    const int nCores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    return {std::clamp(static_cast<unsigned>(nCores), 1u, kMostWorkersThatPay), false};
}
