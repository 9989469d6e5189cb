// The number of worker threads of a run.
#include "engine/speed/workers.h"

#include <algorithm>
#include <cstdlib>
#include <sched.h>

#include "platform/drivescan.h"

namespace {

// The folder tasks read the modules and test the other files for what Windows loads: a whole
// `kettrix rebuild` of 8,000 modules on 15 cores took a median 0.23 s with eight workers and 0.21
// s with fifteen or twenty (five fresh processes each); beyond the cores they only wait.
constexpr unsigned kMostWorkersThatPay = 16;

// A fixed disk in an image is read one thread at a time: workers would only wait for each other
// there (a rebuild of a 4,000-module image took 0.19 to 0.28 s with them and 0.15 to 0.19 s
// without, bench/image_table).
bool AFixedDiskServesOneThreadAtATime() {
    for (int number = 2; number < 26; ++number) {
        const kettrix::drivescan::DriveFacts drive = kettrix::drivescan::Drive(number);
        if (drive.bFixed && drive.bOneThreadAtATime) {
            return true;
        }
    }
    return false;
}

} // namespace

RunThreads RunWorkers() {
    if (const char* jobsText = std::getenv("KETTRIX_JOBS")) {
        char* end = nullptr;
        const unsigned long jobs = std::strtoul(jobsText, &end, 10);
        if (end != jobsText && *end == '\0' && jobs > 0) {
            return {static_cast<unsigned>(std::min<unsigned long>(jobs, 256)), true};
        }
    }
    if (AFixedDiskServesOneThreadAtATime()) {
        return {1, false};
    }
    cpu_set_t cpus;
    const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    return {std::clamp(static_cast<unsigned>(cores), 1u, kMostWorkersThatPay), false};
}
