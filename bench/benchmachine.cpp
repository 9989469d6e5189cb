// Entering a benchmark's machine through the program's own start-up of its directories.
#include "bench/benchmachine.h"

#include "app/globals.h"
#include "app/startdirs.h"
#include "platform/machine/machine.h"
#include "platform/win16.h"

namespace kettrix::bench {

void UseMachine(const std::filesystem::path& prefix) {
    machine::Boot(prefix);
    char szProgram[256];
    GetModuleFileName(nullptr, szProgram, sizeof szProgram);
    InitDirectories(szProgram);
    g_bAbort = 0;
}

} // namespace kettrix::bench
