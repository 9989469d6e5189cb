// What machine.ini names that is not there: told as warnings before a command uses the machine.
#pragma once

namespace kettrix::tool {

// A warning on standard error for each drive whose folder is missing (or is a file) and for a
// Windows or system directory that is no directory of the machine; with withProgram also for the
// program's directory (a command that starts the program fails without it instead).
void WarnMachineGaps(const char* command, bool withProgram = false);

} // namespace kettrix::tool
