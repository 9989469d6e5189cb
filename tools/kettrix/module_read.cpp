// The reasons of the NE reader, told the same way by info and refs.
#include "tools/kettrix/module_read.h"

#include "platform/machine/machine.h"

namespace kettrix::tool {

std::string NeReadProblem(const std::string& dosPath) {
    const NeReadError error = GetNeLastError();
    const std::string offset = std::to_string(error.dwOffset);
    switch (error.nStatus) {
    case NE_ERROR_OPEN:
        return "cannot open " + dosPath + ": " +
               (error.nOpenError == machine::kFileNotFound   ? "file not found"
                : error.nOpenError == machine::kPathNotFound ? "path not found"
                                                             : "access denied");
    case NE_ERROR_SIGNATURE:
        // No MZ signature at all: text or data, not a program of any kind.
        return error.dwOffset == 0
                   ? "is not an executable (no MZ signature)"
                   : "not a readable NE module (no NE signature at byte offset " + offset + ")";
    case NE_ERROR_SHORT_READ:
        return "not a readable NE module (a table is cut off at byte offset " + offset + ")";
    default:
        return "not enough memory to read it";
    }
}

bool IsDosProgram(const NeModuleInfo& info) {
    return info.abNeHeader[0] == 0 && info.abNeHeader[1] == 0;
}

} // namespace kettrix::tool
