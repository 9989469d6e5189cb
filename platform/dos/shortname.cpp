// DOS's test of a plain file name, for code above the platform.
#include "platform/machine/shortname.h"
#include "platform/dos/dos.h"

bool dos_isshortname(std::string_view name) {
    return kettrix::machine::IsShortName(name);
}
