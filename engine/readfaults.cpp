// Read faults by drive, from the machine's stores.
#include "engine/readfaults.h"

#include "platform/machine/machine.h"

CReadFaultWatch::CReadFaultWatch() {
    const kettrix::machine::Machine& pc = kettrix::machine::Current();
    for (int i = 0; i < 26; ++i) {
        const auto* pStore = pc.Store(i);
        m_counts[static_cast<std::size_t>(i)] = pStore ? pStore->ReadFaults() : 0;
    }
}

std::string CReadFaultWatch::NewFault() const {
    const kettrix::machine::Machine& pc = kettrix::machine::Current();
    for (int i = 0; i < 26; ++i) {
        const auto* pStore = pc.Store(i);
        if (!pStore || pStore->ReadFaults() == m_counts[static_cast<std::size_t>(i)]) {
            continue;
        }
        const auto& drive = pc.drive(i);
        return std::string(1, static_cast<char>('A' + i)) + ": " +
               (drive ? drive->host.string() : std::string()) + ": " + pStore->LastReadFault();
    }
    return {};
}
