// CListLock: one writer of HYPERLINK.HYP at a time, across processes, for a whole
// load-change-save of the list.
#pragma once

#include "platform/afx.h"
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

    // Why no lock was taken. Without the lock nothing is written: a lock file that cannot be
    // used guards nothing.
    enum Failure {
        none,
        busy,       // another process went on holding it
        noLocks,    // the file system holding the list does not lock files
        notAFile,   // a folder (or another entry that is no file) stands under its name
        link,       // its name is a link, which is never opened for writing
        cannotOpen, // it cannot be created or opened for writing (m_nError tells why)
    };

    // FALSE when the lock was not taken; Failure() says why.
    BOOL IsLocked() const { return m_bLocked; }
    Failure GetFailure() const { return m_failure; }
    // The errno of a lock file that could not be opened or locked.
    int GetError() const { return m_nError; }
    // The lock file's full DOS path, for messages.
    const CString& GetFileName() const { return m_strFile; }
    // busy: who holds the lock, as its holder wrote it into the lock file; empty when unknown.
    const CString& GetHolder() const { return m_strHolder; }

    // The text a process writes into the lock file while it holds the lock ("pid 4242, kettrix
    // delete"), for the writers that wait for it; blanks while it is empty.
    static void SetHolder(LPCSTR pszHolder);

    // Names another directory where writers keep temporary files under names of the form
    // pszNameFormat (as for RemoveStaleFiles); naming a format again moves it. Whoever takes the
    // lock first removes the stale ones there, as it does the list's own beside the list, so a
    // killed run leaves nothing behind once the next writer comes.
    static void ClearAlso(LPCSTR pszDir, LPCSTR pszNameFormat);

private:
    BOOL m_bLocked = FALSE;
    Failure m_failure = none;
    int m_nError = 0;
    CString m_strFile;
    CString m_strHolder;
};
