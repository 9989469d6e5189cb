// Read faults by drive, from the machine's stores.
#include "engine/readfaults.h"

#include "platform/drivescan.h"

namespace scan = kettrix::drivescan;

CReadFaultWatch::CReadFaultWatch() {
    for (int i = 0; i < 26; ++i) {
        m_counts[static_cast<std::size_t>(i)] = scan::Drive(i).nReadFaults;
    }
}

std::string CReadFaultWatch::NewFault() const {
    for (int i = 0; i < 26; ++i) {
        const scan::DriveFacts drive = scan::Drive(i);
        // Only a change since construction counts: a drive that stood at 3 and still does is
        // skipped, one now at 4 is reported.
        if (!drive.bStore || drive.nReadFaults == m_counts[static_cast<std::size_t>(i)]) {
            continue;
        }
        // Index 2 gives the letter C; drives after this one are not looked at.
        return std::string(1, static_cast<char>('A' + i)) + ": " + drive.strHost + ": " +
               drive.strLastReadFault;
    }
    return {};
}
