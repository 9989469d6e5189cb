// CFileException: a file operation that failed, with the platform's DOS error.
#pragma once

#include "platform/afx/exception.h"

class CFileException : public CException {
public:
    enum {
        none,
        generic,
        fileNotFound,
        badPath,
        accessDenied,
        diskFull, // fewer bytes written than asked for
    };

    explicit CFileException(int cause = none, LONG lOsError = -1)
        : m_cause(cause), m_lOsError(lOsError) {}

    // The cause that a DOS error code stands for.
    static int OsErrorToException(LONG lOsError);

    int m_cause;
    LONG m_lOsError;
};
