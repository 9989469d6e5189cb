// The reads that failed inside the machine's image drives while a run went on: a run that met
// one did not see its drive whole, and keeps nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CReadFaultWatch {
public:
    // Takes the count of every drive's faults so far.
    CReadFaultWatch();
    // What went wrong since, for the first drive that had a new fault: its letter, the image
    // and the place; empty when nothing did.
    std::string NewFault() const;

private:
    std::array<std::uint64_t, 26> m_counts{};
};
