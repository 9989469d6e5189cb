// Host time stamps in the packed date and time words of DOS directory entries.
#pragma once

#include <ctime>

#include "platform/base/wintypes.h"

namespace kettrix::dos {

struct DosTime {
    WORD date; // bits 15-9 year - 1980, 8-5 month, 4-0 day
    WORD time; // bits 15-11 hours, 10-5 minutes, 4-0 seconds / 2
};

DosTime ToDosTime(std::time_t stamp);

} // namespace kettrix::dos
