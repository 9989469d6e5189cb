// Packing host time stamps the DOS way.
#include "platform/dos/dostime.h"

#include <algorithm>

namespace kettrix::dos {

// Packs a host time stamp, taken as local time, into DOS date and time words: 24 August 1995,
// 13:05:31 gives 0x1F18 and 0x68AF, the odd second being lost.
DosTime ToDosTime(std::time_t stamp) {
    std::tm local{};
    localtime_r(&stamp, &local);
    // Seven bits hold 0 to 127 years after 1980. Only the year is clamped; month and day stay as
    // they are.
    const int year = std::clamp(local.tm_year + 1900, 1980, 2107);
    return DosTime{
        static_cast<WORD>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday),
        static_cast<WORD>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2)),
    };
}

} // namespace kettrix::dos
