// The number of worker threads of a run.
#include "engine/workers.h"

#include <algorithm>
#include <cstdlib>
#include <sched.h>

namespace {

// Three workers and the analysing thread keep up with the reads; more only add hand-overs
// (measured with bench/rebuild_table).
constexpr unsigned kMostWorkersThatPay = 3;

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
