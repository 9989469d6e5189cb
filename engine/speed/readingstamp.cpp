// The entry-change stamp of readings made ahead.
#include "engine/speed/readingstamp.h"

#include "platform/drivescan.h"

// Compares one change count at three moments; until After runs, steady stays false and Holds
// fails.
ReadingStamp ReadingStamp::Before() {
    return ReadingStamp{kettrix::drivescan::EntryChanges(), false};
}

void ReadingStamp::After() {
    steady = kettrix::drivescan::EntryChanges() == entryChanges;
}

// Counts anew on each call: 7 around the reading but 8 now gives false.
bool ReadingStamp::Holds() const {
    return steady && entryChanges == kettrix::drivescan::EntryChanges();
}
