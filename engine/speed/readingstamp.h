// The count of folder entry changes around a reading of the machine made ahead of its use: the
// reading holds while no entry has changed through the platform since before it.
#pragma once

#include <cstdint>

struct ReadingStamp {
    std::uint64_t entryChanges = 0; // the count before the reading
    bool steady = false;            // and still the count after it

    static ReadingStamp Before(); // taken as the reading starts
    void After();                 // as it ends
    bool Holds() const;
};
