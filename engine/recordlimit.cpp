// The note of a scan that ran out of record positions.
#include "engine/recordlimit.h"

namespace {

BOOL s_bRecordLimitMet = FALSE;

} // namespace

void NoteRecordLimit() {
    s_bRecordLimitMet = TRUE;
}

BOOL TakeRecordLimitNote() {
    const BOOL bMet = s_bRecordLimitMet;
    s_bRecordLimitMet = FALSE;
    return bMet;
}
