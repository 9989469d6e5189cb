// What a command works on, taken in the order the program starts: the emulated machine booted,
// the program started on it (its directories, SAVE entered), the HyperLink list loaded (or the
// reason it does not load told), and the lock that makes a command that writes the one writer of
// HYPERLINK.HYP until it ends.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/runhost.h"
#include "linkdb/hyperlinklist.h"

class CListLock;

namespace kettrix::tool {

// How far a command starts: the machine only (it reads files), or the program as well.
enum class Start { Machine, Program };

// What a command does with the list.
enum class ListUse {
    None,
    Read,   // a FILE or the program's HYPERLINK.HYP, read before the program starts
    Anew,   // locked; an empty list, which replaces the file (rebuild)
    Update, // locked; no file yet is an empty list, a file that does not load stays (update)
    Change, // locked; the saved list, which must load: a damaged file is never replaced
};

class Session {
public:
    // Boots the machine, reads the list of ListUse::Read, starts the program, then locks and
    // loads the list a command writes. file is the FILE of ListUse::Read (none: HYPERLINK.HYP
    // of the program), or of ListUse::Change the module the command changes, which must lie on
    // a drive of the machine: it is looked at before the lock is taken, so that a mistyped path
    // never waits for another writer. None, with every reason on standard error after
    // "kettrix <command>: ", when a step fails. The session lasts until EndProcess.
    static Session* Open(const char* command, Start start, ListUse list = ListUse::None,
                         const std::optional<std::string>& file = std::nullopt);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const char* Command() const { return m_command; }
    // The list of ListUse other than None.
    CHyperLinkList& List() { return *m_list; }
    // The DOS path of the list's file.
    const std::string& ListPath() const { return m_listPath; }
    // The DOS path of the module of ListUse::Change.
    const std::string& Changed() const { return m_changed; }

private:
    explicit Session(const char* command);
    bool LoadFile(const std::optional<std::string>& given);
    bool LoadProgramList(ListUse use);

    const char* m_command;
    std::unique_ptr<CHyperLinkList> m_list;
    std::string m_listPath;
    std::string m_changed;
    std::unique_ptr<CListLock> m_lock;
};

// The program's directories, as start-up set them.
CRunDirs ProgramDirs();

// Ends the process with the command's exit code, once the command has returned: its files are
// written and closed by then, and what its session and the machine still hold (the list, the
// listings, the lock, descriptors) the system takes back at once, much faster than their
// destructors would one by one. A build with the sanitizers takes everything apart in order,
// so that the leak check sees the whole run.
[[noreturn]] void EndProcess(int exitCode);

} // namespace kettrix::tool
