// The entry-change stamp of readings made ahead.
#include "engine/readingstamp.h"

#include "platform/machine/machine.h"

// Brackets readings with the machine's entry-change count: Before records it, After marks the
// stamp steady if it has not moved, and Holds also needs it unmoved now.
ReadingStamp ReadingStamp::Before() {
    return ReadingStamp{kettrix::machine::Current().EntryChanges(), false};
}

void ReadingStamp::After() {
    bSteady = kettrix::machine::Current().EntryChanges() == nEntryChanges;
}

bool ReadingStamp::Holds() const {
    return bSteady && nEntryChanges == kettrix::machine::Current().EntryChanges();
}
