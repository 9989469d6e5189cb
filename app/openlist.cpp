// The start-up load of the list and the question after a failed one.
#include "app/openlist.h"

#include "app/globals.h"
#include "app/runprogress.h"
#include "engine/linkruns.h"
#include "res/resource.h"

void OpenHyperLinks(CHyperLinkList& list) {
    if (list.Load(g_strProgramDir)) {
        return;
    }
    MessageBeep(MB_ICONQUESTION);
    if (AfxMessageBox(IDS_LISTMISSING, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        CWaitDialogHost host;
        Rebuild(list, host);
    }
}
