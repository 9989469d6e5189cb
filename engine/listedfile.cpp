// The file id of the last run's memo against the file's own.
#include "engine/listedfile.h"

#include "engine/speed/probememo.h"
#include "platform/drivescan.h"

BOOL IsFileOfTheList(const CString& strProgramDir, LPCSTR pszPath) {
    const ProbeMemo memo(strProgramDir, ProbeMemo::Use::Answers);
    const auto fileId = memo.FileIdOf(pszPath);
    const auto details = kettrix::drivescan::DetailsAt(pszPath);
    if (!fileId || !details) {
        return TRUE;
    }
    return details->fileId == *fileId ? TRUE : FALSE;
}
