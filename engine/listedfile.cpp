// The file id of the last run's memo against the file's own.
#include "engine/listedfile.h"

#include "engine/probememo.h"
#include "platform/machine/machine.h"

BOOL IsFileOfTheList(const CString& strProgramDir, LPCSTR pszPath) {
    const CProbeMemo memo(strProgramDir, CProbeMemo::Use::Answers);
    const auto fileId = memo.FileIdOf(pszPath);
    const kettrix::machine::Machine& pc = kettrix::machine::Current();
    const auto at = pc.Locate(pszPath);
    kettrix::machine::EntryDetails details;
    if (!fileId || at.error != kettrix::machine::kNoError || !at.exists ||
        pc.Details(at, &details) != kettrix::machine::kNoError) {
        return TRUE;
    }
    return details.fileId == *fileId ? TRUE : FALSE;
}
