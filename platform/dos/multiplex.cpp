// The multiplex interrupt 0x2F, answering the CD-ROM extension's calls for cdrom drives.
#include "platform/dos/dos.h"
#include "platform/machine/machine.h"

namespace machine = kettrix::machine;

namespace {

// Answers two CD-ROM functions of the multiplex interrupt from the configured drive kinds, writing
// the results back into the caller's registers. With any other ax the registers stay untouched.
constexpr WORD kInstallationCheck = 0x1500;
constexpr WORD kDriveCheck = 0x150B;
constexpr WORD kExtensionSignature = 0xADAD;

bool IsCdRom(int drive) {
    const auto& config = machine::Current().drive(drive);
    return config && config->kind == machine::DriveKind::CdRom;
}

} // namespace

void dos_int2f(DOSREGS* regs) {
    if (regs->ax == kInstallationCheck) {
        WORD count = 0;
        WORD first = 0;
        // Counting down leaves the lowest drive in first: CD-ROMs at D: and E: give count 2 and
        // first 3.
        for (int drive = 25; drive >= 0; --drive) {
            if (IsCdRom(drive)) {
                ++count;
                first = static_cast<WORD>(drive);
            }
        }
        regs->bx = count;
        // Without a CD-ROM drive, cx keeps the caller's value.
        if (count != 0) {
            regs->cx = first;
        }
    } else if (regs->ax == kDriveCheck) {
        // The signature is set whichever drive was asked about; only ax tells whether it is a
        // CD-ROM.
        regs->bx = kExtensionSignature;
        regs->ax = IsCdRom(regs->cx) ? 0x5AD8 : 0;
    }
}
