// Rounds of measures and their medians.
#include "bench/rounds.h"

#include <algorithm>

namespace kettrix::bench {
namespace {

// Takes its own copy, so sorting leaves the caller's values in order; an empty input gives zero.
template <typename T> T MedianOf(std::vector<T> values) {
    if (values.empty()) {
        return T{};
    }
    std::sort(values.begin(), values.end());
    // Nine values give index 4, the fifth smallest; an even count gives the upper middle one, not
    // an average.
    return values[values.size() / 2];
}

} // namespace

double Measure::Seconds() const {
    std::vector<double> values;
    for (const RunResult& result : results) {
        values.push_back(result.seconds);
    }
    return MedianOf(values);
}

long Measure::PeakKb() const {
    std::vector<long> values;
    for (const RunResult& result : results) {
        values.push_back(result.peakKb);
    }
    return MedianOf(values);
}

void MeasureInRounds(std::vector<Measure>& measures, int rounds) {
    // Round 0 is the extra one, so 9 rounds call each measure ten times and append nine results.
    for (int round = 0; round <= rounds; ++round) {
        for (Measure& measure : measures) {
            const RunResult result = measure.run();
            if (round > 0) {
                measure.results.push_back(result);
            }
        }
    }
}

} // namespace kettrix::bench
