// Measuring in rounds: each round runs every measure once, so that whatever else the machine does
// meanwhile weighs on the floors and the jobs alike; a warm-up round first, then the median.
#pragma once

#include <functional>
#include <vector>

namespace kettrix::bench {

struct RunResult {
    double seconds = 0;
    long peakKb = 0; // peak resident memory of a child process, 0 when not measured
};

struct Measure {
    std::function<RunResult()> run;
    std::vector<RunResult> results;

    double Seconds() const; // median
    long PeakKb() const;    // median
};

// One warm-up round that is not kept, then `rounds` rounds.
void MeasureInRounds(std::vector<Measure>& measures, int rounds);

} // namespace kettrix::bench
