// Discarding a run's work.
#include "engine/runscope.h"

#include "linkdb/hyperlinklist.h"

// Clears references and records before reloading; ending the scope here leaves its destructor
// nothing to do.
void DiscardRun(CHyperLinkList& list, CRunScope& scope, CRunHost& host) {
    list.m_mapRefs.RemoveAll();
    list.Empty();
    scope.End();
    list.Load(host.Dirs().strProgramDir);
}
