// CListLock: one writer of HYPERLINK.HYP at a time, across processes, for a whole
// load-change-save of the list.
#pragma once

#include "platform/win16.h"

class CListLock {
public:
    // Takes the lock of the list in the directory (ending in a backslash), waiting a few seconds
    // while another process holds it. A lock taken again inside the same process shares the one
    // already held.
    explicit CListLock(LPCSTR pszDir);
    // Releases the lock when this is the outermost holder.
    ~CListLock();
    CListLock(const CListLock&) = delete;
    CListLock& operator=(const CListLock&) = delete;

    // FALSE when another process went on holding the lock.
    BOOL IsLocked() const { return m_bLocked; }

    // Names another directory where writers keep temporary files under names of the form
    // pszNameFormat (as for RemoveStaleFiles); naming a format again moves it. Whoever takes the
    // lock first removes the stale ones there, as it does the list's own beside the list, so a
    // killed run leaves nothing behind once the next writer comes.
    static void ClearAlso(LPCSTR pszDir, LPCSTR pszNameFormat);

private:
    BOOL m_bLocked = FALSE;
};
