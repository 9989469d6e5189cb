// Absolute disk read (interrupt 0x25): image drives answer with their volume's own sectors,
// folder-backed drives with a synthesised boot sector.
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/machine/machine.h"

namespace machine = kettrix::machine;

namespace {

constexpr int kSectorSize = 512;
constexpr int kErrorNotReady = 0x02;
constexpr int kErrorSectorNotFound = 0x08;

void PutWord(BYTE* sector, int offset, WORD value) {
    sector[offset] = static_cast<BYTE>(value & 0xFF);
    sector[offset + 1] = static_cast<BYTE>(value >> 8);
}

// A FAT16 boot sector of a hard disk, with one FAT on a RAM disk as RAM-disk drivers made them.
void SynthesiseBootSector(BYTE* sector, bool ramDisk) {
    std::memset(sector, 0, kSectorSize);
    const BYTE jump[] = {0xEB, 0x3C, 0x90};
    std::memcpy(sector, jump, sizeof jump);
    std::memcpy(sector + 0x03, "KETTRIX ", 8);
    PutWord(sector, 0x0B, kSectorSize); // bytes per sector
    sector[0x0D] = 8;                   // sectors per cluster
    PutWord(sector, 0x0E, 1);           // reserved sectors
    sector[0x10] = ramDisk ? 1 : 2;     // number of FATs
    PutWord(sector, 0x11, 512);         // root directory entries
    sector[0x15] = 0xF8;                // media descriptor: fixed disk
    PutWord(sector, 0x16, 256);         // sectors per FAT
    PutWord(sector, 0x18, 63);          // sectors per track
    PutWord(sector, 0x1A, 16);          // heads
    sector[0x20] = 0x00;                // total sectors (32-bit): 0x00100000
    sector[0x22] = 0x10;
    sector[0x24] = 0x80; // drive number
    sector[0x26] = 0x29; // extended boot signature
    std::memcpy(sector + 0x2B, "NO NAME    FAT16   ", 19);
    sector[510] = 0x55;
    sector[511] = 0xAA;
}

} // namespace

int dos_absread(int drive, int nsects, long lsect, void* buffer) {
    const auto& config = machine::Current().drive(drive);
    if (!config || !buffer || nsects <= 0) {
        return kErrorNotReady;
    }
    if (config->kind != machine::DriveKind::Fixed && config->kind != machine::DriveKind::RamDisk) {
        return kErrorNotReady;
    }
    if (config->image) {
        auto* store = machine::Current().Store(drive);
        return (store && store->ReadSectors(lsect, nsects, buffer)) ? 0 : kErrorSectorNotFound;
    }
    if (lsect != 0 || nsects != 1) {
        return kErrorSectorNotFound;
    }
    SynthesiseBootSector(static_cast<BYTE*>(buffer), config->kind == machine::DriveKind::RamDisk);
    return 0;
}
