// The run interface: what a rebuild, update or removal tells whoever started it, the one
// question it asks (was cancelling requested?), and what the run did in the end.
#pragma once

#include <string>
#include <vector>

#include "platform/afx.h"
#include "platform/win16.h"

// Where a run reads and writes; each directory ends with a backslash.
struct CRunDirs {
    CString strProgramDir; // HYPERLINK.HYP
    CString strSystemDir;  // link resolution looks here after the module's own directory,
    CString strWindowsDir; // then here
};

enum class RunResult {
    Completed,
    CompletedWithWarnings, // the list was written, but the record limit left modules out
    Cancelled,             // nothing kept: the list is read back from HYPERLINK.HYP
    Failed,                // see the reason
};

enum class RunFailure {
    None,
    NoWorkBuffer, // message 1 was shown; the list is read back from HYPERLINK.HYP
    SaveFailed,   // HYPERLINK.HYP could not be written and is as it was
    NotInList,    // a removal of a path the list does not hold
    ReadFault,    // an image drive could not be read whole; the list is read back from the file
};

struct CRunOutcome {
    RunResult result = RunResult::Completed;
    RunFailure failure = RunFailure::None;
    int nLeftOut = 0;                 // modules that found no record position
    std::vector<std::string> leftOut; // their paths, in the order the scan met them
    BOOL bSaved = FALSE;
    CFileException saveError; // why the save failed
    // Fixed disks that could not be read: the update kept their records as they were, the
    // rebuild has none of their modules. The run did not see the whole machine.
    std::string strUnreadDrives;
    int nTooLong = 0;         // files and folders left out because DOS cannot name their paths
    std::string strReadFault; // ReadFault: the drive, its image and what could not be read
    std::string strMemoLink;  // the probe memo's path when it is a link and was not written
};

// The two counters of the update.
enum class RunCounter { NewFiles, DeletedFiles };

class CRunHost {
public:
    virtual ~CRunHost() = default;

    virtual const CRunDirs& Dirs() const = 0;

    // The run starts: its progress appears, showing a blank detail line.
    virtual void BeginRun() = 0;
    // The phase line, a string-table text.
    virtual void ShowPhase(UINT nStringID) = 0;
    // The detail line: a directory or module path, or a string-table text.
    virtual void ShowDetail(LPCSTR pszText) = 0;
    virtual void ShowDetailString(UINT nStringID) = 0;
    // The update's counters: first their heading, then each counter as it changes.
    virtual void ShowCounterHeading() = 0;
    virtual void ShowCounter(RunCounter counter, int nCount) = 0;
    // Called between files, so that the user can be heard.
    virtual void Pump() = 0;
    virtual BOOL CancelRequested() const = 0;
    // The run acts on the request; one that no check saw stays for the next run.
    virtual void ClearCancel() = 0;
    // A string-table message with the beep of its icon; %1 stands for pszArgument.
    virtual void Message(UINT nStringID, UINT nType, LPCSTR pszArgument = nullptr) = 0;
    // The run ends, on every way out: its progress disappears.
    virtual void EndRun() = 0;
};
