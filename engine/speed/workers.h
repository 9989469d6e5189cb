// How many worker threads a run's walk and analysis use.
#pragma once

struct RunThreads {
    unsigned workers = 1;
    // Set through KETTRIX_JOBS: the workers start whatever the size of the work; otherwise
    // small work is done on the run's own thread, where starting threads would cost more.
    bool always = false;
};

// KETTRIX_JOBS when it is a positive number, otherwise the cores this process may use, at most
// as many as pay for themselves, and none beside the run's own thread when a fixed disk of the
// machine is an image.
RunThreads RunWorkers();
