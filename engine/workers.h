// How many worker threads a run's analysis uses.
#pragma once

struct RunThreads {
    unsigned nWorkers = 1;
    // Set through KETTRIX_JOBS: the workers start whatever the size of the work; otherwise
    // small work is done on the run's own thread, where starting threads would cost more.
    bool bAlways = false;
};

// KETTRIX_JOBS when it is a positive number, otherwise the cores this process may use, at most
// as many as pay for themselves.
RunThreads RunWorkers();
