// The mapping of DOS error codes to file exception causes.
#include "platform/afx/fileexception.h"

#include "platform/kernel/files.h"
#include "platform/machine/dospath.h"

namespace machine = kettrix::machine;

// Sorts DOS error codes into the few causes callers tell apart; an unlisted code, such as the -1 a
// CFileException carries by default, becomes generic.
int CFileException::OsErrorToException(LONG lOsError) {
    switch (lOsError) {
    case machine::kFileNotFound:
        return fileNotFound;
    case machine::kPathNotFound:
    case machine::kInvalidDrive:
        return badPath;
    case machine::kAccessDenied:
    case machine::kWriteProtect:
    case machine::kIsLink:
    // A name already taken shares its cause with refused access; only m_lOsError tells them apart.
    case ERROR_FILE_EXISTS:
        return accessDenied;
    case machine::kDiskFull:
        return diskFull;
    default:
        return generic;
    }
}
