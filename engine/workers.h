// How many threads a run's walk and analysis use.
#pragma once

// KETTRIX_JOBS when it is a positive number, otherwise the cores this process may use, at most
// as many as pay for themselves.
unsigned RunWorkers();
