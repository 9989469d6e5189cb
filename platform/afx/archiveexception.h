// CArchiveException: a format error met by an archive, with the file offset where it was met.
#pragma once

#include "platform/afx/exception.h"

class CArchiveException : public CException {
public:
    enum {
        none,
        generic,   // a value that the format cannot hold
        endOfFile, // too few bytes left for a field
        badIndex,  // an object number that is not assigned, or too many objects
        badClass,  // a class name that is unknown, too long, cut short or of the wrong class
        badSchema, // a schema other than the registered class's
    };

    explicit CArchiveException(int cause = none, DWORD dwOffset = 0)
        : m_cause(cause), m_dwOffset(dwOffset) {}

    int m_cause;
    DWORD m_dwOffset; // offset in the file of the field that was rejected
};
