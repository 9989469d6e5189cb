// What the engine commands share: the program's start-up on the emulated machine, the progress
// dialog's lines as a terminal line, Ctrl-C as "Abbruch", and the outcome of a run.
#pragma once

#include <functional>

class CHyperLinkList;

namespace kettrix::tool {

constexpr int kExitCancelled = 130;

// Boots the machine and starts as the program does: headless window system with the program's
// resources, program directory, SAVE entered or created, Windows and system directories.
// False, with the reason on standard error, when the machine cannot be read.
bool StartProgram(const char* command);

// Runs a rebuild or update on the list with the progress shown and Ctrl-C as "Abbruch"; prints
// the summary and returns the exit code: 0 completed, 130 cancelled, 1 failed.
int RunWithProgress(const char* command, CHyperLinkList& list,
                    const std::function<void(CHyperLinkList&)>& run);

// Records that are modules (not free slots) and links (entries of every uses list).
struct ListCounts {
    int nModules = 0;
    int nLinks = 0;
};
ListCounts CountList(const CHyperLinkList& list);

// Takes the lock that makes this the one writer of HYPERLINK.HYP until the process ends; false,
// with "another Kettrix is changing the list" on standard error, when another process keeps it.
bool LockList(const char* command);

// True when HYPERLINK.HYP loads as exactly the list in memory.
bool FileMatches(const CHyperLinkList& list);

} // namespace kettrix::tool
