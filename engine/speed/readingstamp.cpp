// The entry-change stamp of readings made ahead.
#include "engine/speed/readingstamp.h"

#include "platform/drivescan.h"

ReadingStamp ReadingStamp::Before() {
    return ReadingStamp{kettrix::drivescan::EntryChanges(), false};
}

void ReadingStamp::After() {
    bSteady = kettrix::drivescan::EntryChanges() == nEntryChanges;
}

bool ReadingStamp::Holds() const {
    return bSteady && nEntryChanges == kettrix::drivescan::EntryChanges();
}
