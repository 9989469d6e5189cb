// The links of the modules that use one record: what an update does not renew for a module it
// enters again (a restored backup), since it analyses only the new module itself.
#pragma once

#include "engine/runhost.h"
#include "linkdb/hyperlinklist.h"

// Every other active record whose references resolve to record nRecord's path gets its link to
// it, on both sides, as a rebuild would give it; links it has already stay as they are. Each of
// those modules is read again. FALSE when no work buffer could be had (no link added).
BOOL LinkUsersOf(CHyperLinkList& list, int nRecord, CRunHost& host);
